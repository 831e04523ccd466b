#!/usr/bin/env python3
"""Builds the game's movie (artwork/kuis.json) from its editable source.

The source lives in artwork/source/:
  questions.json  the 81 questions: text, English gloss, declared answer,
                  obstacle layout and picture
  drawings.json   the drawing library the pictures draw from
  layouts.json    the ball's start, the two targets and the obstacle templates
  game_over.json  what the game-over overlay says besides the scores: why the
                  game ended and that it set a new best
The sound assets come from artwork/sounds/sounds.json, which the sound
synthesiser writes.

Everything else (the loading screen, the intro, the menu, the quiz screen, the
answer transition and the game-over overlay) is laid out here. The output is
deterministic: the same source gives the same bytes. One file, long as it is:
the screens share its palette, its text measures and its layout constants, and
each screen is one method.

Usage: build_movie.py [--source DIR] [--sounds DIR] [--out FILE]
Exit status 1 with one message naming the file and the place on bad input.
"""

import argparse
import json
import math
import os
import sys

STAGE_W, STAGE_H = 480, 800
FRAME_RATE = 24
QUESTION_COUNT = 81
LOADING_FRAME, INTRO_FIRST, INTRO_LAST, MENU_FRAME = 1, 2, 75, 76
QUIZ_FIRST, QUIZ_LAST = 81, 1295
FRAME_COUNT = QUIZ_LAST

# Every screen has the sky at its top and grass at its bottom; the horizon is
# where the hills meet the stage's left side. The letterbox bars carry them on.
HORIZON = 640

# The two hills as control points of smooth chains of curves (hill_path):
# the stage's own four, and past the stage's left and right sides (outwards
# from it) the hills rolling on for the scenery, a hilltop and a dip in turn,
# out to SCENERY_REACH beyond the sides.
BACK_HILL = {
    "stage": [(-120, 680), (120, 600), (360, 660), (600, 580)],
    "left": [(-360, 610), (-600, 662), (-840, 596), (-1080, 652), (-1320, 604), (-1560, 670),
             (-1800, 600), (-2040, 648), (-2280, 592), (-2520, 658), (-2760, 610)],
    "right": [(840, 655), (1080, 600), (1320, 650), (1560, 590), (1800, 665), (2040, 605),
              (2280, 645), (2520, 598), (2760, 660), (3000, 606), (3240, 652)],
}
FRONT_HILL = {
    "stage": [(-140, 695), (140, 625), (380, 675), (580, 615)],
    "left": [(-380, 630), (-620, 688), (-860, 622), (-1100, 672), (-1340, 628), (-1580, 690),
             (-1820, 620), (-2060, 675), (-2300, 632), (-2540, 684), (-2780, 626)],
    "right": [(820, 668), (1060, 622), (1300, 672), (1540, 612), (1780, 665), (2020, 625),
              (2260, 676), (2500, 618), (2740, 670), (2980, 612), (3220, 664)],
}
SCENERY_REACH = 2400

# Depths, bottom to top. The ball lies above everything it is tested against
# and above every piece of the question screen, so that touches reach it; the
# game-over overlay lies above the ball.
DEPTH_BACKGROUND = 0
DEPTH_QUESTION = 5
DEPTH_OBSTACLE = 10
DEPTH_TARGET = 12
DEPTH_HUD = 20
DEPTH_BALL = 30
DEPTH_REWARD = 40
DEPTH_SOUND = 45
DEPTH_OVERLAY = 200

# The reward begins on the frame after the transition label: a game over rests
# on the label's frame, and must not show a "Benar!" under its overlay.
TRANSITION_OFFSET = 2  # jNa = first frame of the block + 2

# The menu, from the top: the title and its subtitle, the drag demo (the ball
# between the two targets) with the help text as its caption, then MAIN and
# KELUAR down on the grass, so that the lower part of a tall phone is not
# bare. The intro ends on the same look.
MENU_DEMO_Y = 398
MENU_HINT_Y = 486
MENU_MAIN_Y = 626
MENU_EXIT_Y = 736

# The quiz's top row, under the banner's band: the score's pill from x 12 to
# 212, the stopwatch, and the menu button at the right.
HUD_Y = 90
HUD_CLOCK_X = 281
HUD_MENU_X = 405
# The sound button, in the top band beside the banner's 320 x 50 strip.
SOUND_X, SOUND_Y = 450, 27

# Obstacles keep this far from the stage's left and right sides: a plank
# flush against a side looks cut off.
PLANK_MARGIN = 14

# The question's text box is 440 wide; its lines keep 18 clear on each side.
QUESTION_TEXT_WIDTH = 404

INK = "#24324a"
CREAM = "#fff8ec"
SKY = "#bfe6fb"
GRASS = "#d9f2c9"
GRASS_EDGE = "#a8d98f"
WOOD = "#c98b4a"
WOOD_DARK = "#7e4f23"
YES_GREEN = "#2fa866"
YES_DARK = "#1d7a48"
NO_RED = "#e2513c"
NO_DARK = "#a8321f"
BALL = "#ff9d1c"
BALL_DARK = "#d9700a"
GOLD = "#ffd23f"

# Advance widths of DejaVu Sans in thousandths of the size, printable ASCII
# from the space on: used to wrap question texts and to size text boxes.
SANS = [
    318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361, 318, 337,
    636, 636, 636, 636, 636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531,
    1000, 684, 686, 698, 770, 632, 575, 775, 752, 295, 295, 656, 557, 863, 748, 787,
    603, 787, 695, 635, 611, 732, 684, 989, 685, 611, 685, 390, 337, 390, 838, 500,
    500, 613, 635, 550, 635, 615, 352, 635, 634, 278, 278, 579, 278, 974, 634, 612,
    635, 635, 411, 521, 392, 634, 592, 818, 592, 592, 525, 636, 337, 636, 838]
SANS_BOLD = [
    348, 456, 521, 838, 696, 1002, 872, 306, 457, 457, 523, 838, 380, 415, 380, 365,
    696, 696, 696, 696, 696, 696, 696, 696, 696, 696, 400, 400, 838, 838, 838, 580,
    1000, 774, 762, 734, 830, 683, 683, 821, 837, 372, 372, 775, 637, 995, 837, 850,
    733, 850, 770, 720, 682, 812, 774, 1103, 771, 724, 725, 457, 365, 457, 838, 500,
    500, 675, 716, 593, 716, 678, 435, 716, 712, 343, 343, 665, 343, 1042, 712, 687,
    716, 716, 493, 595, 478, 712, 652, 924, 645, 652, 582, 712, 365, 712, 838]


class SourceError(Exception):
    """Bad source: the message names the file and the place in it."""


# The same beyond ASCII, for the characters the texts use: the minus sign.
SANS_MORE = {"\u2212": 838}
SANS_BOLD_MORE = {"\u2212": 838}


