#!/usr/bin/env python3
"""Stands in for the phone app against a running Vimbo: walks every route of the phone API over
loopback with curl, checks the keys and types of each answer, each error's status and text, and
each POST's effect in the program's database or its download daemon.

    phone_api.py --base http://127.0.0.1:PORT --token ACCESS_TOKEN --database PATH/vimbo.sqlite

The program's library must hold at least one film with a playable file. Exits 0 when every check
holds; otherwise prints each failed check and exits 1."""

import argparse
import json
import sqlite3
import subprocess
import sys
import time

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


class Answer:
    def __init__(self, status, headers, body):
        self.status = status
        self.headers = headers
        self.body = body

    def json(self):
        try:
            return json.loads(self.body.decode("utf-8"))
        except ValueError:
            return None

    def text(self):
        return self.body.decode("utf-8", "replace")


class Phone:
    def __init__(self, base, token):
        self.base = base
        self.token = token

    def ask(self, method, path, body=None, token=True, headers=(), head=False):
        command = ["curl", "-sS", "--max-time", "60"] + (["-I"] if head else ["-D", "-", "-X", method])
        command.append(self.base + path)
        if token:
            command += ["-H", "Authorization: Bearer " + self.token]
        for header in headers:
            command += ["-H", header]
        if body is not None:
            command += ["-H", "Content-Type: application/json", "--data-binary", body]
        raw = subprocess.run(command, capture_output=True, check=True).stdout
        head_text, _, rest = raw.partition(b"\r\n\r\n")
        lines = head_text.decode("latin-1").split("\r\n")
        status = int(lines[0].split()[1])
        fields = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            fields[name.strip().lower()] = value.strip()
        return Answer(status, fields, rest)

    def get(self, path, **options):
        return self.ask("GET", path, **options)

    def post(self, path, document, **options):
        body = document if isinstance(document, str) else json.dumps(document)
        return self.ask("POST", path, body=body, **options)


def has_types(document, expected, what):
    """`expected`: key -> type (or tuple of types); optional keys are given with a trailing "?"."""
    if not check(isinstance(document, dict), what + " is an object"):
        return False
    good = True
    for key, kind in expected.items():
        optional = key.endswith("?")
        name = key.rstrip("?")
        if name not in document:
            good &= optional or check(False, "%s has %s" % (what, name))
            continue
        value = document[name]
        fits = isinstance(value, kind) and not isinstance(value, bool) if kind in (int, NUMBER) else isinstance(
            value, kind)
        good &= check(fits, "%s.%s is %s" % (what, name, "number" if kind == NUMBER else kind.__name__))
    unknown = set(document) - {key.rstrip("?") for key in expected}
    good &= check(not unknown, "%s has no other keys %s" % (what, sorted(unknown)))
    return good


NUMBER = (int, float)
VOISIN = {"id": int, "titre": str, "annee?": int, "afficheURL?": str, "note?": NUMBER, "resume?": str,
          "possede": bool}


def error_is(answer, status, text, what):
    check(answer.status == status and answer.text() == text,
          "%s answers %d \"%s\" (got %d \"%s\")" % (what, status, text, answer.status, answer.text()))


def walk_errors(phone):
    ping = phone.get("/api/ping", token=False)
    check(ping.status == 200, "ping without a token answers")
    has_types(ping.json(), {"nom": str, "version": str, "service": str}, "ping")
    check(phone.post("/api/ping", {}, token=False).status == 200, "ping answers any method")
    for path in ("/api/library", "/api/downloads", "/api/tv"):
        error_is(phone.get(path, token=False), 401, "Connexion requise", "GET %s without a token" % path)
    error_is(phone.get("/api/library", token=False, headers=["Authorization: Bearer faux"]), 401,
             "Connexion requise", "a stranger's token")
    check(phone.get("/api/tv?jeton=" + phone.token, token=False).status == 200, "the token as ?jeton=")
    error_is(phone.get("/api/inconnue"), 404, "Route inconnue", "an unknown GET")
    error_is(phone.ask("PUT", "/api/library"), 405, "Méthode non gérée", "a PUT")
    error_is(phone.post("/api/watched", "{pas du json"), 400, "Requête illisible", "a bad POST body")
    error_is(phone.post("/api/download", {"rien": 1}), 400, "Action inconnue", "a download without action")


