#!/usr/bin/env python3
"""Puts the browser game's site together from the wasm build.

    assemble_site.py --build BUILD_DIR --out OUT_DIR [--shot KUIS_SHOT]
    assemble_site.py --stamp SITE_DIR

Writes OUT_DIR/site/: index.html with the site's facts filled in and its
loading screen inlined (frame 1 drawn by kuis-shot as SVG, so that it shows
before anything else arrives), the turn-your-phone screen drawn the same way
(turn.svg), the page's host (kuis.js, bundled from
host/page/), the wasm module and its glue, the movie, its sounds, DejaVu Sans
subset to the characters the game can draw (WOFF2), the web app manifest with
icons that kuis-shot draws from the artwork, and the service worker (sw.js)
that keeps the whole build for offline play. Every file gets a .gz and a .br
beside it for servers that send them precompressed. Also puts kuis-sim for
Node in OUT_DIR, with the movie beside it.

--stamp redoes only the last step on a site folder whose files were changed:
the build's version, the page's facts and loading screen, the service
worker's list of files and hashes, and the precompressed copies.
"""

import argparse
import base64
import gzip
import hashlib
import json
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from movie_pictures import MissingPicture, picture_closure
from turn_screen import turn_movie

ROOT = Path(__file__).resolve().parents[2]
HOST = ROOT / "src" / "platform" / "web" / "host"
ARTWORK = ROOT / "artwork"
FONT_DIR = Path("/usr/share/fonts/truetype/dejavu")
SHOT = ROOT / "build" / "default" / "tools" / "shot" / "kuis-shot"
MANIFEST = "manifest.webmanifest"
# Written last, from the files of the site: the page holds the build's
# version and the service worker the page's hash.
STAMPED = ("index.html", "sw.js")

# The icons: the game's ball on its sky and hills, from the artwork's own
# pictures. The "any" icons show the ball large; the maskable one keeps it
# inside the central circle (40 % of the size in radius) that every launcher's
# mask leaves whole, with the scene running on to the edges.
ICON_SCENE = "sky_bg"
ICON_BALL = "ball_rest"
ICON_BALL_RADIUS = 32  # the ball picture's extent from its centre, its shadow included
ICONS = [  # file, size in pixels, purpose, the ball's radius as a share of the size
    ("icon-192.png", 192, "any", 0.36),
    ("icon-512.png", 512, "any", 0.36),
    ("icon-maskable-512.png", 512, "maskable", 0.27),
]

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


def colours(movie):
    """The app's theme colour (the browser's bar and the phone's status bar,
    next to the top of the screen) and its background (the splash screen):
    the sky above the stage where the movie has a backdrop, and the stage's
    background."""
    stage = movie["stage"]
    background = stage.get("background", "#ffffff")[:7]
    backdrop = stage.get("backdrop")
    theme = backdrop["above"][:7] if isinstance(backdrop, dict) and "above" in backdrop else background
    return theme, background


def icon_movie(movie, ball_share):
    """A one-frame movie of a square stage: a square window onto the bottom
    of the game's scene, as wide as the stage less a margin, with the ball
    over it."""
    stage = movie["stage"]
    side = 100.0
    window = stage["width"] - 100.0
    left, top = (stage["width"] - window) / 2, stage["height"] - window
    k = side / window
    s = side * ball_share / ICON_BALL_RADIUS
    try:
        pictures = picture_closure(movie["pictures"], [ICON_SCENE, ICON_BALL])
    except MissingPicture as missing:
        sys.exit(f"assemble_site: {ARTWORK / 'kuis.json'}: the icons need the picture {missing}")
    pictures["icon"] = [
        {"use": ICON_SCENE, "transform": [k, 0, 0, k, -left * k, -top * k]},
        {"use": ICON_BALL, "transform": [s, 0, 0, s, side / 2, side * 0.46]},
    ]
    return {
        "format": "kuis-movie",
        "version": 1,
        "stage": {"width": side, "height": side, "frameRate": 1, "frameCount": 1,
                  "background": colours(movie)[1]},
        "pictures": pictures,
        "placements": [{"kind": "clip", "frames": [1, 1], "depth": 0, "x": 0, "y": 0,
                        "bounds": [0, 0, side, side], "pictures": ["icon"]}],
    }


