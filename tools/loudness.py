#!/usr/bin/env python3
"""Measures every sound of Build a House with ffmpeg's EBU R128 meter and
checks it against the game's loudness bands.

Usage: python3 tools/loudness.py [SOUNDS_DIR [SCENES_DIR]]
       (default: <repo>/assets/sounds and <repo>/assets/scenes)

The bands (docs/assets.md):
  music (bgsound.*)  integrated -20 LUFS +-1.5, at least 90 s long
  every effect       momentary maximum -16 LUFS +-3
  everything         true peak at most -1 dBTP
Clips that a scene plays with "loop": true are also decoded and their seam
measured: the sample step from the last sample back to the first must be no
larger than the music's median step, and for an effect no larger than the
largest step within 10 ms either side of the loop point.

Prints one line per clip and exits 1 if any is out of its band, 2 if ffmpeg
cannot read a file (one line naming the file and the cause), 77 if ffmpeg is
missing (the ctest counts that as skipped).
gen_sounds.py uses measure() to set each clip's level.
"""

import json
import os
import re
import shutil
import struct
import subprocess
import sys

MUSIC = "bgsound"
MUSIC_LUFS, MUSIC_TOLERANCE, MUSIC_MIN_SECONDS = -20.0, 1.5, 90.0
EFFECT_LUFS, EFFECT_TOLERANCE = -16.0, 3.0
TRUE_PEAK_MAX = -1.0
EXTENSIONS = (".flac", ".mp3", ".ogg", ".wav")

# A clip shorter than the 400 ms momentary window is measured with silence
# after it, as it sounds in the game.
_PAD = "apad=pad_dur=0.5"


class MeterError(Exception):
    pass


def ffmpeg():
    path = shutil.which("ffmpeg")
    if not path:
        raise MeterError("ffmpeg not found (Debian package ffmpeg)")
    return path


def _meter(args, stdin=None):
    cmd = [ffmpeg(), "-hide_banner", "-nostats"] + args + [
        "-af", _PAD + ",ebur128=peak=true", "-f", "null", "-"]
    run = subprocess.run(cmd, input=stdin, capture_output=True, check=False)
    log = run.stderr.decode("utf-8", "replace")
    if run.returncode != 0:
        last = log.strip().splitlines()[-1] if log.strip() else "no output"
        raise MeterError(last)
    summary = log[log.rfind("Summary:"):]
    integrated = re.search(r"I:\s+(-?[\d.]+|-inf) LUFS", summary)
    peak = re.search(r"Peak:\s+(-?[\d.]+|-inf) dBFS", summary)
    moments = [float(m) for m in re.findall(r"\bM:\s*(-?[\d.]+)", log[:log.rfind("Summary:")])]
    if not integrated or not peak or not moments:
        raise MeterError("ffmpeg's ebur128 printed no summary")
    return {
        "integrated": float(integrated.group(1)),
        "momentary_max": max(moments),
        "true_peak": float(peak.group(1)),
    }


def measure(path):
    """Integrated and maximum momentary loudness (LUFS) and true peak (dBTP) of a file."""
    return _meter(["-i", path])


def measure_samples(samples, rate):
    """The same for mono float samples in -1..1, before they are written."""
    data = struct.pack("<%df" % len(samples), *samples)
    return _meter(["-f", "f32le", "-ar", str(rate), "-ac", "1", "-i", "pipe:0"], stdin=data)


def decode(path):
    """The file's samples as the decoder gives them (mono, 16-bit), and its rate."""
    probe = subprocess.run([ffmpeg(), "-hide_banner", "-i", path], capture_output=True, check=False)
    rate = re.search(r"Audio: .*?, (\d+) Hz", probe.stderr.decode("utf-8", "replace"))
    if not rate:
        raise MeterError("no audio stream")
    run = subprocess.run([ffmpeg(), "-v", "error", "-i", path, "-f", "s16le", "-ac", "1", "-"],
                         capture_output=True, check=False)
    if run.returncode != 0:
        raise MeterError(run.stderr.decode("utf-8", "replace").strip() or "cannot decode")
    n = len(run.stdout) // 2
    return list(struct.unpack("<%dh" % n, run.stdout[:2 * n])), int(rate.group(1))