def text_width(text, size, bold):
    table, more = (SANS_BOLD, SANS_BOLD_MORE) if bold else (SANS, SANS_MORE)
    width = 0
    for ch in text:
        code = ord(ch)
        if 32 <= code < 127:
            width += table[code - 32]
        else:
            width += more.get(ch, 700 if bold else 640)
    return width * size / 1000.0


def wrap(text, size, bold, width):
    """Breaks text at spaces into as few lines no wider than width as it can,
    two lines of even length rather than a long one and a short one."""
    words = text.split()
    if text_width(text, size, bold) <= width:
        return [text]
    best = None
    for cut in range(1, len(words)):
        lines = [" ".join(words[:cut]), " ".join(words[cut:])]
        widest = max(text_width(line, size, bold) for line in lines)
        if widest <= width and (best is None or widest < best[0]):
            best = (widest, lines)
    if best:
        return best[1]
    lines, line = [], ""
    for word in words:
        trial = word if not line else line + " " + word
        if line and text_width(trial, size, bold) > width:
            lines.append(line)
            line = word
        else:
            line = trial
    return lines + [line]


def number(value):
    """Rounds to hundredths and drops a whole number's fraction."""
    value = round(float(value), 2)
    return int(value) if value == int(value) else value


def tidy(node):
    if isinstance(node, bool) or node is None or isinstance(node, str):
        return node
    if isinstance(node, (int, float)):
        return number(node)
    if isinstance(node, list):
        return [tidy(v) for v in node]
    return {k: tidy(v) for k, v in node.items()}


def placed(x, y, scale=1.0, rotate=0.0, flip=False):
    """The transform that puts a drawing at (x, y), scaled, turned (degrees)."""
    r = math.radians(rotate)
    sx = -scale if flip else scale
    return [sx * math.cos(r), sx * math.sin(r), -scale * math.sin(r), scale * math.cos(r), x, y]


def txt(text, x, y, size, color=INK, bold=True, align="center"):
    return {"text": text, "at": [x, y],
            "style": {"size": size, "bold": bold, "color": color, "align": align}}


def shadowed(text, x, y, size, color, shadow="#00000033", offset=3, align="center"):
    return [txt(text, x + offset, y + offset, size, shadow, align=align),
            txt(text, x, y, size, color, align=align)]


