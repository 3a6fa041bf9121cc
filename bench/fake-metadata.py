#!/usr/bin/env python3
"""A stand-in for TMDB and OMDb on 127.0.0.1, for the benchmarks that run the real program.

Every film searched for is found under its own name, well rated, with a poster and a backdrop (plain
pictures of a colour drawn from the name); a few French films searched by their English title are
found under their French one, the English title among their other titles as TMDB lists them
("alternative_titles"); a search whose text holds "Refus" is refused as TMDB refuses a bad key. The catalogue feeds (trending, discover, recommendations) answer empty pages.
With FAKE_METADATA_PICTURE naming a file, every poster and backdrop is that file's bytes (a hostile
picture, say). With FAKE_METADATA_LONG_TEXTS set, every film's details hold a 200 KB title, a 3 MB
overview, a 300 KB tagline and 5,000 genres, within TMDB's 8 MiB answer. Prints the port it listens
on (the one given, else a free one), then serves until killed.

    bench/fake-metadata.py [port]
"""
import hashlib
import http.server
import json
import os
import struct
import sys
import urllib.parse
import zlib

# The pictures already made, by size and colour: a backdrop is asked for once per title and screen.
pictures = {}


def png(width, height, colour):
    key = (width, height, colour)
    if key not in pictures:
        row = b"\x00" + bytes(colour) * width
        raw = zlib.compress(row * height, 9)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
        pictures[key] = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", raw) + chunk(b"IEND", b"")
    return pictures[key]


def colour_of(text):
    digest = hashlib.sha1(text.encode()).digest()
    return tuple(40 + byte % 140 for byte in digest[:3])


def film_id(title):
    return 10_000 + int(hashlib.sha1(title.encode()).hexdigest()[:6], 16)


titles = {}

# Films known here under their French title, by the English one a copy may be named by: the French
# title, the original one, the year.
OTHER_TITLES = {
    "hate": ("La Haine", "La Haine", 1995),
    "spirited away": ("Le Voyage de Chihiro", "千と千尋の神隠し", 2001),
    "the red circle": ("Le Cercle rouge", "Le Cercle rouge", 1970),
}


FRENCH_TITLES = {known[0].lower(): known for known in OTHER_TITLES.values()}


def summary(title, year):
    known = OTHER_TITLES.get(title.strip().lower()) or FRENCH_TITLES.get(title.strip().lower())
    shown, original, year = (known[0], known[1], known[2]) if known else (title, title, year)
    identifier = film_id(shown)
    titles[identifier] = (shown, year)
    return {"id": identifier, "title": shown, "original_title": original, "release_date": f"{year or 2000}-05-01",
            "poster_path": f"/p{identifier}.png", "vote_average": 7.9, "vote_count": 4000, "popularity": 50.0}


def alternative_titles(shown):
    return {"titles": [{"iso_3166_1": "US", "title": english.title(), "type": ""}
                       for english, known in OTHER_TITLES.items() if known[0] == shown]}


def detail(identifier):
    title, year = titles.get(identifier, (f"Film {identifier}", 2000))
    answer = summary(title, year)
    answer.update({"overview": f"Le résumé de « {title} », sur deux lignes au plus dans la bannière.",
                   "runtime": 112, "backdrop_path": f"/b{identifier}.png", "imdb_id": f"tt{identifier}",
                   "genres": [{"id": 18, "name": "Drame"}, {"id": 35, "name": "Comédie"}],
                   "status": "Released", "original_language": "fr", "credits": {"cast": [], "crew": []},
                   "videos": {"results": []}, "release_dates": {"results": []},
                   "alternative_titles": alternative_titles(title)})
    if "FAKE_METADATA_LONG_TEXTS" in os.environ:
        answer.update({"title": f"{title} " + "Très long titre " * 12_500,
                       "overview": "Un résumé sans fin, phrase après phrase. " * 75_000,
                       "tagline": "Une accroche démesurée. " * 12_500,
                       "genres": [{"id": 100 + n, "name": f"Genre {n}"} for n in range(5_000)]})
    return answer


EMPTY_PAGE = {"page": 1, "results": [], "total_pages": 1, "total_results": 0}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, body, kind="application/json"):
        if isinstance(body, (dict, list)):
            body = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlparse(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        path = url.path
        if path.endswith(".png") or path.endswith(".jpg"):
            if "FAKE_METADATA_PICTURE" in os.environ:
                with open(os.environ["FAKE_METADATA_PICTURE"], "rb") as picture:
                    return self.send(200, picture.read(), "image/png")
            name = path.rsplit("/", 1)[-1]
            size = (1280, 720) if name.startswith("b") else (500, 750)
            return self.send(200, png(*size, colour_of(name)), "image/png")
        if path == "/3/search/movie":
            text = query.get("query", "")
            if "Refus" in text:
                return self.send(401, {"status_code": 7, "status_message": "Invalid API key: You must be granted "
                                       "a valid key.", "success": False})
            year = query.get("year") or query.get("primary_release_year")
            answer = dict(EMPTY_PAGE, results=[summary(text, int(year) if year else None)], total_results=1)
            return self.send(200, answer)
        if path.startswith("/3/movie/") and path.count("/") == 3:
            return self.send(200, detail(int(path.rsplit("/", 1)[-1])))
        if path.startswith("/3/genre/"):
            return self.send(200, {"genres": [{"id": 18, "name": "Drame"}, {"id": 35, "name": "Comédie"}]})
        if path.startswith("/3/"):
            return self.send(200, EMPTY_PAGE)
        if "i" in query:  # OMDb
            return self.send(200, {"Title": "Film", "imdbRating": "7.9", "imdbID": query["i"], "Response": "True",
                                   "Ratings": [{"Source": "Internet Movie Database", "Value": "7.9/10"}]})
        return self.send(404, {"status_code": 34, "status_message": "Not found"})


server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1]) if len(sys.argv) > 1 else 0), Handler)
print(server.server_address[1], flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
sys.exit(0)
