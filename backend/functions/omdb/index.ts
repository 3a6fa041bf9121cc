// The OMDb relay, with the operator's key from the secret OMDB_API_KEY.

import { relay, type RelayRoute } from "../_shared/relay.ts";

const route: RelayRoute = {
  name: "omdb",
  service: "OMDb",
  base: "https://www.omdbapi.com",
  baseVariable: "OMDB_API_BASE",
  keyVariable: "OMDB_API_KEY",
  keyItem: "apikey",
  paths: [/^\/?$/],
  items: new Set(["i", "t", "y", "type", "plot", "tomatoes"]),
};

Deno.serve((request) => relay(request, route));