class Builder:
    def __init__(self, source_dir, sounds_dir, out_path):
        self.source_dir = source_dir
        self.sounds_dir = sounds_dir
        self.out_path = out_path
        self.pictures = {}
        self.placements = []
        self.drawings = {}
        self.used_drawings = set()
        self.reach_cache = {}

    # ----- reading the source -------------------------------------------------

    def read(self, name):
        path = os.path.join(self.source_dir, name)
        try:
            with open(path, encoding="utf-8") as f:
                return json.load(f)
        except FileNotFoundError:
            raise SourceError(f"{path}: missing")
        except json.JSONDecodeError as e:
            raise SourceError(f"{path}: line {e.lineno}, column {e.colno}: {e.msg}")

    def fail(self, where, what):
        raise SourceError(f"{where}: {what}")

    def check_layouts(self, layouts):
        def is_number(v):
            return isinstance(v, (int, float)) and not isinstance(v, bool)

        def box(value, where):
            if not (isinstance(value, list) and len(value) == 4 and all(map(is_number, value))
                    and value[2] > 0 and value[3] > 0):
                self.fail(where, "must be [x, y, w, h] with w, h > 0")

        if not isinstance(layouts, dict):
            self.fail("layouts.json", "expected an object")
        ball = layouts.get("ball")
        if not (isinstance(ball, dict) and all(is_number(ball.get(k)) for k in
                                               ("x", "y", "radius")) and ball["radius"] > 0):
            self.fail("layouts.json: ball", 'must be {"x": .., "y": .., "radius": ..}')
        targets = layouts.get("targets")
        if not isinstance(targets, dict):
            self.fail("layouts.json: targets", 'must hold "yes" and "no"')
        for side in ("yes", "no"):
            box(targets.get(side), f"layouts.json: targets: {side}")
        templates = layouts.get("templates")
        if not isinstance(templates, dict) or not templates:
            self.fail("layouts.json: templates", "expected an object of templates")
        for name, template in templates.items():
            if not isinstance(template, dict):
                self.fail(f'layouts.json: template "{name}"', "expected an object")
            for kotak in ("kotak1", "kotak2"):
                where = f'layouts.json: template "{name}": {kotak}'
                box(template.get(kotak), where)
                x, _, w, _ = template[kotak]
                if x < PLANK_MARGIN or x + w > STAGE_W - PLANK_MARGIN:
                    self.fail(where, f"must keep {PLANK_MARGIN} clear of the stage's sides "
                              f"(x from {PLANK_MARGIN} to {STAGE_W - PLANK_MARGIN})")

    # ----- shapes from the source --------------------------------------------

    def expand(self, shapes, where):
        """Copies source shapes into movie shapes: a `use` of a drawing may
        carry "at", "scale", "rotate" and "flip" instead of a transform."""
        if not isinstance(shapes, list):
            self.fail(where, "expected a list of shapes")
        out = []
        for i, shape in enumerate(shapes):
            at = f"{where}[{i}]"
            if not isinstance(shape, dict):
                self.fail(at, "expected a shape object")
            shape = dict(shape)
            if "use" in shape:
                name = shape["use"]
                if name not in self.drawings:
                    self.fail(at, f'no drawing named "{name}" in drawings.json')
                self.used_drawings.add(name)
                shape["use"] = "d_" + name
            if "group" in shape:
                shape["group"] = self.expand(shape["group"], at + ".group")
            if any(k in shape for k in ("at", "scale", "rotate", "flip")) and "text" not in shape:
                if "transform" in shape:
                    self.fail(at, 'give either "transform" or "at"/"scale"/"rotate"/"flip"')
                position = shape.pop("at", [0, 0])
                if not (isinstance(position, list) and len(position) == 2):
                    self.fail(at, '"at" must be [x, y]')
                x, y = position
                shape["transform"] = placed(x, y, shape.pop("scale", 1), shape.pop("rotate", 0),
                                            shape.pop("flip", False))
            out.append(shape)
        return out

    def load_drawings(self):
        drawings = self.read("drawings.json")
        if not isinstance(drawings, dict):
            self.fail("drawings.json", "expected an object of drawings")
        self.drawings = {k: v for k, v in drawings.items() if not k.startswith("//")}
        self.drawing_shapes = {}
        for name in sorted(self.drawings):
            self.drawing_shapes[name] = self.expand(self.drawings[name], f"drawings.json: {name}")

    def add_used_drawings(self):
        # Only drawings some picture reaches go into the movie.
        pending = sorted(self.used_drawings)
        seen = set()
        while pending:
            name = pending.pop()
            if name in seen:
                continue
            seen.add(name)
            self.pictures["d_" + name] = self.drawing_shapes[name]
            for ref in uses(self.drawing_shapes[name]):
                pending.append(ref[2:])

    # ----- placements ---------------------------------------------------------

    def place(self, kind, frames, depth, x, y, bounds, **extra):
        p = {"kind": kind, "frames": list(frames), "depth": depth, "x": x, "y": y,
             "bounds": list(bounds)}
        p.update(extra)
        self.placements.append(p)
        return p

    def picture(self, pid, shapes):
        self.pictures[pid] = shapes
        return pid

    # ----- the screens --------------------------------------------------------

    def build_shared_pictures(self):
        self.picture("blank", [])
        hills = [{"path": hill_path(hill_points(BACK_HILL), STAGE_H), "fill": GRASS_EDGE},
                 {"path": hill_path(hill_points(FRONT_HILL), STAGE_H), "fill": GRASS}]
        self.picture("sky_plain", [{"rect": [0, 0, STAGE_W, STAGE_H], "fill": SKY}] + hills)
        self.picture("sky_bg", [{"rect": [0, 0, STAGE_W, STAGE_H], "fill": SKY},
                                {"use": "clouds"}] + hills)
        # What lies past the stage's edges on a screen of another shape: the
        # same sky, and the same hills rolling on, drawn only beyond the stage.
        far = SCENERY_REACH
        self.picture("scenery", [
            {"rect": [-far, -far, STAGE_W + 2 * far, STAGE_H + 2 * far], "fill": SKY},
            {"path": hill_path(hill_points(BACK_HILL, far), STAGE_H + far), "fill": GRASS_EDGE},
            {"path": hill_path(hill_points(FRONT_HILL, far), STAGE_H + far), "fill": GRASS},
        ])
        # Flowers and tufts on the menu's grass, beside the buttons, down to
        # the stage's bottom edge, where the grass goes on into the bar.
        tuft = {"path": "M -9 0 Q -8 -9 -4 -15 Q -3 -6 -1 0 Q 1 -10 5 -14 Q 4 -5 9 0 Z",
                "fill": "#8cc771"}
        meadow = []
        for x, y, k in ((34, 716, 1.0), (128, 786, 0.8), (452, 728, 1.1), (356, 792, 0.9),
                        (62, 790, 1.2), (418, 774, 0.8)):
            meadow.append({"group": [tuft], "transform": placed(x, y, k)})
        for x, y, petal, k in ((70, 742, "#ffffff", 1.0), (104, 716, "#ff9ec4", 0.8),
                               (30, 772, "#ffd23f", 0.9), (410, 744, "#ffffff", 0.9),
                               (446, 782, "#ff9ec4", 1.0), (386, 716, "#ffd23f", 0.8)):
            flower = [{"line": [0, 0, 0, 14], "stroke": "#6fae55", "width": 2}]
            for i in range(5):
                a = math.radians(72 * i - 90)
                flower.append({"circle": [6 * math.cos(a), 6 * math.sin(a), 5], "fill": petal})
            flower.append({"circle": [0, 0, 3.5], "fill": "#f4a300"})
            meadow.append({"group": flower, "transform": placed(x, y, k)})
        self.picture("meadow", meadow)
        cloud = [(0, 0, 26), (30, -10, 32), (62, 2, 24)]
        self.picture("clouds", [
            {"circle": [x + dx, y + dy, r * k], "fill": "#ffffff"}
            # The left one clear of the title's "K", both below the banner's band.
            for (x, y, k) in ((38, 96, 0.85), (340, 116, 0.8))
            for (dx, dy, r) in ((c[0] * k, c[1] * k, c[2]) for c in cloud)
        ])
        self.picture("ball_rest", [
            {"ellipse": [2, 26, 24, 6], "fill": "#00000022"},
            {"circle": [0, 0, 28], "fill": BALL, "stroke": BALL_DARK, "width": 3},
            {"path": "M -20 -6 Q 0 8 20 -6", "stroke": "#ffffff", "width": 4},
            {"path": "M -6 -26 Q 6 0 -6 26", "stroke": "#ffffffaa", "width": 3},
            {"ellipse": [-10, -12, 7, 5], "fill": "#ffffffcc"},
        ])
        self.picture("ball_drag", [
            {"circle": [0, 0, 31], "fill": "#ffffff66"},
            {"circle": [0, 0, 28], "fill": "#ffb347", "stroke": BALL_DARK, "width": 3},
            {"path": "M -20 -6 Q 0 8 20 -6", "stroke": "#ffffff", "width": 4},
            {"path": "M -6 -26 Q 6 0 -6 26", "stroke": "#ffffffaa", "width": 3},
            {"ellipse": [-10, -12, 7, 5], "fill": "#ffffffcc"},
        ])

    def button_picture(self, pid, w, h, label, fill, dark, size):
        return self.picture(pid, [
            {"rect": [-w / 2, -h / 2 + 5, w, h], "r": h / 2, "fill": dark},
            {"rect": [-w / 2, -h / 2, w, h], "r": h / 2, "fill": fill},
            {"rect": [-w / 2 + 10, -h / 2 + 6, w - 20, h * 0.32], "r": h * 0.16,
             "fill": "#ffffff33"},
            txt(label, 0, size * 0.36, size, "#ffffff"),
        ])

    def title_shapes(self, cx, baseline, size):
        letters = [("K", "#ff6b4a"), ("U", "#ffb400"), ("I", "#2fa866"), ("S", "#3a86ff")]
        total = sum(text_width(ch, size, True) for ch, _ in letters)
        x = cx - total / 2
        shapes = []
        for ch, color in letters:
            shapes.append(txt(ch, x + 5, baseline + 6, size, "#24324a55", align="left"))
            shapes.append(txt(ch, x, baseline, size, color, align="left"))
            x += text_width(ch, size, True)
        return shapes

    def build_menu_pictures(self):
        self.button_picture("btn_main", 240, 80, "MAIN", YES_GREEN, YES_DARK, 40)
        self.button_picture("btn_exit", 200, 64, "KELUAR", "#6c7a96", "#4a5670", 30)
        # Dotted arrows from the ball to the two targets: drag it there.
        hint = []
        for direction in (-1, 1):
            for i in range(3):
                hint.append({"circle": [direction * (38 + 9 * i), 0, 3], "fill": INK})
            tip = direction * 72
            hint.append({"polygon": [tip, 0, tip - direction * 10, -7, tip - direction * 10, 7],
                         "fill": INK})
        self.picture("drag_hint", hint)
        self.picture("menu_hint", [
            {"rect": [-200, -34, 400, 68], "r": 18, "fill": "#ffffffcc"},
            txt("Seret bola ke YA atau TIDAK", 0, -6, 20, INK, bold=False),
            txt("sebelum waktunya habis!", 0, 20, 20, INK, bold=False),
        ])

    def build_loading_and_intro(self):
        self.place("clip", [LOADING_FRAME, INTRO_LAST], DEPTH_BACKGROUND, 0, 0,
                   [0, 0, STAGE_W, STAGE_H], pictures=["sky_bg"])
        self.place("clip", [LOADING_FRAME, LOADING_FRAME], 5, 240, 330, [-60, -60, 120, 120],
                   pictures=["ball_rest"],
                   tweens=[])
        # "Memuat..." with the percentage right under it on one card.
        self.picture("loading_caption", [
            {"rect": [-110, -40, 220, 112], "r": 28, "fill": "#ffffffd9"},
            txt("Memuat...", 0, 0, 26, "#5b6b82", bold=False)])
        self.place("clip", [LOADING_FRAME, LOADING_FRAME], 5, 240, 450, [-110, -40, 220, 112],
                   pictures=["loading_caption"])
        self.place("text", [LOADING_FRAME, LOADING_FRAME], 6, 240, 488, [-90, -28, 180, 56],
                   name="loader_txt", text="0%",
                   style={"size": 40, "bold": True, "color": INK, "align": "center"})

        # The intro: the title drops in, the ball rolls in and bounces, the
        # two targets and the menu's buttons pop up, ending on the menu's look.
        first, last = INTRO_FIRST, INTRO_LAST
        self.place("clip", [first, last], 1, 0, 0, [0, 690, STAGE_W, 110], pictures=["meadow"],
                   tweens=appear(first, 56, 70, {"alpha": 0}))
        self.picture("title", self.title_shapes(0, 0, 120))
        self.place("clip", [first, last], 5, 240, 230, [-170, -100, 340, 120],
                   pictures=["title"],
                   tweens=[{"frames": [first, 22], "ease": "out", "from": {"y": -80},
                            "to": {"y": 250}},
                           {"frames": [22, 30], "ease": "inout", "from": {"y": 250},
                            "to": {"y": 230}}])
        self.picture("subtitle", [txt("Ya atau Tidak?", 0, 0, 34, INK)])
        self.place("clip", [first, last], 5, 240, 300, [-150, -30, 300, 40],
                   pictures=["subtitle"], tweens=appear(first, 26, 40, {"alpha": 0}))
        demo = MENU_DEMO_Y
        self.place("clip", [first, last], 6, 240, demo, [-32, -32, 64, 64],
                   pictures=["ball_rest"],
                   tweens=[{"frames": [first, 14],
                            "from": {"x": -60, "y": demo - 100, "rotation": -540},
                            "to": {"x": -60, "y": demo - 100, "rotation": -540}},
                           {"frames": [14, 46], "ease": "out",
                            "from": {"x": -60, "rotation": -540}, "to": {"x": 240, "rotation": 0}},
                           {"frames": [14, 30], "ease": "out", "from": {"y": demo - 100},
                            "to": {"y": demo}},
                           {"frames": [30, 38], "ease": "out", "from": {"y": demo},
                            "to": {"y": demo - 30}},
                           {"frames": [38, 46], "ease": "in", "from": {"y": demo - 30},
                            "to": {"y": demo}}])
        for i, (pid, x) in enumerate((("badge_yes", 110), ("badge_no", 370))):
            start = 44 + 5 * i
            self.place("clip", [first, last], 5, x, demo, [-47, -28, 94, 56], pictures=[pid],
                       tweens=appear(first, start, start + 8, {"scale": 0, "alpha": 0}))
        self.place("clip", [first, last], 5, 240, demo, [-76, -8, 152, 16],
                   pictures=["drag_hint"], tweens=appear(first, 52, 60, {"alpha": 0}))
        self.place("clip", [first, last], 5, 240, MENU_HINT_Y, [-200, -34, 400, 68],
                   pictures=["menu_hint"], tweens=appear(first, 56, 64, {"alpha": 0}))
        self.place("clip", [first, last], 10, 240, MENU_MAIN_Y, [-120, -40, 240, 85],
                   pictures=["btn_main"], tweens=appear(first, 60, 68, {"scale": 0, "alpha": 0}))
        self.place("clip", [first, last], 10, 240, MENU_EXIT_Y, [-100, -32, 200, 69],
                   pictures=["btn_exit"], tweens=appear(first, 64, 72, {"scale": 0, "alpha": 0}))

    def build_menu(self):
        f = [MENU_FRAME, MENU_FRAME]
        self.place("clip", f, DEPTH_BACKGROUND, 0, 0, [0, 0, STAGE_W, STAGE_H],
                   pictures=["sky_bg"])
        self.place("clip", f, 1, 0, 0, [0, 690, STAGE_W, 110], pictures=["meadow"])
        self.place("clip", f, 5, 240, 230, [-170, -100, 340, 120], pictures=["title"])
        self.place("clip", f, 5, 240, 300, [-150, -30, 300, 40], pictures=["subtitle"])
        self.place("clip", f, 6, 240, MENU_DEMO_Y, [-32, -32, 64, 64], pictures=["ball_rest"])
        for pid, x in (("badge_yes", 110), ("badge_no", 370)):
            self.place("clip", f, 5, x, MENU_DEMO_Y, [-47, -28, 94, 56], pictures=[pid])
        self.place("clip", f, 5, 240, MENU_DEMO_Y, [-76, -8, 152, 16], pictures=["drag_hint"])
        self.place("clip", f, 5, 240, MENU_HINT_Y, [-200, -34, 400, 68], pictures=["menu_hint"])
        self.place("button", f, 10, 240, MENU_MAIN_Y, [-120, -40, 240, 85], name="btn_play",
                   pictures=["btn_main"])
        self.place("button", f, 10, 240, MENU_EXIT_Y, [-100, -32, 200, 69], name="btn_keluar",
                   pictures=["btn_exit"])
        # The banner strip belongs at the top, where the ad layer draws it.
        self.place("clip", f, 8, 0, 0, [0, 0, 320, 50], name="iklan2", pictures=["blank"],
                   **{"class": "iklan2"})

    def target_pictures(self, layouts):
        for side, label, fill, dark in (("yes", "YA", YES_GREEN, YES_DARK),
                                        ("no", "TIDAK", NO_RED, NO_DARK)):
            w, h = layouts["targets"][side][2:]
            size = 34 if len(label) < 4 else 30
            body = [
                {"rect": [0, 6, w, h - 6], "r": 22, "fill": dark},
                {"rect": [0, 0, w, h - 6], "r": 22, "fill": fill},
                {"rect": [10, 8, w - 20, (h - 6) * 0.3], "r": 12, "fill": "#ffffff30"},
                txt(label, w / 2, (h - 6) / 2 + size * 0.36, size, "#ffffff"),
            ]
            self.picture("target_" + side, body)
            hit = [
                {"rect": [-6, -6, w + 12, h + 6], "r": 26, "fill": GOLD},
                {"rect": [0, 0, w, h - 6], "r": 22, "fill": dark},
                {"rect": [10, 8, w - 20, (h - 6) * 0.3], "r": 12, "fill": "#ffffff30"},
                txt(label, w / 2, (h - 6) / 2 + size * 0.36, size, GOLD),
            ]
            self.picture("target_" + side + "_hit", hit)
            # Small badges for the intro and the menu.
            k = 0.62
            self.picture("badge_" + side, [
                {"group": body, "transform": [k, 0, 0, k, -k * w / 2, -k * h / 2]}])

    def obstacle_picture(self, w, h):
        pid = f"kotak_{number(w)}x{number(h)}"
        if pid in self.pictures:
            return pid
        shapes = [
            {"rect": [2, 4, w, h], "r": 6, "fill": "#00000030"},
            {"rect": [0, 0, w, h], "r": 6, "fill": WOOD, "stroke": WOOD_DARK, "width": 3},
        ]
        if w >= h:
            for i in range(1, int(w // 50) + 1):
                x = w * i / (int(w // 50) + 1)
                shapes.append({"line": [x, 4, x, h - 4], "stroke": WOOD_DARK, "width": 2})
            shapes.append({"line": [8, h / 2, w - 8, h / 2], "stroke": "#e0a96a", "width": 2})
        else:
            for i in range(1, int(h // 50) + 1):
                y = h * i / (int(h // 50) + 1)
                shapes.append({"line": [4, y, w - 4, y], "stroke": WOOD_DARK, "width": 2})
            shapes.append({"line": [w / 2, 8, w / 2, h - 8], "stroke": "#e0a96a", "width": 2})
        for cx, cy in ((7, 7), (w - 7, 7), (7, h - 7), (w - 7, h - 7)):
            shapes.append({"circle": [cx, cy, 2.5], "fill": WOOD_DARK})
        return self.picture(pid, shapes)

    def build_quiz_screen(self):
        f = [QUIZ_FIRST, QUIZ_LAST]
        self.picture("quiz_bg", [
            {"use": "sky_plain"},
            # Score and countdown bar.
            {"rect": [12, 65, 200, 50], "r": 25, "fill": "#ffffffd9"},
            txt("Skor", 32, 98, 22, "#5b6b82", bold=False, align="left"),
            # Question card: text above, picture below.
            {"rect": [14, 126, 452, 282], "r": 22, "fill": "#24324a22"},
            {"rect": [10, 120, 452, 282], "r": 22, "fill": "#ffffff"},
            {"line": [30, 208, 442, 208], "stroke": "#e4e9f0", "width": 2},
        ])
        self.place("clip", f, DEPTH_BACKGROUND, 0, 0, [0, 0, STAGE_W, STAGE_H],
                   pictures=["quiz_bg"])
        self.place("text", f, DEPTH_HUD, 92, 65, [0, 0, 126, 50], name="text_skor", text="0",
                   style={"size": 28, "bold": True, "color": INK, "align": "left"})

    def build_overlay(self):
        f = [QUIZ_FIRST, QUIZ_LAST]
        self.picture("gameover_panel", [
            # The shade over the game reaches over the bars to the screen's edges.
            {"rect": [0, 0, STAGE_W, STAGE_H], "fill": "#1a2436b0", "bleed": True},
            {"rect": [46, 176, 388, 470], "r": 30, "fill": "#00000040"},
            {"rect": [40, 168, 400, 470], "r": 30, "fill": CREAM},
            {"rect": [40, 168, 400, 76], "r": 30, "fill": NO_RED},
            {"rect": [40, 214, 400, 30], "fill": NO_RED},
            txt("PERMAINAN SELESAI", 240, 216, 28, "#ffffff"),
            txt("Skor", 240, 300, 24, "#5b6b82", bold=False),
            {"rect": [110, 312, 260, 70], "r": 18, "fill": "#ffffff"},
            txt("Terbaik", 240, 420, 24, "#5b6b82", bold=False),
            {"rect": [110, 432, 260, 70], "r": 18, "fill": "#fff3c4"},
            {"polygon": star_points(168, 412, 12, 5), "fill": GOLD, "stroke": "#d9a400",
             "width": 2},
            {"polygon": star_points(312, 412, 12, 5), "fill": GOLD, "stroke": "#d9a400",
             "width": 2},
        ])
        self.place("clip", f, DEPTH_OVERLAY, 0, 0, [0, 0, STAGE_W, STAGE_H], name="mc_gameover",
                   pictures=["gameover_panel"])
        style = {"size": 44, "bold": True, "color": INK, "align": "center"}
        self.place("text", f, DEPTH_OVERLAY + 1, 240, 347, [-130, -35, 260, 70],
                   name="mc_skorakhir", text="0", style=style)
        self.place("text", f, DEPTH_OVERLAY + 2, 240, 467, [-130, -35, 260, 70], name="mc_best",
                   text="0", style=style)
        self.button_picture("btn_menu_big", 220, 70, "MENU", "#3a86ff", "#2359b8", 32)
        self.place("button", f, DEPTH_OVERLAY + 3, 240, 570, [-110, -35, 220, 75],
                   name="btn_menuakhir", pictures=["btn_menu_big"])

    def check_game_over(self, notes):
        if not isinstance(notes, dict):
            self.fail("game_over.json", "expected an object")
        for key in ("wrongAnswer", "timeOut", "newBest"):
            value = notes.get(key)
            if not isinstance(value, str) or not value.strip():
                self.fail(f"game_over.json: {key}", "must be a non-empty string")

    def build_overlay_notes(self, notes):
        """Why the game ended, on a tag where the panel's header meets its body
        (one of the two shows), and a new best, on a gold ribbon over the best
        score's heading; the game shows each when it applies."""
        f = [QUIZ_FIRST, QUIZ_LAST]
        tag_w, tag_h, tag_size = 220, 40, 24
        for key, name in (("wrongAnswer", "mc_salah"), ("timeOut", "mc_waktuhabis")):
            text = notes[key]
            if text_width(text, tag_size, True) > tag_w - 28:
                self.fail(f"game_over.json: {key}", f"{json.dumps(text)} is too long for the tag")
            pid = self.picture("note_" + name[3:], [
                {"rect": [-tag_w / 2 + 2, -tag_h / 2 + 4, tag_w, tag_h], "r": tag_h / 2,
                 "fill": "#00000030"},
                {"rect": [-tag_w / 2, -tag_h / 2, tag_w, tag_h], "r": tag_h / 2,
                 "fill": "#ffffff", "stroke": NO_RED, "width": 4},
                txt(text, 0, tag_size * 0.36, tag_size, NO_DARK),
            ])
            self.place("clip", f, DEPTH_OVERLAY + 1, 240, 244,
                       [-tag_w / 2 - 2, -tag_h / 2 - 2, tag_w + 6, tag_h + 8], name=name,
                       pictures=[pid])
        # The ribbon hides the heading "Terbaik" and its stars: the box under
        # it holds the new record.
        text, size, ribbon_w, ribbon_h = notes["newBest"], 22, 220, 38
        if text_width(text, size, True) > ribbon_w - 70:
            self.fail("game_over.json: newBest", f"{json.dumps(text)} is too long for the ribbon")
        tail = 16
        ribbon = [
            # Folded tails behind the band's ends.
            {"polygon": [-ribbon_w / 2 + 6, -ribbon_h / 2 + 8, -ribbon_w / 2 - tail, -ribbon_h / 2 + 8,
                         -ribbon_w / 2 - tail + 9, 4, -ribbon_w / 2 - tail, ribbon_h / 2 + 6,
                         -ribbon_w / 2 + 6, ribbon_h / 2 + 6], "fill": "#d9a400"},
            {"polygon": [ribbon_w / 2 - 6, -ribbon_h / 2 + 8, ribbon_w / 2 + tail, -ribbon_h / 2 + 8,
                         ribbon_w / 2 + tail - 9, 4, ribbon_w / 2 + tail, ribbon_h / 2 + 6,
                         ribbon_w / 2 - 6, ribbon_h / 2 + 6], "fill": "#d9a400"},
            {"rect": [-ribbon_w / 2, -ribbon_h / 2, ribbon_w, ribbon_h], "r": 6, "fill": GOLD,
             "stroke": "#fff8ec", "width": 3},
            {"polygon": star_points(-ribbon_w / 2 + 22, 0, 10, 4.5), "fill": "#ffffff"},
            {"polygon": star_points(ribbon_w / 2 - 22, 0, 10, 4.5), "fill": "#ffffff"},
            txt(text, 0, size * 0.36, size, INK),
        ]
        pid = self.picture("note_rekorbaru", ribbon)
        self.place("clip", f, DEPTH_OVERLAY + 1, 240, 412,
                   [-ribbon_w / 2 - tail, -ribbon_h / 2 - 2, ribbon_w + 2 * tail, ribbon_h + 10],
                   name="mc_rekorbaru", pictures=[pid])

    def build_ball(self, layouts):
        ball = layouts["ball"]
        r = ball["radius"]
        self.place("clip", [QUIZ_FIRST, QUIZ_LAST], DEPTH_BALL, ball["x"], ball["y"],
                   [-r, -r, 2 * r, 2 * r], name="bola", pictures=["ball_rest"],
                   named={"satu": "ball_drag", "dua": "ball_rest"})

    def build_hud_pictures(self):
        self.button_picture("btn_menu_small", 110, 40, "MENU", "#3a86ff", "#2359b8", 20)
        self.picture("clock_face", [
            {"circle": [2, 3, 25], "fill": "#00000025"},
            {"rect": [-5, -33, 10, 7], "r": 3, "fill": NO_RED},
            {"circle": [0, 0, 25], "fill": "#ffffff", "stroke": NO_RED, "width": 5},
        ])
        rewards = ["Benar!", "Hebat!", "Tepat!", "Pintar!"]
        for word in rewards:
            self.picture("reward_" + word.strip("!").lower(), [
                {"polygon": star_points(0, 0, 120, 80, 12), "fill": "#ffe58a"},
                {"rect": [-140, -46, 280, 92], "r": 46, "fill": YES_GREEN,
                 "stroke": "#ffffff", "width": 6},
                txt(word, 0, 19, 52, "#ffffff"),
                {"polygon": star_points(-120, -52, 20, 9), "fill": GOLD},
                {"polygon": star_points(126, 44, 16, 7), "fill": GOLD},
            ])
        self.reward_ids = ["reward_" + w.strip("!").lower() for w in rewards]
        # Confetti: a fixed scatter (a small linear congruential sequence keeps
        # it the same from build to build).
        seed, pieces = 7, []
        colours = ["#ff6b4a", "#ffd23f", "#2fa866", "#3a86ff", "#ff7eb6", "#8e44ad"]
        for i in range(28):
            seed = (seed * 1103515245 + 12345) % 2147483648
            x = -210 + (seed >> 8) % 420
            seed = (seed * 1103515245 + 12345) % 2147483648
            y = -90 + (seed >> 8) % 180
            angle = (seed >> 4) % 180
            colour = colours[i % len(colours)]
            if i % 3 == 0:
                pieces.append({"circle": [x, y, 5], "fill": colour})
            else:
                pieces.append({"rect": [-7, -3.5, 14, 7], "fill": colour,
                               "transform": placed(x, y, 1, angle)})
        self.picture("confetti", pieces)

    def build_sound_button(self):
        # One button for the music and the sounds, from the menu through every
        # question: one object, so that the game's choice and its picture
        # carry from the menu into play and back. It sits in the top band
        # right of the banner's strip, clear of the quiz's row below it.
        speaker = [
            {"polygon": [-11, -5, -5, -5, 3, -12, 3, 12, -5, 5, -11, 5], "fill": INK},
        ]
        circle = {"circle": [0, 0, 19], "fill": "#ffffffd9", "stroke": "#24324a33", "width": 2}
        self.picture("sound_on", [circle, *speaker,
                                  {"path": "M 7 -6 Q 11 0 7 6", "stroke": INK, "width": 2.5},
                                  {"path": "M 10 -11 Q 17 0 10 11", "stroke": INK, "width": 2.5}])
        self.picture("sound_off", [circle, *speaker,
                                   {"line": [8, -6, 16, 6], "stroke": NO_RED, "width": 3},
                                   {"line": [16, -6, 8, 6], "stroke": NO_RED, "width": 3}])
        self.place("button", [MENU_FRAME, QUIZ_LAST], DEPTH_SOUND, SOUND_X, SOUND_Y,
                   [-22, -22, 44, 44], name="btn_suara", pictures=["sound_on"],
                   named={"on": "sound_on", "off": "sound_off"})

    # ----- the questions ------------------------------------------------------

    def build_questions(self, questions, layouts):
        if not isinstance(questions, list):
            self.fail("questions.json", "expected a list of questions")
        if len(questions) != QUESTION_COUNT:
            self.fail("questions.json", f"{len(questions)} questions, expected {QUESTION_COUNT}")
        templates = layouts["templates"]
        targets = layouts["targets"]
        for i, q in enumerate(questions):
            n = i + 1
            where = f"questions.json: question {n}"
            if not isinstance(q, dict):
                self.fail(where, "expected an object")
            for key in ("n", "text", "gloss", "answer", "layout", "picture"):
                if key not in q:
                    self.fail(where, f'"{key}" missing')
            if q["n"] != n:
                self.fail(where, f'"n" is {q["n"]}, expected {n} (questions go in order)')
            if q["answer"] not in ("yes", "no"):
                self.fail(where, f'"answer" must be "yes" or "no", not {json.dumps(q["answer"])}')
            if not isinstance(q["text"], str) or not q["text"].strip():
                self.fail(where, '"text" must be a non-empty string')
            if not isinstance(q.get("mirror", False), bool):
                self.fail(where, '"mirror" must be true or false')
            if q["layout"] not in templates:
                self.fail(where, f'"layout": no template named "{q["layout"]}" in layouts.json')

            first = 66 + 15 * n
            last = 80 + 15 * n
            span = [first, last]
            label = f"{n}a"
            size, lines = self.question_lines(q, where)
            self.place("text", span, DEPTH_QUESTION, 20, 126, [0, 0, 440, 80],
                       text="\n".join(lines),
                       style={"size": size, "bold": True, "color": INK, "align": "center",
                              "lineHeight": 1.15})
            pid = self.picture(f"q{n}", self.expand(q["picture"], where + ": picture"))
            self.place("clip", span, DEPTH_QUESTION, 20, 212, [0, 0, 440, 190], pictures=[pid])

            # Obstacles, mirrored left to right on request.
            template = templates[q["layout"]]
            obstacles = []
            for name in ("kotak1", "kotak2"):
                x, y, w, h = template[name]
                if q.get("mirror", False):
                    x = STAGE_W - x - w
                obstacles.append((x, y, w, h))
                self.place("clip", span, DEPTH_OBSTACLE, x, y, [0, 0, w, h], name=name,
                           pictures=[self.obstacle_picture(w, h)])
            for side, other in (("yes", "no"), ("no", "yes")):
                x, y, w, h = targets[side]
                if not self.reachable(layouts["ball"], (x + w / 2, y + h / 2),
                                      obstacles + [tuple(targets[other])]):
                    self.fail(where, f'layout "{q["layout"]}"' +
                              (" mirrored" if q.get("mirror") else "") +
                              f": mc_{side} cannot be reached from the ball's start")
                self.place("clip", span, DEPTH_TARGET, x, y, [0, 0, w, h], name="mc_" + side,
                           pictures=["target_" + side], named={side: f"target_{side}_hit"})
            # One row under the banner's band: the score, the stopwatch, the
            # menu button, each well clear of the next (the band is the
            # banner's alone).
            self.place("button", span, DEPTH_HUD, HUD_MENU_X, HUD_Y, [-55, -20, 110, 45],
                       name="btn_menu" + label, pictures=["btn_menu_small"])
            self.place("text", span, DEPTH_HUD, HUD_CLOCK_X, HUD_Y, [-25, -25, 50, 50],
                       name="text_waktutimer" + label, text="5", pictures=["clock_face"],
                       style={"size": 30, "bold": True, "color": NO_RED, "align": "center"})
            # The reward: from the frame after the transition label to the end.
            reward_first = first + TRANSITION_OFFSET + 1
            self.place("clip", [reward_first, last], DEPTH_REWARD - 1, 240, 200,
                       [-210, -90, 420, 180], pictures=["confetti"],
                       tweens=[{"frames": [reward_first, last], "from": {"y": 190},
                                "to": {"y": 330}},
                               {"frames": [last - 4, last], "from": {"alpha": 1},
                                "to": {"alpha": 0}}])
            self.place("clip", [reward_first, last], DEPTH_REWARD, 240, 300,
                       [-140, -120, 280, 240], pictures=[self.reward_ids[(n - 1) % 4]],
                       tweens=[{"frames": [reward_first, reward_first + 5], "ease": "out",
                                "from": {"scale": 0.2, "alpha": 0},
                                "to": {"scale": 1, "alpha": 1}},
                               {"frames": [reward_first, last], "from": {"rotation": -6},
                                "to": {"rotation": 4}}])

    def question_lines(self, q, where):
        """The question's text as the card shows it: the size and the lines.
        The source may give the lines itself, to break between phrases where
        an even split would cut one; else a text that fits one line at 26
        takes one, and a longer one is split evenly at 28 (smaller if need be)."""
        text, width = q["text"], QUESTION_TEXT_WIDTH
        if "lines" in q:
            lines = q["lines"]
            if not (isinstance(lines, list) and 1 <= len(lines) <= 2 and
                    all(isinstance(line, str) and line.strip() for line in lines)):
                self.fail(where, '"lines" must be a list of one or two non-empty strings')
            if " ".join(lines) != text:
                self.fail(where, '"lines" joined with spaces must give "text" exactly')
            size = 28
            while any(text_width(line, size, True) > width for line in lines):
                size -= 2
                if size < 20:
                    self.fail(where, '"lines": a line is too long for the card')
            return size, lines
        size = 28
        if text_width(text, size, True) > width and text_width(text, 26, True) <= width:
            return 26, [text]
        lines = wrap(text, size, True, width)
        while len(lines) > 2:
            size -= 2
            lines = wrap(text, size, True, width)
        return size, lines

    def reachable(self, ball, goal, blocks):
        # Questions share a dozen layouts; each is searched once.
        key = (json.dumps(ball, sort_keys=True), tuple(goal), tuple(map(tuple, blocks)))
        if key not in self.reach_cache:
            self.reach_cache[key] = reachable(ball, goal, blocks)
        return self.reach_cache[key]

    # ----- sounds -------------------------------------------------------------

    def build_sounds(self):
        """The sound assets, as artwork/sounds/sounds.json lists them: its
        files are relative to the sounds folder's parent, where the movie is."""
        movie_dir = os.path.dirname(os.path.abspath(self.sounds_dir))
        path = os.path.join(self.sounds_dir, "sounds.json")
        try:
            with open(path, encoding="utf-8") as f:
                sounds = json.load(f)
        except FileNotFoundError:
            raise SourceError(f"{path}: missing")
        except json.JSONDecodeError as e:
            raise SourceError(f"{path}: line {e.lineno}, column {e.colno}: {e.msg}")
        if not isinstance(sounds, list):
            self.fail(path, "expected a list of sounds")
        out = []
        for i, s in enumerate(sounds):
            where = f"{path}: [{i}]"
            if not isinstance(s, dict):
                self.fail(where, "expected an object")
            for key in ("name", "file", "durationMs"):
                if key not in s:
                    self.fail(where, f'"{key}" missing')
            if not os.path.exists(os.path.join(movie_dir, s["file"])):
                self.fail(where, f'{s["file"]}: no such file in {movie_dir}')
            out.append({"name": s["name"], "file": s["file"], "durationMs": s["durationMs"]})
        return sorted(out, key=lambda s: s["name"])

    # ----- all of it ----------------------------------------------------------

    def build(self):
        questions = self.read("questions.json")
        layouts = self.read("layouts.json")
        self.check_layouts(layouts)
        notes = self.read("game_over.json")
        self.check_game_over(notes)
        self.load_drawings()
        self.build_shared_pictures()
        self.target_pictures(layouts)
        self.build_hud_pictures()
        self.build_menu_pictures()
        self.build_loading_and_intro()
        self.build_menu()
        self.build_quiz_screen()
        self.build_ball(layouts)
        self.build_questions(questions, layouts)
        self.build_overlay()
        self.build_overlay_notes(notes)
        self.build_sound_button()
        self.add_used_drawings()
        sounds = self.build_sounds()

        labels = [{"name": "depan", "frame": MENU_FRAME, "section": "menu"}]
        for n in range(1, QUESTION_COUNT + 1):
            labels.append({"name": f"{n}a", "frame": 66 + 15 * n, "section": "kuis"})
            labels.append({"name": f"j{n}a", "frame": 66 + 15 * n + TRANSITION_OFFSET,
                           "section": "kuis"})
        self.placements.sort(key=lambda p: (p["frames"][0], p["depth"]))
        movie = {
            "format": "kuis-movie",
            "version": 1,
            "stage": {"width": STAGE_W, "height": STAGE_H, "frameRate": FRAME_RATE,
                      "frameCount": FRAME_COUNT, "background": SKY,
                      "backdrop": {"above": SKY, "below": GRASS, "horizon": HORIZON,
                                   "picture": "scenery"}},
            "sections": [{"name": "menu", "first": MENU_FRAME, "last": 80},
                         {"name": "kuis", "first": QUIZ_FIRST, "last": QUIZ_LAST}],
            "labels": labels,
            "sounds": sounds,
            "classes": [
                {"name": "iklan2", "pictures": ["blank"], "bounds": [0, 0, 320, 50]},
                {"name": "iklan3", "pictures": ["blank"], "bounds": [0, 0, 1, 1]},
            ],
            "pictures": {k: self.pictures[k] for k in sorted(self.pictures)},
            "placements": self.placements,
        }
        return tidy(movie)


def hill_path(points, bottom):
    """A hill's outline through control points (x, y) in order of x, closed
    along y = bottom: a chain of quadratic curves, each from the middle of
    two neighbouring points to the middle of the next two, so that the chain
    has no corner and any run of its points meets the next run smoothly."""
    def mid(p, q):
        return f"{number((p[0] + q[0]) / 2)} {number((p[1] + q[1]) / 2)}"
    parts = ["M " + mid(points[0], points[1])]
    for i in range(1, len(points) - 1):
        parts.append(f"Q {number(points[i][0])} {number(points[i][1])} "
                     + mid(points[i], points[i + 1]))
    left = (points[0][0] + points[1][0]) / 2
    right = (points[-2][0] + points[-1][0]) / 2
    parts.append(f"L {number(right)} {number(bottom)} L {number(left)} {number(bottom)} Z")
    return " ".join(parts)


def hill_points(hill, reach=0):
    """The hill's control points: the stage's four (its outline meets the
    stage's sides at the middles of the outer two), and with reach, those
    further out on both sides to past reach beyond the stage's sides."""
    stage = hill["stage"]
    if not reach:
        return stage
    left = [p for p in hill["left"] if p[0] >= -reach - 240]
    right = [p for p in hill["right"] if p[0] <= STAGE_W + reach + 240]
    return list(reversed(left)) + stage + right


def reachable(ball, goal, blocks, clearance=12, step=4):
    """Whether the ball's centre can travel from its start to goal with its box,
    grown by clearance, never meeting a block and staying on the stage."""
    r = ball["radius"]

    def free(x, y):
        if x - r < 0 or y - r < 0 or x + r > STAGE_W or y + r > STAGE_H:
            return False
        g = (x - r - clearance, y - r - clearance, 2 * (r + clearance))
        return not any(g[0] < b[0] + b[2] and b[0] < g[0] + g[2] and
                       g[1] < b[1] + b[3] and b[1] < g[1] + g[2] for b in blocks)

    start = (ball["x"], ball["y"])
    if not free(*start) or not free(*goal):
        return False
    seen, frontier = {start}, [start]
    while frontier:
        nxt = []
        for x, y in frontier:
            if abs(x - goal[0]) <= step and abs(y - goal[1]) <= step:
                return True
            for dx, dy in ((step, 0), (-step, 0), (0, step), (0, -step)):
                cell = (x + dx, y + dy)
                if cell not in seen and free(*cell):
                    seen.add(cell)
                    nxt.append(cell)
        frontier = nxt
    return False


def uses(shapes):
    for s in shapes:
        if "use" in s:
            yield s["use"]
        if "group" in s:
            yield from uses(s["group"])


def appear(first, start, end, hidden, shown=None):
    """Tweens that hold a look from the placement's first frame and then ease
    it, between start and end, to its own look (or to shown)."""
    shown = shown or {k: 1 for k in hidden}
    return [{"frames": [first, start], "from": hidden, "to": hidden},
            {"frames": [start, end], "ease": "out", "from": hidden, "to": shown}]


def star_points(cx, cy, outer, inner, points=5):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.pi * i / points - math.pi / 2
        pts += [cx + r * math.cos(a), cy + r * math.sin(a)]
    return pts


def dump(movie):
    """One line per label, picture and placement, so that diffs stay readable."""
    def one(v):
        return json.dumps(v, ensure_ascii=False, sort_keys=True, separators=(",", ":"))

    parts = []
    for key, value in movie.items():
        if isinstance(value, list) and value and isinstance(value[0], dict):
            body = ",\n".join("    " + one(v) for v in value)
            parts.append(f'  {json.dumps(key)}: [\n{body}\n  ]')
        elif key == "pictures":
            body = ",\n".join(f"    {json.dumps(k)}: {one(v)}" for k, v in value.items())
            parts.append(f'  "pictures": {{\n{body}\n  }}')
        else:
            parts.append(f"  {json.dumps(key)}: {one(value)}")
    return "{\n" + ",\n".join(parts) + "\n}\n"


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description="Build the game's movie from its source.")
    parser.add_argument("--source", default=os.path.join(root, "artwork", "source"))
    parser.add_argument("--sounds", default=os.path.join(root, "artwork", "sounds"))
    parser.add_argument("--out", default=os.path.join(root, "artwork", "kuis.json"))
    args = parser.parse_args(argv)
    try:
        movie = Builder(args.source, args.sounds, args.out).build()
    except SourceError as e:
        print(f"build_movie: {e}", file=sys.stderr)
        return 1
    except (KeyError, TypeError, ValueError, AttributeError) as e:
        print(f"build_movie: {args.source}: malformed source ({type(e).__name__}: {e})",
              file=sys.stderr)
        return 1
    text = dump(movie)
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