def seam(samples, rate):
    """(step at the loop point, the clip's median step, the largest step within
    10 ms either side of the loop point), in 16-bit units."""
    steps = [abs(b - a) for a, b in zip(samples, samples[1:])]
    near = max(1, rate // 100)
    local = max(steps[:near] + steps[-near:])
    return abs(samples[0] - samples[-1]), sorted(steps)[len(steps) // 2], local


def looping_clips(scenes_dir):
    clips = set()
    if not os.path.isdir(scenes_dir):
        return clips

    def walk(node):
        if isinstance(node, dict):
            sound = node.get("sound")
            if isinstance(sound, dict) and sound.get("loop") and isinstance(sound.get("clip"), str):
                clips.add(sound["clip"])
            for v in node.values():
                walk(v)
        elif isinstance(node, list):
            for v in node:
                walk(v)

    for name in sorted(os.listdir(scenes_dir)):
        if name.endswith(".json"):
            with open(os.path.join(scenes_dir, name), encoding="utf-8") as f:
                walk(json.load(f))
    return clips


def check(sounds_dir, scenes_dir):
    """Prints a line per clip; returns the lines that broke a band."""
    loops = looping_clips(scenes_dir)
    faults = []
    names = sorted(n for n in os.listdir(sounds_dir) if n.endswith(EXTENSIONS))
    if not names:
        raise MeterError(sounds_dir + ": no sound files")
    for name in names:
        path = os.path.join(sounds_dir, name)
        try:
            m = measure(path)
            samples, rate = decode(path) if (name in loops or name.startswith(MUSIC + ".")) else (None, 0)
        except MeterError as e:
            raise MeterError(path + ": " + str(e)) from None
        music = name.startswith(MUSIC + ".")
        line = "%-16s I %6.1f LUFS  M max %6.1f LUFS  true peak %5.1f dBTP" % (
            name, m["integrated"], m["momentary_max"], m["true_peak"])
        bad = []
        if music:
            if abs(m["integrated"] - MUSIC_LUFS) > MUSIC_TOLERANCE:
                bad.append("integrated %.1f LUFS, not %.0f +-%.1f" % (m["integrated"], MUSIC_LUFS, MUSIC_TOLERANCE))
            seconds = len(samples) / rate
            line += "  %.1f s" % seconds
            if seconds < MUSIC_MIN_SECONDS:
                bad.append("%.1f s long, under %.0f s" % (seconds, MUSIC_MIN_SECONDS))
        elif abs(m["momentary_max"] - EFFECT_LUFS) > EFFECT_TOLERANCE:
            bad.append("momentary max %.1f LUFS, not %.0f +-%.0f" % (m["momentary_max"], EFFECT_LUFS, EFFECT_TOLERANCE))
        if m["true_peak"] > TRUE_PEAK_MAX:
            bad.append("true peak %.1f dBTP, over %.0f" % (m["true_peak"], TRUE_PEAK_MAX))
        if name in loops:
            step, median, local = seam(samples, rate)
            line += "  seam step %d (median %d, nearby max %d)" % (step, median, local)
            # A click is a step larger than the sound around it makes; the
            # music loops through a quiet moment and must not step more than
            # it usually does.
            limit = median if music else local
            if step > limit:
                bad.append("loop seam steps %d, more than the clip's typical %d" % (step, limit))
        print(line + ("" if not bad else "  <- " + "; ".join(bad)))
        faults += [path + ": " + b for b in bad]
    return faults


def main(argv):
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    sounds = argv[1] if len(argv) > 1 else os.path.join(repo, "assets", "sounds")
    scenes = argv[2] if len(argv) > 2 else os.path.join(repo, "assets", "scenes")
    if not shutil.which("ffmpeg"):
        print("loudness: ffmpeg not found (Debian package ffmpeg); nothing measured", file=sys.stderr)
        return 77
    try:
        faults = check(sounds, scenes)
    except (MeterError, OSError, ValueError) as e:
        print("loudness: " + str(e), file=sys.stderr)
        return 2
    for f in faults:
        print("loudness: " + f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
