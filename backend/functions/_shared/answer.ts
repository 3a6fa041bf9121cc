// What every function answers: JSON, a refusal carrying its text under "error".

export function json(status: number, body: unknown): Response {
  return new Response(JSON.stringify(body), {
    status,
    headers: { "Content-Type": "application/json; charset=utf-8" },
  });
}

export function refusal(status: number, text: string): Response {
  return json(status, { error: text });
}

/**
 * The path after the function's own name: the hosted project hands a function its address as
 * /functions/v1/<name>/… (or /<name>/… behind some gateways); null when it is neither.
 */
export function pathUnder(address: string, name: string): string | null {
  const path = new URL(address).pathname.replace(/^\/functions\/v1(?=\/)/, "");
  const own = `/${name}`;
  if (path === own) return "";
  return path.startsWith(`${own}/`) ? path.slice(own.length) : null;
}

/** The function's secrets, all present, or none (and the operator's log says which is missing). */
export function secrets<Name extends string>(names: readonly Name[]): Record<Name, string> | null {
  const found = {} as Record<Name, string>;
  for (const name of names) {
    const value = Deno.env.get(name);
    if (!value) {
      console.error(`Secret manquant : ${name}`);
      return null;
    }
    found[name] = value;
  }
  return found;
}
