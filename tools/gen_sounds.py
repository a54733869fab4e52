#!/usr/bin/env python3
"""Synthesizes every sound clip of Build a House.

Usage: python3 tools/gen_sounds.py [OUT_DIR]   (default: <repo>/assets/sounds)

Synthesis uses the standard library only; ffmpeg (Debian package ffmpeg)
measures each clip's loudness (tools/loudness.py) and encodes it: effects as
FLAC, the music as MP3. Deterministic: every noise source has its own fixed
seed and ffmpeg runs bitexact, so a rerun with the same ffmpeg writes the
very same bytes.

Looping effects (engine, machine, spray) are built to be periodic over their
exact length: tones use whole numbers of cycles and noise is filtered
circularly, so the seam is just one more sample step and never clicks. The
music loops through silence instead (see bgsound).
"""

import math
import os
import random
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import loudness  # noqa: E402  (the same meter the test uses)

RATE = 22050
MUSIC_RATE = 16000          # music is long and mellow; 16 kHz keeps it small
TAU = 2.0 * math.pi


# ---------------------------------------------------------------- helpers

def n_samples(seconds, rate=RATE):
    return int(round(seconds * rate))


def note_hz(name):
    """'C5', 'F#4', 'Bb3' -> Hz (A4 = 440)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


def mix_into(buf, sig, start, gain=1.0, wrap=False):
    """Adds sig into buf at sample offset start. With wrap, whatever runs
    past the end lands at the beginning (that is what makes loops seamless)."""
    n = len(buf)
    for i, v in enumerate(sig):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += v * gain


def biquad(x, kind, freq, q, rate=RATE, circular=False):
    """RBJ cookbook biquad. circular=True filters the signal as if it repeated
    forever: run it twice and keep the second pass, so the filter state at the
    start already matches the end."""
    w = TAU * freq / rate
    cw, sw = math.cos(w), math.sin(w)
    alpha = sw / (2.0 * q)
    if kind == "lp":
        b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
    elif kind == "hp":
        b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
    elif kind == "bp":          # constant 0 dB peak gain
        b0, b1, b2 = alpha, 0.0, -alpha
    else:
        raise ValueError(kind)
    a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
    src = list(x) + list(x) if circular else x
    y = [0.0] * len(src)
    x1 = x2 = y1 = y2 = 0.0
    for i, v in enumerate(src):
        out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, out
        y[i] = out
    return y[len(x):] if circular else y


def white(rng, n):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def fade(buf, fade_in, fade_out, rate=RATE):
    """Raised-cosine ends so one-shots start and stop without a click."""
    n = len(buf)
    a = min(n, n_samples(fade_in, rate))
    for i in range(a):
        buf[i] *= 0.5 - 0.5 * math.cos(math.pi * i / a)
    b = min(n, n_samples(fade_out, rate))
    for i in range(b):
        buf[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / b)
    return buf


def remove_dc(buf):
    mean = sum(buf) / len(buf)
    return [v - mean for v in buf]


def struck(freq, dur, partials, tau, attack=0.002, rate=RATE):
    """A struck/plucked note: a few partials, each decaying exponentially.
    partials: (frequency ratio, amplitude, decay speed-up)."""
    n = n_samples(dur, rate)
    out = [0.0] * n
    nyq = 0.45 * rate
    att = max(1, n_samples(attack, rate))
    for ratio, amp, speed in partials:
        f = freq * ratio
        if f >= nyq:
            continue        # no aliasing
        k = TAU * f / rate
        decay = math.exp(-speed / (tau * rate))
        e = amp
        for i in range(n):
            out[i] += e * math.sin(k * i)
            e *= decay
    for i in range(min(att, n)):
        out[i] *= i / att
    return out


MARIMBA = [(1.0, 1.0, 1.0), (3.93, 0.22, 3.5), (9.9, 0.05, 7.0)]
GLOCK = [(1.0, 1.0, 1.0), (2.76, 0.28, 2.2), (5.40, 0.10, 3.5)]
BELL = [(1.0, 1.0, 1.0), (2.0, 0.35, 1.6), (3.0, 0.14, 2.4), (4.2, 0.06, 3.2)]


# ---------------------------------------------------------------- clips

def click():
    # Soft "pop": a sine that drops in pitch as it dies away, with a little
    # body after it so the tap is heard under the music without being sharp.
    rng = random.Random(101)
    n = n_samples(0.16)
    out = [0.0] * n
    ph = 0.0
    for i in range(n):
        t = i / RATE
        f = 620.0 + 900.0 * math.exp(-t / 0.010)
        ph += TAU * f / RATE
        out[i] = (math.sin(ph) + 0.3 * math.sin(2 * ph)) * math.exp(-t / 0.045)
    tick = biquad(white(rng, n_samples(0.004)), "lp", 3000, 0.7)
    mix_into(out, tick, 0, 0.25)
    return fade(out, 0.001, 0.04)


def jingle(notes, dur):
    """notes: (start s, note name, voice partials, tau, gain)."""
    n = n_samples(dur)
    out = [0.0] * n
    for start, name, voice, tau, gain in notes:
        sig = struck(note_hz(name), dur - start, voice, tau)
        mix_into(out, sig, n_samples(start), gain)
    return fade(out, 0.002, 0.06)


def nicesound():
    # Marimba run up a C major chord.
    return jingle([
        (0.00, "C5", MARIMBA, 0.22, 0.8),
        (0.08, "E5", MARIMBA, 0.22, 0.8),
        (0.16, "G5", MARIMBA, 0.22, 0.8),
        (0.24, "C6", MARIMBA, 0.32, 1.0),
        (0.24, "C4", MARIMBA, 0.30, 0.4),
    ], 0.7)


def goodsound():
    # Glockenspiel in G major, landing on a two-note chord.
    return jingle([
        (0.00, "G5", GLOCK, 0.25, 0.7),
        (0.09, "B5", GLOCK, 0.25, 0.7),
        (0.18, "D6", GLOCK, 0.25, 0.7),
        (0.30, "G6", GLOCK, 0.40, 0.8),
        (0.30, "D6", GLOCK, 0.40, 0.45),
        (0.30, "G4", MARIMBA, 0.35, 0.5),
    ], 0.85)


def wellsound():
    # Bells in F major: up, a little turn, then the full chord.
    return jingle([
        (0.00, "F5", BELL, 0.20, 0.6),
        (0.07, "A5", BELL, 0.20, 0.6),
        (0.14, "C6", BELL, 0.20, 0.6),
        (0.21, "A5", BELL, 0.20, 0.5),
        (0.30, "F6", BELL, 0.45, 0.7),
        (0.30, "C6", BELL, 0.45, 0.45),
        (0.30, "A5", BELL, 0.45, 0.4),
        (0.30, "F4", MARIMBA, 0.40, 0.5),
    ], 0.95)


def soft_saw(freq_fn, n, harmonics=8, rate=RATE):
    """Band-limited sawtooth-ish tone with a time-varying pitch."""
    out = [0.0] * n
    ph = 0.0
    for i in range(n):
        f = freq_fn(i / rate)
        ph += TAU * f / rate
        s = 0.0
        for k in range(1, harmonics + 1):
            if k * f >= 0.45 * rate:
                break
            s += math.sin(k * ph) / (k ** 1.3)
        out[i] = s
    return out


def yeee():
    dur = 1.2
    n = n_samples(dur)
    out = [0.0] * n
    # Quick rising flourish...
    run = ["C4", "E4", "G4", "C5", "E5", "G5"]
    for idx, name in enumerate(run):
        sig = struck(note_hz(name), 0.5, BELL, 0.15)
        mix_into(out, sig, n_samples(0.045 * idx), 0.35)
    # ...into a held, shimmering C major chord.
    chord_start = n_samples(0.28)
    cn = n - chord_start
    for name in ["C5", "E5", "G5", "C6"]:
        f0 = note_hz(name)
        tone = soft_saw(lambda t, f0=f0: f0 * (1.0 + 0.006 * math.sin(TAU * 5.5 * t)),
                        cn, harmonics=5)
        for i in range(cn):
            t = i / RATE
            env = min(1.0, t / 0.04) * math.exp(-t / 0.45)
            tone[i] *= env
        mix_into(out, tone, chord_start, 0.18)
    # Crowd: a handful of "eee" voices gliding up, plus bright noise shimmer.
    rng = random.Random(202)
    crowd = [0.0] * n
    for _ in range(7):
        f0 = rng.uniform(330.0, 620.0)
        rise = rng.uniform(1.10, 1.35)
        rate_v = rng.uniform(4.5, 7.0)
        onset = rng.uniform(0.12, 0.26)
        m = n - n_samples(onset)
        voice = soft_saw(
            lambda t, f0=f0, rise=rise, rv=rate_v:
                f0 * (1.0 + (rise - 1.0) * min(1.0, t / 0.25)) *
                (1.0 + 0.02 * math.sin(TAU * rv * t)),
            m, harmonics=12)
        for i in range(m):
            t = i / RATE
            voice[i] *= min(1.0, t / 0.08) * math.exp(-t / 0.4)
        mix_into(crowd, voice, n_samples(onset))
    # "ee" vowel: formants near 300 Hz and 2300 Hz.
    vowel = [a + 0.6 * b for a, b in zip(biquad(crowd, "bp", 300, 2.0),
                                         biquad(crowd, "bp", 2300, 3.0))]
    mix_into(out, vowel, 0, 0.12)
    hiss = biquad(biquad(white(rng, n), "hp", 2500, 0.7), "lp", 7000, 0.7)
    flutter = [0.0] * n
    for i in range(n):
        t = i / RATE
        env = min(1.0, max(0.0, (t - 0.1) / 0.2)) * math.exp(-max(0.0, t - 0.3) / 0.35)
        wob = 0.6 + 0.4 * math.sin(TAU * 11.0 * t + 2.0 * math.sin(TAU * 3.0 * t))
        flutter[i] = hiss[i] * env * wob
    mix_into(out, flutter, 0, 0.10)
    return fade(out, 0.003, 0.12)


def trucksound():
    # 45 Hz engine: 90 cycles in 2 s, and every wobble is a whole number of
    # cycles too, so the clip repeats exactly.
    dur = 2.0
    n = n_samples(dur)
    f0 = 45.0
    out = [0.0] * n
    amps = []
    for k in range(1, 40):
        if k * f0 >= 0.45 * RATE:
            break
        lp = 1.0 / (1.0 + (k * f0 / 500.0) ** 2)
        amps.append((k, lp / k ** 1.1))
    for i in range(n):
        t = i / RATE
        # Slow pitch drift (1 cycle per loop) in phase form: keeps it periodic.
        ph = TAU * f0 * t + 2.0 * math.sin(TAU * 0.5 * t)
        s = 0.0
        for k, a in amps:
            s += a * math.sin(k * ph + 0.3 * k)
        chug = 1.0 + 0.22 * math.sin(TAU * 7.5 * t) + 0.08 * math.sin(TAU * 1.5 * t + 1.0)
        out[i] = s * chug
    rng = random.Random(303)
    rumble = biquad(white(rng, n), "lp", 180, 0.8, circular=True)
    rumble = biquad(rumble, "lp", 180, 0.8, circular=True)
    peak_r = max(abs(v) for v in rumble)
    peak_o = max(abs(v) for v in out)
    mix_into(out, rumble, 0, 0.35 * peak_o / peak_r)
    return remove_dc(out)


def buffsound():
    # Digger hum: 120 Hz buzz with a mid-range body and a faint whine.
    # 240 buzz cycles / 2 s, whine and wobbles on whole cycles as well.
    dur = 2.0
    n = n_samples(dur)
    f0 = 120.0
    amps = []
    for k in range(1, 34):      # up to ~4 kHz: a hum, not a rasp
        f = k * f0
        body = math.exp(-((math.log(f / 600.0)) ** 2) / 0.8)
        amps.append((k, (1.0 / k ** 1.2) * (0.15 + body)))
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        ph = TAU * f0 * t + 0.8 * math.sin(TAU * 1.0 * t)
        s = 0.0
        for k, a in amps:
            s += a * math.sin(k * ph + 0.7 * k * k)
        grind = 1.0 + 0.15 * math.sin(TAU * 10.0 * t) + 0.1 * math.sin(TAU * 3.0 * t + 0.5)
        whine = 0.35 * math.sin(TAU * 960.0 * t + 3.0 * math.sin(TAU * 2.0 * t))
        out[i] = s * grind + whine
    rng = random.Random(404)
    grit = biquad(white(rng, n), "bp", 1200, 1.5, circular=True)
    peak_g = max(abs(v) for v in grit)
    peak_o = max(abs(v) for v in out)
    mix_into(out, grit, 0, 0.10 * peak_o / peak_g)
    return remove_dc(out)


def treesound():
    dur = 1.2
    n = n_samples(dur)
    rng = random.Random(505)
    # Creak: stick-slip pulses, slowing down as the trunk gives way, ringing
    # a few woody resonances.
    pulses = [0.0] * n
    for start, length, hz_from, hz_to, level in ((0.02, 0.26, 75.0, 55.0, 0.6),
                                                 (0.30, 0.42, 90.0, 30.0, 1.0)):
        t = start
        while t < start + length:
            prog = (t - start) / length
            hz = hz_from + (hz_to - hz_from) * prog
            env = level * math.sin(math.pi * prog) ** 0.6
            pulses[n_samples(t)] += env * rng.uniform(0.75, 1.0)
            t += rng.uniform(0.9, 1.1) / hz
    creak = [0.0] * n
    for f, q, g in ((380.0, 18.0, 1.0), (820.0, 18.0, 0.5), (1300.0, 14.0, 0.25)):
        r = biquad(pulses, "bp", f, q)
        for i in range(n):
            creak[i] += g * r[i]
    out = [0.0] * n
    mix_into(out, creak, 0, 1.0)
    peak_c = max(abs(v) for v in creak)
    # Leaves swishing on the way down.
    swish = biquad(white(rng, n), "bp", 2200, 1.2)
    for i in range(n):
        tt = i / RATE
        env = max(0.0, math.sin(math.pi * (tt - 0.55) / 0.35)) if 0.55 <= tt <= 0.9 else 0.0
        swish[i] *= env
    mix_into(out, swish, 0, 0.18 * peak_c)
    # Soft thump on the grass.
    hit = n_samples(0.82)
    m = n - hit
    thump = [0.0] * m
    ph = 0.0
    for i in range(m):
        tt = i / RATE
        f = 42.0 + 55.0 * math.exp(-tt / 0.05)
        ph += TAU * f / RATE
        # The 150 Hz body is what small speakers can actually play.
        body = 0.5 * math.sin(TAU * 150.0 * tt) * math.exp(-tt / 0.05)
        thump[i] = (math.sin(ph) * math.exp(-tt / 0.13) + body) * min(1.0, tt / 0.004)
    thud = biquad(white(rng, m), "lp", 450, 0.7)
    for i in range(m):
        thump[i] += 0.6 * thud[i] * math.exp(-i / (0.05 * RATE))
    mix_into(out, thump, hit, 1.4 * peak_c)
    return fade(out, 0.003, 0.08)


def tasksound():
    dur = 0.4
    n = n_samples(dur)
    out = [0.0] * n
    # Wooden tock: two quick-dying modes, the pitch settling slightly.
    ph1 = ph2 = 0.0
    for i in range(n):
        t = i / RATE
        bend = 1.0 + 0.08 * math.exp(-t / 0.01)
        ph1 += TAU * 760.0 * bend / RATE
        ph2 += TAU * 1780.0 * bend / RATE
        out[i] = (math.sin(ph1) * math.exp(-t / 0.035) +
                  0.35 * math.sin(ph2) * math.exp(-t / 0.018))
    rng = random.Random(606)
    knock = biquad(white(rng, n_samples(0.006)), "lp", 2500, 0.7)
    mix_into(out, knock, 0, 0.4)
    # A little sparkle on top: "well done, it fits!".
    for start, name in ((0.06, "E6"), (0.11, "G6"), (0.16, "C7")):
        sig = struck(note_hz(name), dur - start, GLOCK, 0.09)
        mix_into(out, sig, n_samples(start), 0.22)
    return fade(out, 0.001, 0.05)


def hamer():
    dur = 0.4
    n = n_samples(dur)
    out = [0.0] * n
    # Nail "tink": inharmonic metallic modes, not too bright, ringing just
    # long enough to be heard over the music.
    for f, a, tau in ((1870.0, 0.6, 0.14), (3050.0, 0.35, 0.08), (4430.0, 0.18, 0.04)):
        k = TAU * f / RATE
        for i in range(n):
            out[i] += a * math.sin(k * i) * math.exp(-i / (tau * RATE))
    # Hammer head knock: a low, quick body.
    for i in range(n):
        t = i / RATE
        out[i] += math.sin(TAU * (260.0 + 120.0 * math.exp(-t / 0.006)) * t) * math.exp(-t / 0.06)
    rng = random.Random(707)
    hit = biquad(white(rng, n_samples(0.005)), "bp", 2500, 0.9)
    mix_into(out, hit, 0, 0.6)
    return fade(out, 0.0005, 0.04)


def spraysound():
    # Spray can hiss: circularly filtered noise so it loops forever. 2 s,
    # like the other loops: Debian's SDL_mixer 2.6 keeps a 2 s clip whole
    # when it resamples to the 44.1 kHz device, and drops the last 1024
    # frames of a 1.5 s one.
    dur = 2.0
    n = n_samples(dur)
    rng = random.Random(808)
    x = white(rng, n)
    x = biquad(x, "hp", 2200, 0.7, circular=True)
    x = biquad(x, "hp", 2200, 0.7, circular=True)
    x = biquad(x, "lp", 6500, 0.7, circular=True)
    # Slight breathing of the nozzle, on whole cycles.
    for i in range(n):
        t = i / RATE
        x[i] *= 1.0 + 0.08 * math.sin(TAU * 2.0 * t)
    return x


# Music: one piece of five sections, about 93 s before it repeats, so that a
# whole game does not hear the same bars over and over. Each section has its
# own key, metre, tempo and lead voice:
#   A   C major, 4/4 at 100 bpm: marimba tune, bass, keys, a soft shaker
#   B   F major waltz, 3/4 at 120 bpm: bells over oom-pah-pah
#   C   A minor to G, 4/4 at 80 bpm: a calm flute over warm pads and harp
#   D   G major, skipping 6/8: glockenspiel, woodblock, plucked bass
#   A'  C major again, the tune on bells with a marimba line under it,
#       ending on a held chord that dies away to silence.
# The piece starts and ends in silence, so the loop point is quiet whatever
# a decoder adds or trims there (MP3 encoder delay and padding).

MELLOW = [(1.0, 1.0, 1.0), (2.0, 0.08, 2.0), (3.93, 0.10, 4.0)]
SOFT_KEYS = [(1.0, 1.0, 1.0), (2.0, 0.18, 2.0), (3.0, 0.05, 3.0)]
ROUND_BASS = [(1.0, 1.0, 1.0), (2.0, 0.3, 1.8), (3.0, 0.08, 2.5)]
HARP = [(1.0, 1.0, 1.0), (2.0, 0.25, 1.5), (3.0, 0.1, 2.2)]

# (chord: bass root, chord tones) per bar, and the tune as (note, beats).
SECTION_A = [
    (("C3", ("E4", "G4", "C5")), [("E5", 1), ("E5", .5), ("F5", .5), ("G5", 1), ("E5", 1)]),
    (("G2", ("D4", "G4", "B4")), [("D5", 1), ("D5", .5), ("E5", .5), ("F5", 1), ("D5", 1)]),
    (("A2", ("E4", "A4", "C5")), [("C5", 1), ("E5", 1), ("A5", 1.5), ("G5", .5)]),
    (("F2", ("F4", "A4", "C5")), [("F5", 1), ("E5", .5), ("D5", .5), ("C5", 2)]),
    (("C3", ("E4", "G4", "C5")), [("E5", 1), ("G5", 1), ("C6", 1), ("B5", .5), ("A5", .5)]),
    (("F2", ("F4", "A4", "C5")), [("A5", 1), ("F5", 1), ("A5", 1), ("C6", 1)]),
    (("G2", ("D4", "F4", "B4")), [("B5", 1), ("A5", .5), ("G5", .5), ("F5", 1), ("D5", 1)]),
    (("C3", ("E4", "G4", "C5")), [("C5", 3), (None, 1)]),
]
SECTION_B = [
    (("F2", ("F4", "A4", "C5")), [("A5", 2), ("C6", 1)]),
    (("C3", ("E4", "G4", "C5")), [("G5", 2), ("E5", 1)]),
    (("F2", ("F4", "A4", "C5")), [("F5", 1), ("A5", 1), ("C6", 1)]),
    (("Bb2", ("F4", "Bb4", "D5")), [("D6", 2), ("Bb5", 1)]),
    (("F2", ("F4", "A4", "C5")), [("A5", 1), ("G5", 1), ("F5", 1)]),
    (("G2", ("G4", "Bb4", "D5")), [("G5", 2), ("Bb5", 1)]),
    (("C3", ("E4", "G4", "Bb4")), [("A5", 1), ("G5", 1), ("E5", 1)]),
    (("F2", ("F4", "A4", "C5")), [("F5", 3)]),
    (("Bb2", ("F4", "Bb4", "D5")), [("D5", 1), ("F5", 1), ("Bb5", 1)]),
    (("F2", ("F4", "A4", "C5")), [("C6", 2), ("A5", 1)]),
    (("C3", ("E4", "G4", "C5")), [("G5", 1), ("E5", 1), ("G5", 1)]),
    (("F2", ("F4", "A4", "C5")), [("F5", 3)]),
]
SECTION_C = [
    (("A2", ("A3", "C4", "E4")), [("E5", 2), ("C5", 1), ("E5", 1)]),
    (("F2", ("F3", "A3", "C4")), [("F5", 3), ("A5", 1)]),
    (("C3", ("G3", "C4", "E4")), [("G5", 2), ("E5", 2)]),
    (("G2", ("G3", "B3", "D4")), [("D5", 4)]),
    (("F2", ("F3", "A3", "C4")), [("C5", 1), ("D5", 1), ("F5", 1), ("A5", 1)]),
    (("G2", ("G3", "B3", "D4")), [("G5", 3), ("B4", 1)]),
]
SECTION_D = [  # beats are eighths, six to a bar
    (("G2", ("D4", "G4", "B4")), [("B5", 2), ("A5", 1), ("G5", 2), ("B5", 1)]),
    (("C3", ("E4", "G4", "C5")), [("C6", 2), ("B5", 1), ("A5", 2), ("G5", 1)]),
    (("G2", ("D4", "G4", "B4")), [("B5", 2), ("D6", 1), ("B5", 2), ("G5", 1)]),
    (("D3", ("D4", "F#4", "A4")), [("A5", 3), ("F#5", 3)]),
    (("G2", ("D4", "G4", "B4")), [("G5", 2), ("A5", 1), ("B5", 2), ("G5", 1)]),
    (("C3", ("E4", "G4", "C5")), [("E5", 2), ("G5", 1), ("C6", 3)]),
    (("D3", ("D4", "F#4", "C5")), [("D6", 2), ("C6", 1), ("A5", 2), ("F#5", 1)]),
    (("G2", ("D4", "G4", "B4")), [("G5", 6)]),
]
# A' keeps A's chords and tune; under it a marimba line a sixth below.
SECOND_VOICE = {"C5": "E4", "D5": "F4", "E5": "G4", "F5": "A4", "G5": "B4",
                "A5": "C5", "B5": "D5", "C6": "E5"}


def blown(freq, dur, rate, vibrato=0.004):
    """A soft flute-like tone: breathy attack, gentle vibrato, short release."""
    n = n_samples(dur, rate)
    out = [0.0] * n
    att, rel = n_samples(0.09, rate), n_samples(0.18, rate)
    ph = 0.0
    for i in range(n):
        t = i / rate
        depth = vibrato * min(1.0, max(0.0, (t - 0.25) / 0.3))
        ph += TAU * freq * (1.0 + depth * math.sin(TAU * 5.0 * t)) / rate
        env = min(1.0, i / att) * min(1.0, (n - i) / rel) * (1.0 - 0.15 * min(1.0, t / 1.5))
        out[i] = env * (math.sin(ph) + 0.12 * math.sin(2 * ph) + 0.04 * math.sin(3 * ph))
    return out


def pad(freq, dur, rate):
    """A warm held chord tone: three slightly detuned sines, slow in and out."""
    n = n_samples(dur, rate)
    out = [0.0] * n
    att, rel = n_samples(0.5, rate), n_samples(0.7, rate)
    ks = [TAU * freq * d / rate for d in (0.997, 1.0, 1.003)]
    for i in range(n):
        env = min(1.0, i / att) * min(1.0, (n - i) / rel)
        out[i] = env * (math.sin(ks[0] * i) + math.sin(ks[1] * i) + math.sin(ks[2] * i)) / 3.0
    return out


def shaker(rng, rate):
    n = n_samples(0.06, rate)
    x = biquad(white(rng, n), "hp", 4000, 0.7, rate=rate)
    return [v * math.exp(-i / (0.012 * rate)) for i, v in enumerate(x)]


def woodblock(rate):
    n = n_samples(0.12, rate)
    return [(math.sin(TAU * 880.0 * i / rate) + 0.4 * math.sin(TAU * 2090.0 * i / rate)) *
            math.exp(-i / (0.018 * rate)) * min(1.0, i / 16.0) for i in range(n)]


def _tune(out, t0, beat, phrase, rate, voice, tau, gain, second=None):
    t = t0
    for name, beats in phrase:
        if name:
            ring = tau + 0.2 * beats * beat
            at = n_samples(t, rate)
            mix_into(out, struck(note_hz(name), ring * 3.0, voice, ring, attack=0.006, rate=rate), at, gain)
            if second and name in second:
                mix_into(out, struck(note_hz(second[name]), ring * 3.0, MELLOW, ring, attack=0.008,
                                     rate=rate), at, gain * 0.55)
        t += beats * beat


def _four_four(out, t0, bars, beat, rate, rng, lead, lead_tau, lead_gain, second=None):
    bar_len = 4 * beat
    for bar, ((root, chord), phrase) in enumerate(bars):
        t = t0 + bar * bar_len
        fifth = note_hz(root) * 1.5
        for b, f in ((0, note_hz(root)), (2, fifth)):
            mix_into(out, struck(f, 1.4, ROUND_BASS, 0.4, attack=0.01, rate=rate),
                     n_samples(t + b * beat, rate), 0.5)
        for b in (1, 3):
            for name in chord:
                mix_into(out, struck(note_hz(name), 0.6, SOFT_KEYS, 0.14, attack=0.008, rate=rate),
                         n_samples(t + b * beat, rate), 0.09)
        for b in range(4):
            mix_into(out, shaker(rng, rate), n_samples(t + (b + 0.5) * beat, rate), 0.05)
        _tune(out, t, beat, phrase, rate, lead, lead_tau, lead_gain, second)
    return t0 + len(bars) * bar_len


def _waltz(out, t0, bars, beat, rate):
    for bar, ((root, chord), phrase) in enumerate(bars):
        t = t0 + bar * 3 * beat
        mix_into(out, struck(note_hz(root), 1.4, ROUND_BASS, 0.4, attack=0.01, rate=rate),
                 n_samples(t, rate), 0.55)
        for b in (1, 2):
            for name in chord:
                mix_into(out, struck(note_hz(name), 0.6, SOFT_KEYS, 0.14, attack=0.008, rate=rate),
                         n_samples(t + b * beat, rate), 0.09)
        _tune(out, t, beat, phrase, rate, BELL, 0.35, 0.36)
    return t0 + len(bars) * 3 * beat


def _calm(out, t0, bars, beat, rate):
    bar_len = 4 * beat
    for bar, ((root, chord), phrase) in enumerate(bars):
        t = t0 + bar * bar_len
        mix_into(out, struck(note_hz(root), 3.0, ROUND_BASS, 0.9, attack=0.03, rate=rate),
                 n_samples(t, rate), 0.45)
        for name in chord:
            mix_into(out, pad(note_hz(name), bar_len + 0.4, rate), n_samples(t, rate), 0.07)
        for b in range(4):   # a quiet harp walking up the chord
            name = (chord + (chord[0][:-1] + str(int(chord[0][-1]) + 1),))[b]
            mix_into(out, struck(note_hz(name), 1.2, HARP, 0.35, attack=0.004, rate=rate),
                     n_samples(t + b * beat, rate), 0.10)
        s = t
        for name, beats in phrase:
            mix_into(out, blown(note_hz(name), beats * beat * 0.97, rate), n_samples(s, rate), 0.30)
            s += beats * beat
    return t0 + len(bars) * bar_len


def _skip(out, t0, bars, eighth, rate):
    bar_len = 6 * eighth
    tock = woodblock(rate)
    for bar, ((root, chord), phrase) in enumerate(bars):
        t = t0 + bar * bar_len
        for e, f in ((0, note_hz(root)), (3, note_hz(root) * 1.5)):
            mix_into(out, struck(f, 1.0, HARP, 0.3, attack=0.005, rate=rate),
                     n_samples(t + e * eighth, rate), 0.5)
        for e in (2, 5):
            mix_into(out, tock, n_samples(t + e * eighth, rate), 0.06)
            for name in chord:
                mix_into(out, struck(note_hz(name), 0.4, HARP, 0.1, attack=0.004, rate=rate),
                         n_samples(t + e * eighth, rate), 0.06)
        _tune(out, t, eighth, phrase, rate, GLOCK, 0.25, 0.30)
    return t0 + len(bars) * bar_len


def bgsound():
    rate = MUSIC_RATE
    rng = random.Random(909)
    total = 19.2 + 18.0 + 18.0 + 16.0 + 19.2 + 2.6
    out = [0.0] * n_samples(total, rate)
    t = _four_four(out, 0.0, SECTION_A, 0.6, rate, rng, MELLOW, 0.4, 0.42)
    t = _waltz(out, t, SECTION_B, 0.5, rate)
    t = _calm(out, t, SECTION_C, 0.75, rate)
    t = _skip(out, t, SECTION_D, 1.0 / 3.0, rate)
    end = _four_four(out, t, SECTION_A[:-1], 0.6, rate, rng, BELL, 0.35, 0.34, SECOND_VOICE)
    # The last bar: the home chord, held, dying away into the loop's silence.
    for name in ("C3", "C4", "E4", "G4", "C5", "E5"):
        mix_into(out, struck(note_hz(name), total - end, MELLOW, 0.9, attack=0.01, rate=rate),
                 n_samples(end, rate), 0.16)
    out = remove_dc(out)
    n = len(out)
    fade_len = n_samples(1.6, rate)
    for i in range(fade_len):
        out[n - fade_len + i] *= 0.5 + 0.5 * math.cos(math.pi * i / fade_len)
    return fade(out, 0.002, 0.0, rate)


def notthere():
    # "Uh-oh": two soft, round notes falling a minor third, each sagging a
    # little in pitch. Gentle on purpose: it answers a miss, it never scolds.
    n = n_samples(0.42)
    out = [0.0] * n
    for start, name, length in ((0.0, "E5", 0.16), (0.15, "C#5", 0.27)):
        f0 = note_hz(name)
        ph = 0.0
        for i in range(n_samples(length)):
            t = i / RATE
            f = f0 * (1.0 - 0.04 * t / length)
            ph += TAU * f / RATE
            env = min(1.0, t / 0.012) * math.exp(-t / (0.35 * length))
            j = n_samples(start) + i
            if j < n:
                out[j] += env * (math.sin(ph) + 0.18 * math.sin(2 * ph))
    return fade(out, 0.002, 0.05)


# (name, maker, rate, loudness target): effects are set by their momentary
# maximum, the music by its integrated loudness (tools/loudness.py checks both).
CLIPS = [
    ("click", click, RATE, -16.0),
    ("nicesound", nicesound, RATE, -16.0),
    ("goodsound", goodsound, RATE, -16.0),
    ("wellsound", wellsound, RATE, -16.0),
    ("yeee", yeee, RATE, -15.5),
    ("trucksound", trucksound, RATE, -16.0),
    ("buffsound", buffsound, RATE, -16.0),
    ("treesound", treesound, RATE, -16.0),
    ("tasksound", tasksound, RATE, -16.0),
    ("hamer", hamer, RATE, -16.0),
    ("spraysound", spraysound, RATE, -17.0),
    ("notthere", notthere, RATE, -18.0),  # soft: an answer, not an alarm
    ("bgsound", bgsound, MUSIC_RATE, -20.0),
]
MUSIC = "bgsound"
LOOPS = ("trucksound", "buffsound", "spraysound")
# One-shots end in 30 ms of silence: a decoder that trims the last 1024
# frames of a resampled clip (Debian's SDL_mixer 2.6 at 44.1 kHz) trims
# only that silence, never the faded tail.
TAIL_SECONDS = 0.03
# True-peak ceilings before encoding: lossless effects keep theirs, the lossy
# music may overshoot by a fraction of a dB, and both must stay under -1 dBTP.
EFFECT_CEILING, MUSIC_CEILING = -1.5, -3.0
MUSIC_BITRATE = "32k"


def level(buf, rate, target, music):
    """Scales buf to its loudness target, or lower if its true peak would
    pass the ceiling."""
    m = loudness.measure_samples(buf, rate)
    now = m["integrated"] if music else m["momentary_max"]
    ceiling = MUSIC_CEILING if music else EFFECT_CEILING
    gain_db = min(target - now, ceiling - m["true_peak"])
    g = 10.0 ** (gain_db / 20.0)
    return [v * g for v in buf]


def encode(path, buf, rate, music):
    """16-bit PCM through ffmpeg: MP3 for the music, FLAC for the effects.
    bitexact keeps ffmpeg's version out of the file, so reruns match."""
    frames = [max(-32767, min(32767, int(round(v * 32767.0)))) for v in buf]
    codec = (["-c:a", "libmp3lame", "-b:a", MUSIC_BITRATE, "-id3v2_version", "0"] if music
             else ["-c:a", "flac", "-compression_level", "12"])
    cmd = [loudness.ffmpeg(), "-v", "error", "-y", "-f", "s16le", "-ar", str(rate), "-ac", "1",
           "-i", "pipe:0"] + codec + ["-map_metadata", "-1", "-fflags", "+bitexact",
                                      "-flags:a", "+bitexact", path]
    subprocess.run(cmd, input=struct.pack("<%dh" % len(frames), *frames), check=True)


def main(argv):
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = argv[1] if len(argv) > 1 else os.path.join(repo, "assets", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    try:
        loudness.ffmpeg()
    except loudness.MeterError as e:
        print("gen_sounds: " + str(e), file=sys.stderr)
        return 2
    for name, make, rate, target in CLIPS:
        music = name == MUSIC
        buf = level(make(), rate, target, music)
        if not music and name not in LOOPS:
            buf += [0.0] * n_samples(TAIL_SECONDS, rate)
        path = os.path.join(out_dir, name + (".mp3" if music else ".flac"))
        encode(path, buf, rate, music)
        print("%-11s %6.2f s  %s" % (name, len(buf) / rate, path))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
