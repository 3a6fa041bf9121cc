// The handle sign-in: {"identifiant": handle, "motDePasse": password} with the publishable key and
// no session. The address behind the handle is looked up with the service-role key (the lookup is
// granted to the service role alone), then the password grant answers as for an address sign-in.
// An unknown handle and a wrong password read alike, so that the answer tells no handle apart.

import { json, refusal, secrets } from "../_shared/answer.ts";

const Wrong = "Identifiant ou mot de passe incorrect.";
const Unconfirmed = "Adresse non confirmée. Vérifiez votre boîte de réception.";
const Unavailable = "Connexion impossible pour le moment. Réessayez plus tard.";
const RequestTimeoutMs = 15_000;

type Project = Record<"SUPABASE_URL" | "SUPABASE_ANON_KEY" | "SUPABASE_SERVICE_ROLE_KEY", string>;

interface Credentials {
  handle: string;
  password: string;
}

/** A failure of the project itself, not of the caller's credentials. */
class Outage extends Error {}

Deno.serve(async (request) => {
  if (request.method !== "POST") return refusal(405, "Seul l'envoi (POST) est accepté.");
  const project = secrets(["SUPABASE_URL", "SUPABASE_ANON_KEY", "SUPABASE_SERVICE_ROLE_KEY"] as const);
  if (!project) return refusal(500, Unavailable);
  const credentials = await credentialsOf(request);
  if (!credentials) return refusal(400, Wrong);
  try {
    const address = await addressOf(project, credentials.handle);
    return address ? await passwordGrant(project, address, credentials.password) : refusal(400, Wrong);
  } catch (failure) {
    console.error(`Connexion par identifiant : ${failure}`);
    return refusal(502, Unavailable);
  }
});

async function credentialsOf(request: Request): Promise<Credentials | null> {
  const body = await request.json().catch(() => null);
  const handle = body?.identifiant;
  const password = body?.motDePasse;
  return typeof handle === "string" && typeof password === "string" && handle !== "" && password !== ""
    ? { handle, password }
    : null;
}

function send(project: Project, path: string, key: string, body: unknown, bearer = false): Promise<Response> {
  const headers: Record<string, string> = { apikey: key, "Content-Type": "application/json" };
  if (bearer) headers.Authorization = `Bearer ${key}`;
  return fetch(`${project.SUPABASE_URL}${path}`, {
    method: "POST",
    headers,
    body: JSON.stringify(body),
    signal: AbortSignal.timeout(RequestTimeoutMs),
  });
}

/** The address behind the handle, or null when no profile holds it. */
async function addressOf(project: Project, handle: string): Promise<string | null> {
  const key = project.SUPABASE_SERVICE_ROLE_KEY;
  const answer = await send(project, "/rest/v1/rpc/vimbo_email_for_handle", key, { pseudo: handle }, true);
  if (!answer.ok) throw new Outage(`recherche de l'adresse : ${answer.status} ${await answer.text()}`);
  const address = await answer.json();
  return typeof address === "string" && address !== "" ? address : null;
}

/** The auth server's token answer, passed on unchanged; its refusals in the program's words. */
async function passwordGrant(project: Project, email: string, password: string): Promise<Response> {
  const answer = await send(project, "/auth/v1/token?grant_type=password", project.SUPABASE_ANON_KEY, {
    email,
    password,
  });
  if (answer.ok) return json(200, await answer.json());
  if (answer.status >= 500) throw new Outage(`mot de passe : ${answer.status}`);
  const refused = await answer.json().catch(() => ({}));
  const reason = `${refused?.error_code ?? ""} ${refused?.msg ?? refused?.error_description ?? ""}`;
  return refusal(400, /email[_ ]not[_ ]confirmed/i.test(reason) ? Unconfirmed : Wrong);
}
