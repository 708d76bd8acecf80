#!/usr/bin/python3
"""Makes every sound clip of the game from scratch: no recording, no sample from anywhere.

    /usr/bin/python3 scripts/audio/make_sounds.py [CONTENT_DIR]

Writes CONTENT_DIR/sounds (default: the repository's content/sounds): mono clips at
22.05 kHz, rendered as 16-bit WAV and stored as Ogg Vorbis (oggenc, quality 4) or, where
that is smaller, as the WAV itself; a folder per clip with variants. The music is made by make_music.py. The samples are the
same on every run (fixed seeds). Needs python3-numpy and vorbis-tools.
"""
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 22050


def rng(seed):
    return np.random.Generator(np.random.PCG64(seed))


def t_axis(seconds):
    return np.arange(int(seconds * RATE)) / RATE


def onepole_lp(x, cutoff):
    """A one-pole low-pass; `cutoff` in Hz, a number or an array as long as x."""
    c = np.broadcast_to(np.asarray(cutoff, dtype=float), x.shape)
    a = 1.0 - np.exp(-2 * np.pi * c / RATE)
    y = np.empty_like(x)
    s = 0.0
    for i in range(len(x)):
        s += a[i] * (x[i] - s)
        y[i] = s
    return y


def onepole_hp(x, cutoff):
    return x - onepole_lp(x, cutoff)


def resonator(x, freq, q):
    """A two-pole band-pass at `freq` Hz (an array may sweep it) with quality q."""
    f = np.broadcast_to(np.asarray(freq, dtype=float), x.shape)
    y = np.zeros_like(x)
    y1 = y2 = 0.0
    for i in range(len(x)):
        w = 2 * np.pi * f[i] / RATE
        r = np.exp(-w / (2 * q))
        v = (1 - r) * x[i] + 2 * r * np.cos(w) * y1 - r * r * y2
        y2, y1 = y1, v
        y[i] = v
    return y


def env(t, attack, decay):
    """Linear attack, exponential decay (time constant in seconds)."""
    a = np.clip(t / max(attack, 1e-5), 0, 1)
    return a * np.exp(-np.maximum(t - attack, 0) / decay)


def damped_sines(t, freqs, decays, amps):
    out = np.zeros_like(t)
    for f, d, a in zip(freqs, decays, amps):
        out += a * np.sin(2 * np.pi * f * t) * np.exp(-t / d)
    return out


