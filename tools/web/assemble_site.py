#!/usr/bin/env python3
"""Puts the browser game's site together from the wasm build.

    assemble_site.py --build BUILD_DIR --out OUT_DIR

Writes OUT_DIR/site/: index.html with the site's facts filled in, the page's
host (kuis.js), the wasm module and its glue, the movie, its sounds, and
DejaVu Sans subset to the characters the game can draw (WOFF2), and the
start movie (start_movie.py) that the first frame is drawn from. Every file
gets a .gz and a .br beside it for servers that send them precompressed.
Also puts kuis-sim for Node in OUT_DIR, with the movie beside it.
"""

import argparse
import gzip
import hashlib
import json
import shutil
import sys
from pathlib import Path

from start_movie import start_movie

ROOT = Path(__file__).resolve().parents[2]
HOST = ROOT / "src" / "platform" / "web" / "host"
ARTWORK = ROOT / "artwork"
FONT_DIR = Path("/usr/share/fonts/truetype/dejavu")

# Besides the movie's own texts, the game draws numbers (scores, the
# countdown, the loading percentage) and the stand-in ad network's labels.
EXTRA_CHARACTERS = "0123456789%-+. /" + "".join(chr(c) for c in range(0x21, 0x7F))


def movie_texts(movie):
    """Every text the movie can show: text shapes and text fields."""
    texts = []

    def walk(shapes):
        for shape in shapes:
            if "text" in shape:
                texts.append((shape["text"], bool(shape.get("style", {}).get("bold"))))
            if "group" in shape:
                walk(shape["group"])

    for shapes in movie.get("pictures", {}).values():
        walk(shapes)
    for placement in movie.get("placements", []):
        if "text" in placement:
            texts.append((placement["text"], bool(placement.get("style", {}).get("bold"))))
    return texts


def subset_font(source, characters, out):
    from fontTools import subset

    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = []  # drawn like the desktop: no kerning, no ligatures
    options.hinting = False
    options.desubroutinize = True
    options.name_IDs = []
    options.drop_tables += ["FFTM"]
    options.notdef_outline = True
    font = subset.load_font(str(source), options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted({ord(c) for c in characters if c not in "\n\r\t"}))
    subsetter.subset(font)
    subset.save_font(font, str(out), options)


def precompress(path):
    import brotli

    data = path.read_bytes()
    with open(str(path) + ".gz", "wb") as f:
        with gzip.GzipFile(fileobj=f, mode="wb", compresslevel=9, mtime=0, filename="") as gz:
            gz.write(data)
    Path(str(path) + ".br").write_bytes(brotli.compress(data, quality=11))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, type=Path, help="the Emscripten build directory")
    parser.add_argument("--out", required=True, type=Path, help="where site/ and kuis-sim go")
    args = parser.parse_args()

    core = args.build / "src" / "platform" / "web"
    site = args.out / "site"
    if site.exists():
        shutil.rmtree(site)
    (site / "sounds").mkdir(parents=True)

    movie_path = ARTWORK / "kuis.json"
    movie = json.loads(movie_path.read_text(encoding="utf-8"))
    shutil.copyfile(movie_path, site / "kuis.json")
    # Frame 1 alone, for the first frame while the whole movie loads.
    with open(site / "kuis-start.json", "w", encoding="utf-8") as f:
        json.dump(start_movie(movie), f, separators=(",", ":"), ensure_ascii=False)
    sounds = []
    for sound in movie.get("sounds", []):
        name = sound["file"]
        if not name.startswith("sounds/") or "/" in name[len("sounds/"):]:
            sys.exit(f"assemble_site: {movie_path}: sound file {name!r} must lie in sounds/")
        shutil.copyfile(ARTWORK / name, site / name)
        sounds.append({"name": sound["name"], "file": name, "bytes": (site / name).stat().st_size})

    texts = movie_texts(movie)
    regular = "".join(t for t, bold in texts if not bold) + EXTRA_CHARACTERS
    bold = "".join(t for t, bold in texts if bold) + EXTRA_CHARACTERS
    subset_font(FONT_DIR / "DejaVuSans.ttf", regular, site / "kuis-sans.woff2")
    subset_font(FONT_DIR / "DejaVuSans-Bold.ttf", bold, site / "kuis-sans-bold.woff2")

    shutil.copyfile(core / "kuis-core.js", site / "kuis-core.js")
    shutil.copyfile(core / "kuis-core.wasm", site / "kuis-core.wasm")
    shutil.copyfile(HOST / "kuis.js", site / "kuis.js")

    # The facts the page needs before it fetches anything: the files it may
    # find (for the movie's check), the sounds' sizes (for the loading
    # percentage) and the build's version (a hash of every file).
    files = sorted(p.relative_to(site).as_posix() for p in site.rglob("*") if p.is_file())
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (site / name).read_bytes())
    facts = {
        "version": digest.hexdigest()[:16],
        "files": files,
        "movieBytes": (site / "kuis.json").stat().st_size,
        "sounds": sounds,
    }
    page = (HOST / "index.html").read_text(encoding="utf-8")
    marker = "/*KUIS_SITE*/null"
    if marker not in page:
        sys.exit(f"assemble_site: {HOST / 'index.html'}: no {marker} to fill in")
    page = page.replace(marker, json.dumps(facts, separators=(",", ":")))
    page = page.replace("/*KUIS_BACKGROUND*/", movie["stage"].get("background", "#ffffff")[:7])
    (site / "index.html").write_text(page, encoding="utf-8")

    for path in sorted(site.rglob("*")):
        if path.is_file() and path.suffix not in (".gz", ".br"):
            precompress(path)

    # kuis-sim for Node, with the movie it plays beside it.
    sim = args.build / "tools" / "sim"
    for name in ("kuis-sim.js", "kuis-sim.wasm"):
        shutil.copyfile(sim / name, args.out / name)
    (args.out / "artwork" / "sounds").mkdir(parents=True, exist_ok=True)
    shutil.copyfile(movie_path, args.out / "artwork" / "kuis.json")
    for sound in sounds:
        shutil.copyfile(ARTWORK / sound["file"], args.out / "artwork" / sound["file"])


if __name__ == "__main__":
    main()
