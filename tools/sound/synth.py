#!/usr/bin/env python3
"""Synthesises the game's three sounds and encodes them as MP3.

    python3 tools/sound/synth.py [OUT_DIR]      (default: artwork/sounds; --help)

Writes natural.mp3 (the background tune, a seamless loop), tring.mp3 (the
right-answer chime), suarapilih.mp3 (the wrong-answer tone) and sounds.json,
the movie's "sounds" entries with each sound's length. Everything is computed
from the note lists below with fixed arithmetic, and lame is run with fixed
options, so the same source gives the same bytes. Needs python3 and lame.
"""

import argparse
import array
import cmath
import json
import math
import operator
import os
import shutil
import struct
import subprocess
import sys
import tempfile

# Every sound is mono: a phone has one speaker, or two a hand's width apart.
LAME_COMMON = ["--silent", "-m", "m", "-q", "2", "--noreplaygain"]
# The music is the one large file, and every kilobyte of it is downloaded on a
# phone's first visit. Its notes have no energy above 5 kHz (every partial
# lies under 4.2 kHz), so 22.05 kHz sampling keeps all of it; variable bit
# rate spends bits on the attacks and next to none on the tails and the
# silence. At -V 5 the 20 s loop takes about 55 KB (160 KB at 44.1 kHz and a
# constant 64 kbit/s), with the coding noise some 35 dB under the music.
# Not lower than 22.05 kHz: the desktop mixer, resampling a compressed sound
# as it loads it, drops about 512 samples of its end, which at 16 kHz would
# cut 35 ms off the loop's closing silence (23 ms at 22.05 kHz).
MUSIC_RATE = 22050
MUSIC_OPTIONS = ["-V", "5", "--resample", "22.05"]
# The chime rings up to 8.5 kHz; both answer sounds are small as they are.
EFFECT_RATE = 44100
EFFECT_OPTIONS = ["--cbr", "-b", "64"]


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def tone(rate, freq, seconds, partials, decay, attack=0.005, release=0.04, glide_to=None):
    """One note at rate samples a second: partials given as (ratio, amplitude, decay divisor), each an
    exponentially decaying sine; a linear attack from silence and a linear
    release that ends on exactly zero, so notes never click in or out. With
    glide_to the pitch slides exponentially to that frequency."""
    n = int(round(seconds * rate))
    out = [0.0] * n
    attack_n = max(1, int(attack * rate))
    release_n = max(1, int(release * rate))
    for ratio, amplitude, divisor in partials:
        tau = decay / divisor
        if glide_to is None:
            # A damped rotating phasor: one complex product a sample.
            step = cmath.exp(complex(-1.0 / (tau * rate), 2.0 * math.pi * freq * ratio / rate))
            z = complex(0.0, 0.0) + amplitude
            for i in range(n):
                out[i] += z.imag
                z *= step
            continue
        phase = 0.0
        for i in range(n):
            t = i / rate
            f = freq * (glide_to / freq) ** (t / seconds)
            out[i] += amplitude * math.exp(-t / tau) * math.sin(phase)
            phase += 2.0 * math.pi * f * ratio / rate
    for i in range(min(attack_n, n)):
        out[i] *= i / attack_n
    for i in range(min(release_n, n)):
        out[n - 1 - i] *= i / release_n
    return out


def mix_into(track, note, start):
    """Adds note into track from sample start; what runs past the end is dropped
    (the tune's notes are laid out to end before it)."""
    end = min(len(track), start + len(note))
    track[start:end] = map(operator.add, track[start:end], note[: end - start])


