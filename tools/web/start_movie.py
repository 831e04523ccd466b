#!/usr/bin/env python3
"""Cuts the start movie out of the game's movie: frame 1 alone.

    start_movie.py MOVIE.json OUT.json

The browser shows the loading screen from it while the whole movie, some
hundred times larger, is still being read: a valid movie with the same stage
(its size, colours and backdrop, with the backdrop's picture), one frame, the objects the movie places on
frame 1 as they look there, and the pictures they draw. It has no sections,
labels, sounds or classes: nothing of the game runs on it.
"""

import json
import sys


def start_movie(movie):
    """The start movie of a movie, as a dict."""
    placements = []
    for placement in movie.get("placements", []):
        first, last = placement["frames"]
        if not first <= 1 <= last:
            continue
        kept = {k: v for k, v in placement.items() if k not in ("frames", "tweens", "class")}
        kept["frames"] = [1, 1]
        # A tween that starts on frame 1 gives the object its look there.
        tweens = [t for t in placement.get("tweens", []) if t["frames"][0] == 1]
        if tweens:
            kept["tweens"] = [
                {"frames": [1, 1], "from": t.get("from", {}), "to": t.get("from", {})} for t in tweens
            ]
        placements.append(kept)

    pictures = movie.get("pictures", {})
    used = set()

    def use(picture_id):
        if picture_id in used or picture_id not in pictures:
            return
        used.add(picture_id)

        def walk(shapes):
            for shape in shapes:
                if "use" in shape:
                    use(shape["use"])
                if "group" in shape:
                    walk(shape["group"])

        walk(pictures[picture_id])

    # The scenery past the stage's edges shows on the loading screen too.
    backdrop = movie["stage"].get("backdrop")
    if isinstance(backdrop, dict) and "picture" in backdrop:
        use(backdrop["picture"])
    for placement in placements:
        for picture_id in placement.get("pictures", []):
            use(picture_id)
        for picture_id in placement.get("named", {}).values():
            use(picture_id)

    stage = dict(movie["stage"])
    stage["frameCount"] = 1
    return {
        "format": movie["format"],
        "version": movie["version"],
        "stage": stage,
        "pictures": {k: pictures[k] for k in sorted(used)},
        "placements": placements,
    }


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: start_movie.py MOVIE.json OUT.json")
    with open(sys.argv[1], encoding="utf-8") as f:
        movie = json.load(f)
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        json.dump(start_movie(movie), f, separators=(",", ":"), ensure_ascii=False)


if __name__ == "__main__":
    main()