def finish(x, peak=0.9, fade_ms=4):
    x = np.asarray(x, dtype=float)
    m = np.max(np.abs(x))
    if m > 0:
        x = x * (peak / m)
    n = min(len(x) // 2, int(RATE * fade_ms / 1000))
    if n > 0:
        ramp = np.linspace(0, 1, n)
        x[:n] *= ramp
        x[-n:] *= ramp[::-1]
    return x


def write(path, x, rate=RATE):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    pcm = np.round(np.clip(x, -1, 1) * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


# --- guns -----------------------------------------------------------------------------

# crack: length of the supersonic/muzzle crack (s) and its level; body: corner (Hz) and
# decay of the blast; thump: start and end pitch of the low punch and its decay; tail:
# the level and decay of the echo off the surroundings; bolt: the mechanism's clack.
GUNS = {
    "pistol":     dict(length=0.45, crack=(0.003, 0.7), body=(3200, 0.045), thump=(170, 60, 0.035),
                       tail=(0.25, 0.14), bolt=(0.055, 0.15), peak=0.82),
    "smg":        dict(length=0.30, crack=(0.002, 0.6), body=(4200, 0.028), thump=(190, 80, 0.028),
                       tail=(0.18, 0.09), bolt=(0.035, 0.25), peak=0.75),
    "rifle":      dict(length=0.60, crack=(0.002, 1.0), body=(2600, 0.065), thump=(120, 45, 0.055),
                       tail=(0.35, 0.20), bolt=(0.045, 0.12), peak=0.88),
    "shotgun":    dict(length=0.90, crack=(0.004, 0.6), body=(1500, 0.11), thump=(85, 35, 0.11),
                       tail=(0.45, 0.30), bolt=None, peak=0.95),
    "sniper":     dict(length=1.40, crack=(0.0015, 1.3), body=(3600, 0.085), thump=(95, 35, 0.09),
                       tail=(0.5, 0.45), bolt=None, echoes=((0.21, 0.35), (0.47, 0.18)), peak=0.95),
    "machinegun": dict(length=0.50, crack=(0.002, 0.8), body=(2000, 0.06), thump=(95, 40, 0.065),
                       tail=(0.32, 0.17), bolt=(0.04, 0.2), peak=0.9),
}


def gunshot(kind, variant):
    p = GUNS[kind]
    r = rng(1000 + 17 * list(GUNS).index(kind) + variant)
    j = lambda v, spread=0.08: v * (1 + spread * (2 * r.random() - 1))  # noqa: E731
    t = t_axis(p["length"])
    n = len(t)
    white = r.standard_normal(n)
    crack_len, crack_lvl = p["crack"]
    crack = onepole_hp(white, 2500) * np.exp(-t / j(crack_len)) * crack_lvl
    body_fc, body_decay = p["body"]
    # The blast darkens as it dies: its corner falls with its level.
    corner = j(body_fc) * (0.35 + 0.65 * np.exp(-t / (2 * body_decay)))
    body = onepole_lp(onepole_lp(white, corner), corner) * env(t, 0.0008, j(body_decay)) * 2.2
    f0, f1, td = p["thump"]
    sweep = f1 + (j(f0) - f1) * np.exp(-t / 0.02)
    thump = np.sin(2 * np.pi * np.cumsum(sweep) / RATE) * env(t, 0.001, j(td)) * 0.9
    tail_lvl, tail_decay = p["tail"]
    tail = onepole_lp(r.standard_normal(n), 900) * env(t, 0.02, j(tail_decay)) * tail_lvl * 2.5
    x = crack + body + thump + tail
    for delay, level in p.get("echoes", ()):
        d = int(j(delay, 0.05) * RATE)
        x[d:] += onepole_lp(x[: n - d], 1800) * level
    if p["bolt"]:
        at, lvl = p["bolt"]
        k = int(j(at) * RATE)
        tt = t[: n - k]
        x[k:] += damped_sines(tt, [j(2300), j(3900), j(5100)], [0.006, 0.004, 0.003], [1, 0.6, 0.4]) * lvl
    return finish(x, p["peak"])


def knife(variant):
    r = rng(1900 + variant)
    t = t_axis(0.28)
    # A blade through air: a band of noise that sweeps up and back as the arm swings.
    swing = np.sin(np.pi * np.clip(t / 0.22, 0, 1)) ** 2
    centre = 900 + 2600 * swing * (0.9 + 0.2 * r.random())
    x = resonator(r.standard_normal(len(t)), centre, 2.5) * swing
    return finish(x, 0.55)


# --- weapon handling ------------------------------------------------------------------

def click(t, at, freqs, level, decay=0.004):
    out = np.zeros_like(t)
    k = int(at * RATE)
    out[k:] = damped_sines(t[: len(t) - k], freqs, [decay] * len(freqs), [1, 0.7, 0.5][: len(freqs)]) * level
    return out


def reload_clip():
    r = rng(2100)
    t = t_axis(0.95)
    x = np.zeros_like(t)
    # Magazine out (a slide and a clack), magazine in (a firm clack), the bolt let go.
    slide = (t > 0.05) & (t < 0.2)
    x += onepole_lp(r.standard_normal(len(t)), 3000) * slide * 0.15
    x += click(t, 0.2, [1800, 3100, 4700], 0.6)
    x += click(t, 0.52, [1400, 2600, 3900], 0.9, 0.006)
    x += click(t, 0.55, [700, 1500], 0.4, 0.01)
    x += click(t, 0.8, [2100, 3600, 5200], 0.8)
    x += click(t, 0.83, [1200, 2400], 0.6, 0.008)
    return finish(x, 0.7)


def empty_clip():
    t = t_axis(0.09)
    return finish(click(t, 0.002, [2600, 4100, 6100], 1, 0.003), 0.6)


# --- footsteps and impacts ------------------------------------------------------------

def step(surface, variant):
    r = rng(3000 + 31 * ["concrete", "sand", "metal", "wood"].index(surface) + variant)
    t = t_axis(0.22)
    n = len(t)
    noise = r.standard_normal(n)
    if surface == "concrete":
        # Heel then toe: two short scuffs on a hard floor.
        x = onepole_lp(noise, 2200) * (env(t, 0.001, 0.012) + 0.6 * env(np.maximum(t - 0.05, 0), 0.001, 0.015) * (t > 0.05))
        x += damped_sines(t, [140], [0.015], [0.5])
    elif surface == "sand":
        # A crunch: many small grains over the foot's roll.
        grains = (r.random(n) < 0.08) * r.standard_normal(n)
        x = onepole_lp(grains + 0.3 * noise, 3500) * env(t, 0.01, 0.05) * 1.5
    elif surface == "metal":
        x = onepole_lp(noise, 3000) * env(t, 0.001, 0.008)
        x += damped_sines(t, [r.uniform(380, 450), r.uniform(1050, 1200), 2230], [0.06, 0.04, 0.03], [0.5, 0.35, 0.2])
    else:  # wood
        x = onepole_lp(noise, 1800) * env(t, 0.001, 0.01)
        x += damped_sines(t, [r.uniform(170, 200), r.uniform(330, 370)], [0.03, 0.02], [0.8, 0.4])
    return finish(x, 0.5)


def impact(surface, variant):
    r = rng(4000 + 37 * ["concrete", "sand", "metal", "wood", "flesh"].index(surface) + variant)
    t = t_axis(0.4 if surface == "metal" else 0.25)
    n = len(t)
    noise = r.standard_normal(n)
    if surface == "concrete":
        chip = onepole_hp(noise, 1500) * env(t, 0.0005, 0.01)
        debris = onepole_lp((r.random(n) < 0.05) * noise, 4000) * env(np.maximum(t - 0.02, 0), 0.01, 0.05)
        x = chip + 0.7 * debris
    elif surface == "sand":
        x = onepole_lp(noise, 900) * env(t, 0.001, 0.03) + 0.5 * onepole_lp(noise, 4000) * env(t, 0.01, 0.06)
    elif surface == "metal":
        x = onepole_hp(noise, 2000) * env(t, 0.0003, 0.004)
        x += damped_sines(t, [r.uniform(900, 1100), r.uniform(2400, 2700), r.uniform(4100, 4500)],
                          [0.12, 0.08, 0.05], [0.6, 0.4, 0.25])
    elif surface == "wood":
        x = onepole_lp(noise, 2500) * env(t, 0.0005, 0.008)
        x += damped_sines(t, [r.uniform(260, 300), r.uniform(610, 680)], [0.025, 0.015], [0.7, 0.4])
    else:  # flesh: a dull, wet thud
        x = onepole_lp(onepole_lp(noise, 500), 500) * env(t, 0.001, 0.03) * 3
        x += damped_sines(t, [r.uniform(70, 90)], [0.04], [0.6])
    return finish(x, 0.6)


# --- voices ---------------------------------------------------------------------------

# Formant centres (Hz) of the vowels the enemies cry with.
VOWELS = {"a": (750, 1200, 2500), "e": (480, 1900, 2600), "u": (350, 700, 2400), "o": (500, 850, 2500)}
# Voice type: pitch and how long the vocal tract is (formants scaled by it).
VOICES = {"grunt": (120, 1.0), "heavy": (82, 0.86), "scout": (165, 1.12)}
# Cry: vowel, length, pitch contour (start, end factor), breathiness.
CRIES = {"alert": ("e", 0.42, (1.0, 1.35), 0.15), "hurt": ("u", 0.3, (1.25, 0.8), 0.35),
         "death": ("a", 0.95, (1.15, 0.55), 0.3)}


def voice(kind, cry, variant):
    f0, tract = VOICES[kind]
    vowel, length, (p0, p1), breath = CRIES[cry]
    r = rng(5000 + 101 * list(VOICES).index(kind) + 11 * list(CRIES).index(cry) + variant)
    t = t_axis(length)
    n = len(t)
    shape = np.clip(t / length, 0, 1)
    pitch = f0 * (p0 + (p1 - p0) * shape) * (1 + 0.02 * np.sin(2 * np.pi * 5.5 * t)) * r.uniform(0.95, 1.05)
    phase = np.cumsum(pitch) / RATE
    # A glottal pulse: a falling saw, softened.
    source = onepole_lp(1 - 2 * (phase % 1.0), 2500) + breath * r.standard_normal(n)
    x = np.zeros(n)
    for k, (f, q, a) in enumerate(zip(VOWELS[vowel], (6, 8, 10), (1.0, 0.6, 0.3))):
        x += resonator(source, f * tract * r.uniform(0.97, 1.03), q) * a
    x *= env(t, 0.03, length * 0.45) if cry != "alert" else np.sin(np.pi * shape) ** 0.7
    return finish(x, 0.8)


# --- interface ------------------------------------------------------------------------

def chime(t, notes, step_s, decay, level=1.0):
    out = np.zeros_like(t)
    for i, f in enumerate(notes):
        k = int(i * step_s * RATE)
        tt = t[: len(t) - k]
        out[k:] += (np.sin(2 * np.pi * f * tt) + 0.3 * np.sin(4 * np.pi * f * tt)) * np.exp(-tt / decay) * level
    return out


def ui_clips():
    r = rng(6000)
    t = lambda s: t_axis(s)  # noqa: E731
    out = {}
    out["ui/click"] = finish(damped_sines(t(0.06), [1800, 3400], [0.008, 0.004], [1, 0.3]), 0.6)
    out["ui/coins"] = finish(chime(t(0.45), [1319, 1760], 0.07, 0.12), 0.7)
    out["ui/pickup"] = finish(chime(t(0.35), [660, 880, 1320], 0.05, 0.08), 0.7)
    out["ui/headshot"] = finish(chime(t(0.5), [2093, 2637], 0.04, 0.14), 0.7)
    # Applause: many hands, each a short burst of bright noise at its own moments.
    tt = t(2.2)
    n = len(tt)
    claps = np.zeros(n)
    for _ in range(140):
        k = int(r.uniform(0, 1.9) * RATE)
        m = int(0.012 * RATE)
        claps[k:k + m] += r.standard_normal(m) * np.exp(-np.arange(m) / (0.003 * RATE)) * r.uniform(0.4, 1)
    out["ui/applause"] = finish(onepole_hp(claps, 800) * np.clip((2.2 - tt) / 0.5, 0, 1), 0.6)
    return out


def all_clips():
    clips = {}
    for kind in GUNS:
        for v in range(3):
            clips[f"guns/{kind}/{v + 1}"] = gunshot(kind, v)
    for v in range(2):
        clips[f"guns/knife/{v + 1}"] = knife(v)
    clips["weapons/reload"] = reload_clip()
    clips["weapons/empty"] = empty_clip()
    for s in ("concrete", "sand", "metal", "wood"):
        for v in range(3):
            clips[f"steps/{s}/{v + 1}"] = step(s, v)
    for s in ("concrete", "sand", "metal", "wood", "flesh"):
        for v in range(3):
            clips[f"impacts/{s}/{v + 1}"] = impact(s, v)
    for kind in VOICES:
        for cry in CRIES:
            for v in range(2):
                clips[f"voices/{kind}/{cry}/{v + 1}"] = voice(kind, cry, v)
    clips.update(ui_clips())
    return clips


def encode(wav_path, ogg_path, quality):
    os.makedirs(os.path.dirname(ogg_path), exist_ok=True)
    subprocess.run(["oggenc", "-Q", "-q", str(quality), "--serial", "1", "-o", ogg_path, wav_path], check=True)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content")
    out = os.path.join(content, "sounds")
    with tempfile.TemporaryDirectory() as tmp:
        for name, x in sorted(all_clips().items()):
            wav_path = os.path.join(tmp, name.replace("/", "_") + ".wav")
            write(wav_path, x)
            ogg_path = os.path.join(out, name + ".ogg")
            encode(wav_path, ogg_path, 4)
            # A Vorbis stream carries a few kilobytes of set-up: the shortest clips are
            # smaller as plain PCM.
            kept = ogg_path
            if os.path.getsize(wav_path) <= os.path.getsize(ogg_path):
                os.remove(ogg_path)
                kept = os.path.join(out, name + ".wav")
                os.replace(wav_path, kept)
            print(f"{os.path.relpath(kept, out)} {len(x) / RATE:.2f} s {os.path.getsize(kept)} B")


if __name__ == "__main__":
    main()
