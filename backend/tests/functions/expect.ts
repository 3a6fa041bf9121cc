// The few checks the functions' tests need, without a library from the network.

/** Fails with `what` when `actual` and `expected` differ as JSON. */
export function expectEqual<T>(actual: T, expected: T, what: string) {
  const got = JSON.stringify(actual);
  const wanted = JSON.stringify(expected);
  if (got !== wanted) throw new Error(`${what} : ${got} au lieu de ${wanted}`);
}
