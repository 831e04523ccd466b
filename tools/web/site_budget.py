#!/usr/bin/env python3
"""The browser game's download against its budget.

    site_budget.py [SITE_DIR] [--json]      (default: build/web/site)

Prints every file of the site raw, as gzip -9 and as brotli (quality 11), then
three totals, as gzip -9: the page itself, which shows the loading screen and
so must come in the first round trip of a new connection (about ten TCP
segments); what the game needs before it draws (the page and what it loads,
preloads and counts before the sounds: scripts, wasm, movie, fonts); and the
whole site (every file but the precompressed copies). The page and the whole
site have targets; says plainly when one is over, but exits 0 all the same:
the table informs, the build goes on. 1 KB is 1000 B. --json prints the same
figures as one JSON object instead.
"""

import argparse
import json
import re
import subprocess
import sys
from html.parser import HTMLParser
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
PAGE_TARGET = 14_000
SITE_TARGET = 300_000


class PageFetches(HTMLParser):
    """The files a page has the browser fetch at once: its scripts, its
    preloads, what its inline scripts fetch by name, and the files the site's
    facts (window.kuisSite) list for the loading count, but for the sounds,
    which come after the game draws."""

    def __init__(self):
        super().__init__()
        self.files = []
        self.inline = False

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "script":
            if a.get("src"):
                self.files.append(a["src"])
            else:
                self.inline = True
        elif tag == "link" and "preload" in (a.get("rel") or "").split() and a.get("href"):
            self.files.append(a["href"])

    def handle_endtag(self, tag):
        if tag == "script":
            self.inline = False

    def handle_data(self, data):
        if not self.inline:
            return
        self.files += re.findall(r"""\bfetch\(\s*['"]([^'"]+)['"]""", data)
        facts = re.search(r"window\.kuisSite\s*=\s*", data)
        if facts:
            try:
                site, _ = json.JSONDecoder().raw_decode(data[facts.end():])
            except json.JSONDecodeError:
                return
            if isinstance(site, dict):
                sounds = {s.get("file") for s in site.get("sounds", [])}
                self.files += [f["file"] for f in site.get("load", []) if f.get("file") not in sounds]


def gzip9(data):
    return len(subprocess.run(["gzip", "-9", "-n", "-c"], input=data, capture_output=True,
                              check=True).stdout)


def brotli11(data):
    import brotli

    return len(brotli.compress(data, quality=11))


def before_game_files(site):
    parser = PageFetches()
    parser.feed((site / "index.html").read_text(encoding="utf-8"))
    names = ["index.html"]
    for reference in parser.files:
        name = re.sub(r"^(\./|/)+", "", re.sub(r"[?#].*", "", reference))
        if name and "://" not in reference and name not in names:
            names.append(name)
    return names


def measure(site):
    files = sorted(p.relative_to(site).as_posix() for p in site.rglob("*")
                   if p.is_file() and p.suffix not in (".gz", ".br"))
    early = before_game_files(site)
    rows = []
    for name in files:
        data = (site / name).read_bytes()
        rows.append({"file": name, "raw": len(data), "gzip": gzip9(data), "brotli": brotli11(data),
                     "beforeGame": name in early})
    missing = [name for name in early if name not in files]

    def total(selected, target):
        return {"files": len(selected), "raw": sum(r["raw"] for r in selected),
                "gzip": sum(r["gzip"] for r in selected), "brotli": sum(r["brotli"] for r in selected),
                "target": target}

    return {
        "site": str(site),
        "files": rows,
        "page": total([r for r in rows if r["file"] == "index.html"], PAGE_TARGET),
        "beforeGame": total([r for r in rows if r["beforeGame"]], None),
        "whole": total(rows, SITE_TARGET),
        "missing": missing,
    }


def verdict(total):
    if total["target"] is None:
        return ""
    spare = total["target"] - total["gzip"]
    if spare >= 0:
        return f"within target, {spare:,} B to spare"
    return f"OVER TARGET by {-spare:,} B"


def print_table(figures):
    width = max(len(r["file"]) for r in figures["files"]) + 2
    print(f"The site's download ({figures['site']}), in bytes; * = fetched before the game draws")
    print(f"{'file':<{width}}{'raw':>10}{'gzip -9':>10}{'brotli':>10}")
    for r in figures["files"]:
        mark = " *" if r["beforeGame"] else ""
        print(f"{r['file']:<{width}}{r['raw']:>10,}{r['gzip']:>10,}{r['brotli']:>10,}{mark}")
    print()
    print(f"{'total':<30}{'raw':>10}{'gzip -9':>10}{'brotli':>10}{'target (gzip -9)':>18}")
    for label, key in (("the page, first round trip", "page"), ("before the game draws", "beforeGame"),
                       ("whole site", "whole")):
        t = figures[key]
        name = f"{label} ({t['files']})"
        name = f"{name:<30}"
        target = f"{t['target'] // 1000:>14} KB" if t["target"] is not None else f"{'—':>17}"
        print(f"{name}{t['raw']:>10,}{t['gzip']:>10,}{t['brotli']:>10,}{target}  {verdict(t)}".rstrip())
    for name in figures["missing"]:
        print(f"note: index.html fetches {name}, which the site does not hold")
    over = [label for label, key in (("the page", "page"), ("whole site", "whole"))
            if figures[key]["gzip"] > figures[key]["target"]]
    if over:
        print("OVER BUDGET: " + ", ".join(over) + " (1 KB = 1000 B)")
    else:
        print("Within budget (1 KB = 1000 B).")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site", nargs="?", type=Path, default=ROOT / "build" / "web" / "site")
    parser.add_argument("--json", action="store_true", help="print the figures as JSON")
    args = parser.parse_args()
    if not (args.site / "index.html").is_file():
        sys.exit(f"site_budget: {args.site}: no index.html (run make web first)")
    figures = measure(args.site)
    if args.json:
        print(json.dumps(figures, indent=1))
    else:
        print_table(figures)


if __name__ == "__main__":
    main()
