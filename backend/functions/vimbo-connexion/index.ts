// The handle sign-in: {"identifiant": handle, "motDePasse": password} with the publishable key and
// no session. The address behind the handle is looked up with the service-role key (the lookup is
// granted to the service role alone), then the password grant answers as for an address sign-in,
// the password as typed: the auth server's rules hold alike for both sign-ins. An unknown handle
// goes through the same grant with an address no account holds, so that it reads as a wrong
// password, and meets the auth server's limit of tries as a known one does: no answer, nor the
// work behind it, tells a handle apart.
//
// The auth server limits sign-ins per calling address, and every handle sign-in comes from this
// function: with AUTH_FORWARDING_KEY (a secret key) and the caller's address (see caller.ts), the
// grant passes that address on, so that the auth server counts each caller apart.

import { json, refusal, secrets } from "../_shared/answer.ts";
import { callerAddress, representative } from "../_shared/caller.ts";

const Wrong = "Identifiant ou mot de passe incorrect.";
const Unconfirmed = "Adresse non confirmée. Vérifiez votre boîte de réception.";
const Unavailable = "Connexion impossible pour le moment. Réessayez plus tard.";
const RateLimited = "Trop de tentatives de connexion. Réessayez dans quelques minutes.";
const TooLarge = "Requête trop volumineuse.";
const RequestTimeoutMs = 15_000;
/** A handle and a password fit many times over. */
const MaxBodyBytes = 4096;

type Project = Record<"SUPABASE_URL" | "SUPABASE_ANON_KEY" | "SUPABASE_SERVICE_ROLE_KEY", string>;

interface Credentials {
  handle: string;
  password: string;
}

/** The key the password grant goes with, and the caller's address when the auth server takes it. */
interface Grant {
  key: string;
  forwardedFor: string | null;
}

/** A failure of the project itself, not of the caller's credentials. */
class Outage extends Error {}

Deno.serve(async (request) => {
  if (request.method !== "POST") return refusal(405, "Seul l'envoi (POST) est accepté.");
  const project = secrets(["SUPABASE_URL", "SUPABASE_ANON_KEY", "SUPABASE_SERVICE_ROLE_KEY"] as const);
  if (!project) return refusal(500, Unavailable);
  const body = await bodyWithin(request, MaxBodyBytes);
  if (!body) return refusal(413, TooLarge);
  const credentials = credentialsOf(body);
  if (!credentials) return refusal(400, Wrong);
  try {
    const address = await addressOf(project, credentials.handle) ?? nobodysAddress();
    return await passwordGrant(project, grantFor(request, project), address, credentials.password);
  } catch (failure) {
    console.error(`Connexion par identifiant : ${failure}`);
    return refusal(502, Unavailable);
  }
});

/** The body's bytes, or null when it runs past `limit`: no more than that is ever read. */
async function bodyWithin(request: Request, limit: number): Promise<Uint8Array | null> {
  if (Number(request.headers.get("Content-Length")) > limit) return null;
  if (!request.body) return new Uint8Array();
  const chunks: Uint8Array[] = [];
  let size = 0;
  for await (const chunk of request.body) {
    size += chunk.length;
    if (size > limit) return null;
    chunks.push(chunk);
  }
  const body = new Uint8Array(size);
  chunks.reduce((offset, chunk) => (body.set(chunk, offset), offset + chunk.length), 0);
  return body;
}

function credentialsOf(body: Uint8Array): Credentials | null {
  let parsed;
  try {
    parsed = JSON.parse(new TextDecoder().decode(body));
  } catch {
    return null;
  }
  const handle = parsed?.identifiant;
  const password = parsed?.motDePasse;
  return typeof handle === "string" && typeof password === "string" && handle !== "" && password !== ""
    ? { handle, password }
    : null;
}

/** An address of a reserved domain, new each time: no account holds it, nor can sign up with it in advance. */
function nobodysAddress(): string {
  return `${crypto.randomUUID()}@personne.invalid`;
}

// The auth server counts tries per address: an IPv6 caller goes as its /64, which one line holds
// whole, so that each address of it gets no tries of its own.
function grantFor(request: Request, project: Project): Grant {
  const forwardingKey = Deno.env.get("AUTH_FORWARDING_KEY");
  const address = forwardingKey ? callerAddress(request) : null;
  const caller = address ? representative(address) : null;
  return caller && forwardingKey
    ? { key: forwardingKey, forwardedFor: caller }
    : { key: project.SUPABASE_ANON_KEY, forwardedFor: null };
}

function send(project: Project, path: string, key: string, body: unknown, extra: Record<string, string> = {}) {
  return fetch(`${project.SUPABASE_URL}${path}`, {
    method: "POST",
    headers: { apikey: key, "Content-Type": "application/json", ...extra },
    body: JSON.stringify(body),
    signal: AbortSignal.timeout(RequestTimeoutMs),
  });
}

/** The address behind the handle, or null when no profile holds it. */
async function addressOf(project: Project, handle: string): Promise<string | null> {
  const key = project.SUPABASE_SERVICE_ROLE_KEY;
  const answer = await send(project, "/rest/v1/rpc/vimbo_email_for_handle", key, { pseudo: handle }, {
    Authorization: `Bearer ${key}`,
  });
  if (!answer.ok) throw new Outage(`recherche de l'adresse : ${answer.status} ${await answer.text()}`);
  const address = await answer.json();
  return typeof address === "string" && address !== "" ? address : null;
}

/**
 * The auth server's token answer, passed on unchanged; its refusals of the credentials in the
 * program's words, its limit as such, and anything else as the outage it is.
 */
async function passwordGrant(project: Project, grant: Grant, email: string, password: string): Promise<Response> {
  const extra: Record<string, string> = grant.forwardedFor ? { "Sb-Forwarded-For": grant.forwardedFor } : {};
  const answer = await send(project, "/auth/v1/token?grant_type=password", grant.key, { email, password }, extra);
  if (answer.ok) return json(200, await answer.json());
  const refused = await answer.json().catch(() => ({}));
  const reason = ["error_code", "error", "msg", "error_description", "message"]
    .map((key) => refused?.[key])
    .filter((text) => typeof text === "string")
    .join(" ");
  if (answer.status === 400 && /email[_ ]not[_ ]confirmed/i.test(reason)) return refusal(400, Unconfirmed);
  if (answer.status === 400 && /invalid[_ ](?:login[_ ])?credentials/i.test(reason)) return refusal(400, Wrong);
  if (answer.status === 429) {
    console.error(
      grant.forwardedFor
        ? "Connexion par identifiant : le serveur d'authentification limite les tentatives de cet appelant (429)."
        : "Connexion par identifiant : le serveur d'authentification limite les tentatives de la fonction " +
          "elle-même (429), faute de lui passer l'adresse de l'appelant (voir backend/README.md).",
    );
    return refusal(429, RateLimited);
  }
  const code = typeof refused?.error_code === "string" ? ` (${refused.error_code})` : "";
  throw new Outage(`réponse inattendue du serveur d'authentification : ${answer.status}${code}`);
}
