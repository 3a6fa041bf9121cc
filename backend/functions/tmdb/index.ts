// The TMDB relay (version 3 of its API), with the operator's key from the secret TMDB_API_KEY.

import { relay, type RelayRoute } from "../_shared/relay.ts";

const title = String.raw`/3/(?:movie|tv)/\d+`;

const route: RelayRoute = {
  name: "tmdb",
  service: "TMDB",
  base: "https://api.themoviedb.org",
  baseVariable: "TMDB_API_BASE",
  keyVariable: "TMDB_API_KEY",
  keyItem: "api_key",
  paths: [
    new RegExp(`^${title}(?:/(?:recommendations|similar|reviews))?$`),
    /^\/3\/tv\/\d+\/season\/\d+$/,
    /^\/3\/search\/(?:movie|tv|person)$/,
    /^\/3\/trending\/(?:movie|tv)\/week$/,
    /^\/3\/discover\/(?:movie|tv)$/,
    /^\/3\/genre\/(?:movie|tv)\/list$/,
    /^\/3\/person\/\d+(?:\/combined_credits)?$/,
  ],
  items: new Set([
    "language",
    "page",
    "query",
    "year",
    "first_air_date_year",
    "region",
    "include_adult",
    "append_to_response",
    "include_video_language",
    "sort_by",
    "with_genres",
    "vote_count.gte",
    "vote_average.gte",
  ]),
};

Deno.serve((request) => relay(request, route));