def write_icons(movie, site, shot):
    """Draws the icons with kuis-shot, then keeps them as 8-bit palette PNGs:
    flat colours and their antialiased edges need no more than 256 colours,
    and the files come to less than half the size."""
    try:
        from PIL import Image
    except ImportError:
        sys.exit("assemble_site: the icons need Pillow (python3-pil; scripts/install-deps.sh installs it)")
    if not shot.is_file():
        sys.exit(f"assemble_site: {shot}: no kuis-shot to draw the icons with "
                 "(cmake --build --preset default --target kuis-shot)")
    with tempfile.TemporaryDirectory() as work:
        for name, size, _, ball_share in ICONS:
            movie_file = Path(work) / (name + ".json")
            movie_file.write_text(json.dumps(icon_movie(movie, ball_share)), encoding="utf-8")
            drawn = Path(work) / name
            result = subprocess.run([str(shot), "1", str(drawn), "--size", f"{size}x{size}",
                                     "--movie", str(movie_file)], capture_output=True, text=True)
            if result.returncode != 0:
                sys.exit(f"assemble_site: kuis-shot could not draw {name}: {result.stderr.strip()}")
            with Image.open(drawn) as image:
                if image.size != (size, size):
                    sys.exit(f"assemble_site: kuis-shot drew {name} at {image.size}, not {size}x{size}")
                palette = image.convert("RGB").quantize(256, dither=Image.Dither.NONE)
                palette.save(site / name, "PNG", optimize=True)


def bundle_host(out):
    """The page's host, its ES modules bundled into one script by npm's
    esbuild (bundle_host.js)."""
    if not (ROOT / "node_modules" / "esbuild").is_dir():
        sys.exit("assemble_site: the page's host is bundled with npm's esbuild: run `npm ci` first")
    result = subprocess.run(["node", str(ROOT / "tools" / "web" / "bundle_host.js"), str(out)],
                            capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"assemble_site: the page's host did not bundle: {result.stderr.strip()}")


def write_manifest(movie, site):
    theme, background = colours(movie)
    page = (HOST / "index.html").read_text(encoding="utf-8")
    description = re.search(r'<meta name="description" content="([^"]*)">', page)
    manifest = {
        "id": "./",
        "name": "Kuis",
        "short_name": "Kuis",
        "description": description.group(1) if description else "Kuis",
        "lang": "id",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "orientation": "portrait",
        "theme_color": theme,
        "background_color": background,
        "icons": [{"src": name, "sizes": f"{size}x{size}", "type": "image/png", "purpose": purpose}
                  for name, size, purpose, _ in ICONS],
    }
    (site / MANIFEST).write_text(json.dumps(manifest, indent=1, ensure_ascii=False) + "\n",
                                 encoding="utf-8")


# The loading screen's percentage, which the page sets until the game draws.
LIVE_TEXT = "loader_txt=0123456789%"
# Every id of an inlined SVG starts so (index.html's script finds the
# loading screen's text by it).
LOADING_IDS, TURN_IDS = "k", "t"


def svg_picture(shot, movie_path, ids, *extra):
    """Frame 1 of a movie as SVG, drawn by kuis-shot."""
    if not shot.is_file():
        sys.exit(f"assemble_site: {shot}: no kuis-shot to draw the page's pictures with "
                 "(cmake --build --preset default --target kuis-shot)")
    with tempfile.TemporaryDirectory() as work:
        out = Path(work) / "picture.svg"
        result = subprocess.run([str(shot), "1", str(out), "--movie", str(movie_path),
                                 "--id-prefix", ids, *extra], capture_output=True, text=True)
        if result.returncode != 0:
            sys.exit(f"assemble_site: kuis-shot could not draw {movie_path.name} as SVG: "
                     f"{result.stderr.strip()}")
        return out.read_text(encoding="utf-8")


def page_pictures(shot, movie_path):
    """The page's own picture inlined: the loading screen (frame 1 of the movie)."""
    return {"<!--KUIS_LOADING-->": svg_picture(shot, movie_path, LOADING_IDS, "--live-text", LIVE_TEXT)}


def write_turn_screen(movie, site, shot):
    """The turn-your-phone screen (turn_screen.py), a file of its own that the
    page fetches when it first needs it: inlined, it would take index.html
    past the first round trip."""
    with tempfile.TemporaryDirectory() as work:
        turn_path = Path(work) / "turn.json"
        try:
            turn = turn_movie(movie)
        except MissingPicture as missing:
            sys.exit(f"assemble_site: {ARTWORK / 'kuis.json'}: the turn screen needs the picture {missing}")
        turn_path.write_text(json.dumps(turn), encoding="utf-8")
        (site / "turn.svg").write_text(svg_picture(shot, turn_path, TURN_IDS), encoding="utf-8")