def walk_library(phone, database):
    answer = phone.get("/api/library")
    check(answer.status == 200 and answer.headers.get("content-type", "").startswith("application/json"),
          "the library answers JSON")
    library = answer.json()
    has_types(library, {"generatedAt": str, "items": list}, "library")
    films = [item for item in library["items"] if item["kind"] == "movie" and item["files"]]
    if not check(films, "the library lists a film with a file"):
        return None
    film = films[0]
    for key in ("id", "kind", "title", "sortTitle", "genres", "favorite", "addedAt", "files"):
        check(key in film, "a library title has " + key)
    file = film["files"][0]
    for key in ("id", "filename", "size", "position", "watched", "hasSubtitles"):
        check(key in file, "a library file has " + key)

    head = phone.get("/api/library", head=True)
    check(head.status == 200 and head.body == b"", "HEAD of the library answers headers only")

    size = file["size"]
    whole = phone.get("/api/file/" + file["id"])
    check(whole.status == 200 and len(whole.body) == size, "the file streams whole (%d bytes)" % size)
    part = phone.get("/api/file/" + file["id"], headers=["Range: bytes=0-99"])
    check(part.status == 206 and part.body == whole.body[:100], "a range of the file answers 206")
    check(part.headers.get("content-range") == "bytes 0-99/%d" % size, "the range is announced")
    beyond = phone.get("/api/file/" + file["id"], headers=["Range: bytes=%d-" % (size + 10)])
    check(beyond.status == 416, "a range beyond the file answers 416")
    error_is(phone.get("/api/file/INCONNU"), 404, "Fichier inconnu", "an unknown file")
    error_is(phone.get("/api/subtitle/" + file["id"]), 404, "Pas de sous-titres", "a file without subtitles")

    watched = phone.post("/api/watched", {"mediaID": film["id"], "vu": True})
    check(watched.json() == {"ok": True}, "marking a title answers ok")
    check(wait_for(lambda: row(database, "SELECT watched FROM progress WHERE file_id = ?", file["id"]) == (1,)),
          "the title's file is watched in the database")
    check(phone.get("/api/library").json()["items"][library["items"].index(film)]["files"][0]["watched"],
          "the library shows the title watched")
    favourites = "SELECT group_concat(favorite) FROM user_data WHERE media_id = ?"
    before = row(database, favourites, film["id"])
    check(phone.post("/api/favori", {"mediaID": film["id"]}).json() == {"ok": True}, "a favourite toggle answers ok")
    check(wait_for(lambda: row(database, favourites, film["id"]) != before), "the favourite flag changed in the database")
    check(phone.post("/api/progress", {"fileID": file["id"], "position": 2.5}).json() == {"ok": True},
          "a position answers ok")
    check(wait_for(lambda: row(database, "SELECT position FROM progress WHERE file_id = ?", file["id"]) == (2.5,)),
          "the position is in the database")
    error_is(phone.post("/api/progress", {"fileID": file["id"]}), 400, "Requête illisible", "a position without value")
    return film


def walk_catalogue(phone, film):
    extras = phone.get("/api/extras/" + film["id"]).json()
    if has_types(extras, {"avis": list, "similaires": list}, "extras"):
        check(len(extras["avis"]) <= 6 and len(extras["similaires"]) <= 18, "extras hold at most 6 and 18")
        for voisin in extras["similaires"]:
            has_types(voisin, VOISIN, "a similar title")
    check(phone.get("/api/explore?q=").json() == [], "an empty search answers []")
    found = phone.get("/api/explore?q=Dune&serie=0").json()
    check(isinstance(found, list) and 0 < len(found) <= 20, "a search answers at most 20 titles")
    for voisin in found or []:
        has_types(voisin, VOISIN, "a found title")
    error_is(phone.get("/api/personne/abc"), 400, "Personne inconnue", "a person id that is no number")
    person = phone.get("/api/personne/31").json()
    if has_types(person, {"nom": str, "biographie?": str, "photoURL?": str, "roles": list}, "a person"):
        check(person["roles"], "the person has roles")
        for role in person["roles"]:
            has_types(role, {"id": int, "titre": str, "personnage?": str, "annee?": int, "afficheURL?": str,
                             "serie": bool, "possede": bool}, "a role")
    for page, most in ((1, 24), (2, 60)):
        suggestions = phone.get("/api/suggestions?page=%d" % page).json()
        check(isinstance(suggestions, list) and 0 < len(suggestions) <= most,
              "suggestions page %d hold 1 to %d titles" % (page, most))
        owned = [voisin for voisin in suggestions or [] if voisin["possede"] or "afficheURL" not in voisin]
        check(not owned, "suggestions hold neither owned nor posterless titles")
    discover = phone.get("/api/decouvrir?serie=0&ordre=recent&page=1").json()
    check(isinstance(discover, list) and 0 < len(discover) <= 20, "a discover page holds 1 to 20 titles")
    for entree in discover or []:
        has_types(entree, dict(VOISIN, sources=int, definition=int, francais=bool), "a discover entry")


