"""The "turn your phone" screen: a one-frame movie of a landscape stage in the
game's own look (its sky, clouds and hills, the loading screen's card, its
ink and type), which assemble_site.py has kuis-shot draw as SVG for the page
to show while a phone is held sideways. Its texts become glyph outlines, so
it shows the game's type before any font has arrived.
"""

from movie_pictures import picture_closure

WIDTH, HEIGHT = 800, 480
# Where the hills meet the edges: the bars beside the stage carry on the sky
# above it and the grass below it, with no seam.
HORIZON = 345

SKY = "#bfe6fb"
GRASS = "#d9f2c9"
GRASS_EDGE = "#a8d98f"
INK = "#24324a"
MUTED = "#5b6b82"
BLUE = "#3a86ff"

TITLE = "Putar ponselmu"
SUBTITLE = "Kuis dimainkan dengan ponsel tegak."


def turn_movie(movie):
    """The movie, as a dict, from the game's movie (its clouds and ball)."""
    pictures = picture_closure(movie["pictures"], ["clouds", "ball_rest"])
    pictures["turn_scene"] = [
        {"rect": [0, 0, WIDTH, HEIGHT], "fill": SKY},
        # Clear of the card: two clouds to its left, above it and to its right.
        {"use": "clouds", "transform": [1, 0, 0, 1, -10, -50]},
        {"use": "clouds", "transform": [1, 0, 0, 1, 390, -20]},
        # Two bands of hills, meeting at the horizon at both edges.
        {"path": f"M 0 {HORIZON} Q 180 270 400 300 Q 620 330 {WIDTH} {HORIZON} "
                 f"L {WIDTH} {HEIGHT} L 0 {HEIGHT} Z", "fill": GRASS_EDGE},
        {"path": f"M 0 {HORIZON} Q 200 296 420 322 Q 640 350 {WIDTH} {HORIZON} "
                 f"L {WIDTH} {HEIGHT} L 0 {HEIGHT} Z", "fill": GRASS},
    ]
    pictures["turn_card"] = [
        {"rect": [-250, -110, 500, 220], "r": 28, "fill": "#ffffffd9"},
        # A phone held upright, the ball on its screen, and the turn to make.
        {"group": [
            {"rect": [-24, -42, 48, 84], "r": 9, "fill": INK},
            {"rect": [-19, -34, 38, 62], "r": 4, "fill": SKY},
            {"use": "ball_rest", "transform": [0.36, 0, 0, 0.36, 0, -2]},
        ], "transform": [1, 0, 0, 1, 0, -52]},
        {"path": "M 40 -90 Q 76 -52 40 -14", "stroke": BLUE, "width": 7},
        {"polygon": [34, -8, 49.5, -12.6, 37.9, -23.6], "fill": BLUE},
        {"text": TITLE, "at": [0, 40],
         "style": {"size": 40, "bold": True, "color": INK, "align": "center"}},
        {"text": SUBTITLE, "at": [0, 82],
         "style": {"size": 24, "bold": False, "color": MUTED, "align": "center"}},
    ]
    return {
        "format": "kuis-movie",
        "version": 1,
        "stage": {"width": WIDTH, "height": HEIGHT, "frameRate": 1, "frameCount": 1,
                  "background": SKY,
                  "backdrop": {"above": SKY, "below": GRASS, "horizon": HORIZON}},
        "pictures": pictures,
        "placements": [
            {"kind": "clip", "frames": [1, 1], "depth": 0, "x": 0, "y": 0,
             "bounds": [0, 0, WIDTH, HEIGHT], "pictures": ["turn_scene"]},
            {"kind": "clip", "frames": [1, 1], "depth": 1, "x": WIDTH / 2, "y": 225,
             "bounds": [-250, -110, 500, 220], "pictures": ["turn_card"]},
        ],
    }