def render_page(facts, movie, pictures):
    page = (HOST / "index.html").read_text(encoding="utf-8")
    for marker in ("/*KUIS_SITE*/null", *pictures):
        if marker not in page:
            sys.exit(f"assemble_site: {HOST / 'index.html'}: no {marker} to fill in")
    theme, background = colours(movie)
    page = page.replace("/*KUIS_SITE*/null", json.dumps(facts, separators=(",", ":")))
    for marker, svg in pictures.items():
        page = page.replace(marker, svg)
    page = page.replace("/*KUIS_THEME*/", theme)
    return page.replace("/*KUIS_BACKGROUND*/", background)


def stamp(site, movie, shot):
    """Writes the files that describe the build, from every other file of the
    site: index.html with its loading screen and the facts the page needs
    before it fetches anything (the files it may find, for the movie's check;
    the sizes of the files the loading percentage counts; the build's
    version), and sw.js with the version and
    the hash of each file it keeps, index.html included. The version is a
    hash of every byte of the site but itself: each file, the page as it is
    but for the version, and the service worker's source. Then precompresses
    everything."""
    for path in list(site.rglob("*")):
        relative = path.relative_to(site).as_posix()
        if path.is_file() and (path.suffix in (".gz", ".br") or relative in STAMPED):
            path.unlink()
    files = sorted(p.relative_to(site).as_posix() for p in site.rglob("*") if p.is_file())
    sounds = []
    for sound in movie.get("sounds", []):
        name = sound["file"]
        if name not in files:
            sys.exit(f"assemble_site: {site}: no {name} for the sound {sound['name']!r}")
        sounds.append({"name": sound["name"], "file": name, "bytes": (site / name).stat().st_size})
    load = [{"file": name, "bytes": (site / name).stat().st_size}
            for name in ("kuis-core.wasm", "kuis.json")]
    load += [{"file": s["file"], "bytes": s["bytes"]} for s in sounds]
    facts = {"version": "", "files": files, "load": load, "sounds": sounds}
    pictures = page_pictures(shot, site / "kuis.json")
    worker = (HOST / "sw.js").read_text(encoding="utf-8")
    marker = "/*KUIS_BUILD*/ null"
    if marker not in worker:
        sys.exit(f"assemble_site: {HOST / 'sw.js'}: no {marker} to fill in")

    digest = hashlib.sha256()

    def add(name, data):
        digest.update(name.encode() + b"\0" + len(data).to_bytes(8, "big") + data)

    for name in files:
        add(name, (site / name).read_bytes())
    add("index.html", render_page(facts, movie, pictures).encode())
    add("sw.js", worker.encode())
    facts["version"] = digest.hexdigest()[:16]
    (site / "index.html").write_text(render_page(facts, movie, pictures), encoding="utf-8")

    def integrity(name):
        return "sha256-" + base64.b64encode(hashlib.sha256((site / name).read_bytes()).digest()).decode()

    build = {"version": facts["version"],
             "files": [[name, integrity(name)] for name in ["index.html"] + files]}
    (site / "sw.js").write_text(worker.replace(marker, json.dumps(build, separators=(",", ":"))),
                                encoding="utf-8")

    for path in sorted(site.rglob("*")):
        if path.is_file():
            precompress(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, help="the Emscripten build directory")
    parser.add_argument("--out", type=Path, help="where site/ and kuis-sim go")
    parser.add_argument("--shot", type=Path, default=SHOT,
                        help="kuis-shot, to draw the icons and the loading screen")
    parser.add_argument("--stamp", type=Path, metavar="SITE_DIR",
                        help="only stamp this site folder afresh after a change to its files")
    args = parser.parse_args()
    if args.stamp:
        movie_path = args.stamp / "kuis.json"
        if not movie_path.is_file():
            sys.exit(f"assemble_site: {args.stamp}: no kuis.json, not a site folder")
        stamp(args.stamp, json.loads(movie_path.read_text(encoding="utf-8")), args.shot)
        return
    if not args.build or not args.out:
        parser.error("--build and --out are needed, or --stamp")

    core = args.build / "src" / "platform" / "web"
    site = args.out / "site"
    if site.exists():
        shutil.rmtree(site)
    (site / "sounds").mkdir(parents=True)

    movie_path = ARTWORK / "kuis.json"
    movie = json.loads(movie_path.read_text(encoding="utf-8"))
    shutil.copyfile(movie_path, site / "kuis.json")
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
    bundle_host(site / "kuis.js")

    write_icons(movie, site, args.shot)
    write_turn_screen(movie, site, args.shot)
    write_manifest(movie, site)
    stamp(site, movie, args.shot)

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