def walk_downloads(phone):
    queue = phone.get("/api/downloads").json()
    has_types(queue, {"actif": bool, "liaisonCoupee": bool, "debitDescendant": int, "debitMontant": int,
                      "elements": list}, "the queue")
    answer = phone.post("/api/download", {"chercher": "Dune", "serie": False}).json()
    if not has_types(answer, {"propositions": list, "erreur?": str}, "a release search"):
        return
    propositions = answer["propositions"]
    if not check(propositions, "the release search found proposals"):
        return
    has_types(propositions[0], {"identifiant": str, "titre": str, "taille": str, "octets": int, "sources": int,
                                "origine": str, "publique": bool, "recommandee": bool}, "a proposal")
    check(phone.post("/api/download", {"lancer": "INCONNU"}).json() == {"ok": False}, "an unknown proposal")
    check(phone.post("/api/download", {"lancer": propositions[0]["identifiant"]}).json() == {"ok": True},
          "the best proposal starts")
    element = wait_for(lambda: next(iter(phone.get("/api/downloads").json()["elements"]), None))
    if not check(element is not None, "the started proposal is in the queue"):
        return
    # The daemon checks a transfer it has just added and lists it stopped for a moment before it starts
    # it: a toggle seen then resumes it. The pause is asked of a transfer shown downloading.
    if not check(transfer_shows(phone, element["id"], "Téléchargement"), "the started proposal downloads"):
        return
    check(phone.post("/api/download", {"basculer": element["id"]}).json() == {"ok": True}, "a toggle answers ok")
    check(transfer_shows(phone, element["id"], "En pause"), "the transfer is paused in the daemon")
    phone.post("/api/download", {"basculer": element["id"]})
    check(transfer_shows(phone, element["id"], "Téléchargement"), "a second toggle resumes the transfer")


def transfer_shows(phone, transfer, state):
    return wait_for(lambda: any(e["id"] == transfer and e["etat"] == state
                                for e in phone.get("/api/downloads").json()["elements"]))


def walk_tv_and_player(phone):
    tv = phone.post("/api/tv", {"action": "entrer"}).json()
    has_types(tv, {"actif": bool, "titre?": str, "sousTitre?": str, "afficheURL?": str, "fondURL?": str,
                   "rangee?": str, "position": int, "total": int, "actionLecture?": str}, "the TV state")
    check(tv and tv["actif"], "\"entrer\" turns TV mode on")
    check(phone.get("/api/tv").json()["actif"], "TV mode stays on")
    phone.post("/api/tv", {"action": "ok"})
    playing = wait_for(lambda: phone.get("/api/lecture").json()["actif"] or None)
    if not check(playing, "\"ok\" plays the focused title"):
        return
    state = phone.get("/api/lecture").json()
    has_types(state, {"actif": bool, "titre": str, "sousTitre?": str, "afficheURL?": str, "position": NUMBER,
                      "duree": NUMBER, "joue": bool, "volume": int, "pistesAudio": list,
                      "pistesSousTitres": list, "audioActive?": str, "sousTitreActif?": str}, "the player")
    joue = phone.post("/api/lecture", {"action": "pause"}).json()["joue"]
    check(wait_for(lambda: phone.get("/api/lecture").json()["joue"] != state["joue"] or None) or joue != state["joue"],
          "\"pause\" toggles playing")
    check(phone.post("/api/lecture", {"action": "volume", "valeur": 30}).json()["volume"] == 30, "the volume is set")
    error_is(phone.post("/api/lecture", {"valeur": 3}), 400, "Requête illisible", "a player command without action")
    phone.post("/api/lecture", {"action": "stop"})
    check(wait_for(lambda: not phone.get("/api/lecture").json()["actif"] or None), "\"stop\" closes the file")


def row(database, query, key):
    return database.execute(query, (key,)).fetchone()


# A ceiling, not a pace: on a loaded machine the daemon's poll and the store's writes can take tens of seconds.
def wait_for(probe, seconds=60):
    deadline = time.monotonic() + seconds
    while True:
        value = probe()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.2)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--base", required=True)
    parser.add_argument("--token", required=True)
    parser.add_argument("--database", required=True)
    arguments = parser.parse_args()
    phone = Phone(arguments.base.rstrip("/"), arguments.token)
    database = sqlite3.connect(arguments.database, timeout=10, isolation_level=None)

    walk_errors(phone)
    film = walk_library(phone, database)
    if film:
        walk_catalogue(phone, film)
    walk_downloads(phone)
    walk_tv_and_player(phone)

    print("%d check(s) failed" % len(failures) if failures else "every check holds")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
