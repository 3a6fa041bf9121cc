-- The test peer's own auth tables, beside the backend's SQL: passwords, refresh tokens, the e-mail
-- links and the outbox. Only the peer's superuser connection reaches them.
CREATE EXTENSION IF NOT EXISTS pgcrypto;

CREATE SCHEMA peer;
REVOKE ALL ON SCHEMA peer FROM PUBLIC;

CREATE TABLE peer.accounts (
    user_id uuid PRIMARY KEY REFERENCES auth.users (id) ON DELETE CASCADE,
    password_hash text NOT NULL,
    confirmed boolean NOT NULL
);

-- Refresh tokens rotate: each use replaces the token by a new one of the same family; using a
-- replaced token again revokes the whole family.
CREATE TABLE peer.refresh_tokens (
    token text PRIMARY KEY,
    user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    family uuid NOT NULL,
    used boolean NOT NULL DEFAULT false,
    revoked boolean NOT NULL DEFAULT false
);

-- One-time codes behind the links of the e-mails.
CREATE TABLE peer.links (
    code text PRIMARY KEY,
    user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    kind text NOT NULL CHECK (kind IN ('signup', 'recovery')),
    used boolean NOT NULL DEFAULT false
);

CREATE TABLE peer.outbox (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    recipient text NOT NULL,
    kind text NOT NULL,
    link text NOT NULL
);
