#!/usr/bin/python3
"""Composes the game's three music tracks and stores them as Ogg Vorbis.

    /usr/bin/python3 scripts/audio/make_music.py [CONTENT_DIR]

Writes CONTENT_DIR/sounds/music/{menu,level,survival}.ogg (default: the repository's
content): mono, 44.1 kHz (the rate the mixer streams at), each a little over a minute
and made in whole bars so that it loops without a seam (what rings past the end is
folded onto the start). Same notes and samples on every run. Needs python3-numpy and
vorbis-tools (oggenc).
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

from make_sounds import write

RATE = 44100
NOTE = {n: i for i, n in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def hz(name):
    """'A4' -> 440 Hz."""
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((NOTE[pitch] + 12 * (octave + 1) - 69) / 12)


class Track:
    def __init__(self, bpm, bars, seed):
        self.beat = 60.0 / bpm
        self.bars = bars
        self.n = int(round(bars * 4 * self.beat * RATE))
        self.buf = np.zeros(self.n)
        self.rng = np.random.Generator(np.random.PCG64(seed))

    def add(self, at_beats, x, level=1.0):
        """Adds x at a time in beats; what runs past the end wraps to the start."""
        k = int(round(at_beats * self.beat * RATE)) % self.n
        idx = (np.arange(len(x)) + k) % self.n
        np.add.at(self.buf, idx, x * level)

    def seconds(self):
        return self.n / RATE


def adsr(n, attack, release, sustain_to=1.0):
    t = np.arange(n) / RATE
    a = np.clip(t / max(attack, 1e-4), 0, 1)
    r = np.clip((n / RATE - t) / max(release, 1e-4), 0, 1)
    return a * r * (sustain_to + (1 - sustain_to) * np.exp(-t / 0.3))


def tone(freq, seconds, harmonics=6, tilt=1.5, detune=0.0, attack=0.01, release=0.1, sustain_to=1.0):
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    x = np.zeros(n)
    for d in ((0.0,) if detune == 0 else (-detune, detune)):
        f = freq * (1 + d)
        for k in range(1, harmonics + 1):
            if f * k > RATE / 2.5:
                break
            x += np.sin(2 * np.pi * f * k * t + k) / k ** tilt
    return x * adsr(n, attack, release, sustain_to)


def bell(freq, seconds):
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    x = (np.sin(2 * np.pi * freq * t) + 0.4 * np.sin(2 * np.pi * freq * 2.01 * t) * np.exp(-t / 0.2)
         + 0.25 * np.sin(2 * np.pi * freq * 3.98 * t) * np.exp(-t / 0.08))
    return x * np.exp(-t / (seconds * 0.4)) * np.clip(t / 0.003, 0, 1)


def kick(seconds=0.35):
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    f = 45 + 90 * np.exp(-t / 0.03)
    return np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.exp(-t / 0.12)


def snare(rng, seconds=0.25):
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    noise = np.diff(rng.standard_normal(n + 1))
    return 0.5 * noise * np.exp(-t / 0.06) + 0.6 * np.sin(2 * np.pi * 190 * t) * np.exp(-t / 0.04)


def hat(rng, seconds=0.06):
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    return np.diff(rng.standard_normal(n + 2), 2) * np.exp(-t / 0.015) * 0.25


def chord_notes(root, minor):
    r = hz(root)
    third = 2 ** ((3 if minor else 4) / 12)
    return [r, r * third, r * 2 ** (7 / 12)]


def compose(bpm, bars, seed, chords, drums, bass_step, lead, pad_level, arp_step):
    """`chords`: (root, minor) per bar, repeated. drums: "none", "half", "drive", "four".
    Sections of the form: intro (pad), A (+ bass and drums), B (+ arpeggio and lead),
    breakdown, A again, so a minute never repeats one bar pattern throughout."""
    tr = Track(bpm, bars, seed)
    rng = tr.rng
    for bar in range(bars):
        root, minor = chords[bar % len(chords)]
        section = bar * 8 // bars  # 0..7
        intro = section == 0
        breakdown = section == 5
        b0 = bar * 4
        notes = chord_notes(root, minor)
        # Pad: the chord held over the bar, soft and a little detuned.
        for f in notes:
            tr.add(b0, tone(f, 4 * tr.beat + 0.3, harmonics=10, tilt=1.4, detune=0.003, attack=0.4, release=0.5),
                   pad_level)
        if not intro:
            # Bass on the root, an octave below, in steps of bass_step beats.
            steps = int(4 / bass_step)
            for s in range(steps):
                f = notes[0] / 2 * (2 if (s % 4 == 3 and bass_step < 1) else 1)
                tr.add(b0 + s * bass_step, tone(f, bass_step * tr.beat * 0.9, harmonics=8, tilt=1.0,
                                                attack=0.005, release=0.05, sustain_to=0.6), 0.35)
        if not intro and not breakdown and drums != "none":
            for beat in range(4):
                if drums == "four" or beat % 2 == 0 or (drums == "half" and beat == 0):
                    if not (drums == "half" and beat == 2):
                        tr.add(b0 + beat, kick(), 0.8)
                if drums != "half" and beat % 2 == 1:
                    tr.add(b0 + beat, snare(rng), 0.45)
            hats = 8 if drums in ("drive", "half") else 16
            for h in range(hats):
                tr.add(b0 + h * 4 / hats, hat(rng), 0.5 if h % 2 == 0 else 0.3)
        if section >= 3 and arp_step:
            # Arpeggio over the chord, up and down, an octave up.
            steps = int(4 / arp_step)
            order = [0, 1, 2, 1]
            for s in range(steps):
                f = notes[order[s % 4]] * 2
                tr.add(b0 + s * arp_step, bell(f, arp_step * tr.beat * 2), 0.18)
        if lead and section in (3, 4, 6, 7):
            # A short motif from the chord's notes, its rhythm fixed by the seed.
            phrase = lead[bar % len(lead)]
            for beat, degree, length in phrase:
                f = notes[degree % 3] * 2 ** (1 + degree // 3)
                tr.add(b0 + beat, tone(f, length * tr.beat, harmonics=8, tilt=1.1, attack=0.02, release=0.15,
                                       sustain_to=0.7), 0.22)
    x = tr.buf
    # Under the effects: a shot near the player stands well above the music.
    return x * (0.5 / np.max(np.abs(x))), tr.seconds()


LEAD_A = [[(0, 0, 1), (1, 1, 0.5), (1.5, 2, 0.5), (2, 3, 2)], [(0, 2, 1.5), (1.5, 1, 0.5), (2, 0, 2)]]
LEAD_B = [[(0, 3, 0.5), (0.5, 2, 0.5), (1, 0, 1), (2.5, 1, 0.5), (3, 2, 1)], [(0, 0, 2), (2, 4, 2)]]

TRACKS = {
    # A calm loop for the menus.
    "menu": dict(bpm=84, bars=24, seed=7001, chords=[("A3", True), ("F3", False), ("C3", False), ("G3", False)],
                 drums="half", bass_step=2, lead=LEAD_A, pad_level=0.5, arp_step=0.5),
    # Tense and steady for a level.
    "level": dict(bpm=112, bars=32, seed=7002, chords=[("D3", True), ("A#2", False), ("C3", False), ("A2", False)],
                  drums="drive", bass_step=0.5, lead=LEAD_B, pad_level=0.35, arp_step=0.25),
    # Fast and hard for the survival waves.
    "survival": dict(bpm=140, bars=40, seed=7003, chords=[("E3", True), ("C3", False), ("D3", False), ("B2", False)],
                     drums="four", bass_step=0.25, lead=LEAD_A, pad_level=0.3, arp_step=0.25),
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content")
    out = os.path.join(content, "sounds", "music")
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, spec in TRACKS.items():
            x, seconds = compose(**spec)
            wav_path = os.path.join(tmp, name + ".wav")
            write(wav_path, x, RATE)
            ogg_path = os.path.join(out, name + ".ogg")
            subprocess.run(["oggenc", "-Q", "-q", "0", "--serial", "2", "-o", ogg_path, wav_path], check=True)
            print(f"music/{name}.ogg {seconds:.1f} s {os.path.getsize(ogg_path)} B")


if __name__ == "__main__":
    main()