def normalise(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


# The tune: 8 bars of 4/4 at 96 beats a minute, 20 s, on the C major
# pentatonic scale over C - Am - F - G - C - Am - F G - C. Every note has died
# away before the last bar ends, and the first starts from silence at the
# first sample, so the loop joins silence to silence.
BEAT = 60.0 / 96
BARS = 8
MELODY = [  # (beat, beats, MIDI note)
    (0, 1, 76), (1, 1, 79), (2, 1, 81), (3, 1, 79),
    (4, 1, 76), (5, 0.5, 74), (5.5, 0.5, 72), (6, 2, 74),
    (8, 1, 72), (9, 1, 74), (10, 1, 76), (11, 1, 79),
    (12, 2, 74), (14, 2, 67),
    (16, 1, 76), (17, 1, 79), (18, 1, 84), (19, 1, 81),
    (20, 1, 79), (21, 0.5, 76), (21.5, 0.5, 79), (22, 2, 81),
    (24, 1, 81), (25, 1, 79), (26, 1, 76), (27, 1, 74),
    (28, 2.5, 72),
]
CHORDS = [  # one per bar, or two halves: (beat, beats, chord tones low to high)
    (0, 4, [48, 55, 60, 64]), (4, 4, [45, 52, 57, 60]), (8, 4, [41, 48, 53, 57]),
    (12, 4, [43, 50, 55, 59]), (16, 4, [48, 55, 60, 64]), (20, 4, [45, 52, 57, 60]),
    (24, 2, [41, 48, 53, 57]), (26, 2, [43, 50, 55, 59]), (28, 1, [48, 55, 60, 64]),
]

MELODY_VOICE = [(1, 1.0, 1), (2, 0.22, 2.5), (3, 0.07, 4), (4, 0.03, 6)]  # a soft kalimba
ARPEGGIO_VOICE = [(1, 1.0, 1), (2, 0.15, 3)]
BASS_VOICE = [(1, 1.0, 1), (2, 0.3, 2)]


def natural(rate):
    length = int(round(BARS * 4 * BEAT * rate))
    track = [0.0] * length
    cache = {}

    def play(beat, seconds, note, voice, decay, level):
        key = (seconds, note, id(voice), decay, level)
        if key not in cache:
            cache[key] = [level * s for s in tone(rate, midi_hz(note), seconds, voice, decay,
                                                  release=0.12)]
        mix_into(track, cache[key], int(round(beat * BEAT * rate)))

    for beat, beats, note in MELODY:
        # A note rings a little past its written length, and the last one
        # rings out, ending before the loop point.
        play(beat, min(beats * BEAT + 0.6, 2.6), note, MELODY_VOICE, 0.7, 0.5)
    for beat, beats, chord in CHORDS:
        root, tones = chord[0], chord[1:]
        play(beat, min(beats * BEAT, 2.4) if beat < 28 else 2.4, root, BASS_VOICE, 1.2, 0.45)
        # Gentle eighth-note arpeggios over the chord, up and back down.
        pattern = tones + tones[-2:0:-1]
        steps = int(beats * 2) if beat < 28 else 1
        for k in range(steps):
            play(beat + 0.5 * k, 0.9, pattern[k % len(pattern)], ARPEGGIO_VOICE, 0.35, 0.16)
    samples = normalise(track, 0.33)
    return samples


def tring(rate):
    # Two bell strikes a fifth apart, quick and bright.
    bell = [(1, 1.0, 1), (2.0, 0.5, 1.6), (3.01, 0.28, 2.4), (4.16, 0.16, 3.2), (5.43, 0.1, 4)]
    length = int(0.9 * rate)
    track = [0.0] * length
    mix_into(track, tone(rate, midi_hz(84), 0.9, bell, 0.28, attack=0.002, release=0.08), 0)
    second = tone(rate, midi_hz(91), 0.9 - 0.09, bell, 0.3, attack=0.002, release=0.08)
    mix_into(track, second, int(0.09 * rate))
    return normalise(track, 0.42)


def suarapilih(rate):
    # A short, soft, falling low tone.
    voice = [(1, 1.0, 1), (2, 0.35, 1.5), (3, 0.18, 2)]
    return normalise(
        tone(rate, 150.0, 0.5, voice, 0.45, attack=0.012, release=0.12, glide_to=105.0), 0.42)


# name, synthesiser, sample rate, encoder options
SOUNDS = [
    ("natural", natural, MUSIC_RATE, MUSIC_OPTIONS),
    ("tring", tring, EFFECT_RATE, EFFECT_OPTIONS),
    ("suarapilih", suarapilih, EFFECT_RATE, EFFECT_OPTIONS),
]


def write_wav(path, samples, rate):
    pcm = array.array("h", (max(-32767, min(32767, round(s * 32767))) for s in samples))
    if sys.byteorder == "big":
        pcm.byteswap()  # WAV is little-endian
    frames = pcm.tobytes()
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(frames)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16))
        f.write(b"data" + struct.pack("<I", len(frames)) + frames)


HELP = """usage: python3 tools/sound/synth.py [OUT_DIR]

Synthesises the game's three sounds from the note lists in this file and
encodes them with lame into OUT_DIR (default: artwork/sounds, made if
missing): natural.mp3, tring.mp3, suarapilih.mp3 and sounds.json, their
entries for the movie. The same source gives the same bytes.

Options:
  -h, --help  this help

Exit status: 0 when the sounds are written, 1 when lame is missing or fails
or OUT_DIR cannot be written, 2 for bad usage.
"""


class CommandLine(argparse.ArgumentParser):
    """argparse with this tool's help, and a bad command line told in one line
    with the pointer to --help every tool gives."""

    def format_help(self):
        return HELP

    def error(self, message):
        self.exit(2, "synth.py: %s\nTry 'python3 tools/sound/synth.py --help' for more.\n" % message)


def parse_command_line(argv):
    parser = CommandLine(prog="synth.py")
    parser.add_argument("out_dir", nargs="?", default=os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "artwork", "sounds"))
    return parser.parse_args(argv)


def main(argv):
    out_dir = parse_command_line(argv).out_dir
    lame = shutil.which("lame")
    if not lame:
        sys.exit("synth.py: lame not found (scripts/install-deps.sh installs it)")
    try:
        os.makedirs(out_dir, exist_ok=True)
    except OSError as error:
        sys.exit("synth.py: cannot make %s: %s" % (out_dir, error.strerror))
    entries = []
    with tempfile.TemporaryDirectory() as work:
        for name, make, rate, options in SOUNDS:
            samples = make(rate)
            wav = os.path.join(work, name + ".wav")
            write_wav(wav, samples, rate)
            target = os.path.join(out_dir, name + ".mp3")
            if subprocess.run([lame, *LAME_COMMON, *options, wav, target]).returncode != 0:
                sys.exit("synth.py: lame could not encode %s" % target)
            entries.append({"name": name, "file": "sounds/" + name + ".mp3",
                            "durationMs": round(len(samples) * 1000 / rate)})
    try:
        with open(os.path.join(out_dir, "sounds.json"), "w") as f:
            json.dump(entries, f, indent=2)
            f.write("\n")
    except OSError as error:
        sys.exit("synth.py: cannot write %s: %s" % (os.path.join(out_dir, "sounds.json"), error.strerror))


if __name__ == "__main__":
    main(sys.argv[1:])
