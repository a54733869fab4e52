#!/usr/bin/env python3
"""tools/loudness.py must name every clip that breaks its band: a table of
small clips (too loud, too quiet, peaking, short music, a loop that clicks),
each beside good ones, checked in a scratch folder. Exits 77 without ffmpeg."""

import math
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import loudness  # noqa: E402

RATE = 22050


def tone(seconds, db, hz=441.0):
    """A steady sine at db dBFS peak: whole cycles, so it loops cleanly."""
    a = 10.0 ** (db / 20.0)
    return [a * math.sin(2 * math.pi * hz * i / RATE) for i in range(int(seconds * RATE))]


def quiet_ends(buf):
    """Faded in and out, as the game's music loops through a quiet moment."""
    n = len(buf)
    ramp = RATE // 2
    return [v * min(1.0, i / ramp, (n - 1 - i) / ramp) for i, v in enumerate(buf)]


def cut(buf):
    """The same tone with a quarter cycle missing at its end: a click at the loop."""
    return buf[:-(RATE // 441) // 4]


def write(folder, name, buf, rate=RATE):
    frames = b"".join(int(round(v * 32767)).to_bytes(2, "little", signed=True) for v in buf)
    subprocess.run([loudness.ffmpeg(), "-v", "error", "-y", "-f", "s16le", "-ar", str(rate), "-ac", "1",
                    "-i", "pipe:0", os.path.join(folder, name)], input=frames, check=True)


# (case, files: name -> samples, clips the scene loops, faults expected in the output)
CASES = [
    ("all in band", {"click.flac": tone(0.5, -14.5)}, [], []),
    ("effect too loud", {"click.flac": tone(0.5, -4.0)}, [], ["click.flac: momentary max"]),
    ("effect too quiet", {"click.flac": tone(0.5, -30.0)}, [], ["click.flac: momentary max"]),
    ("peak over -1 dBTP", {"click.flac": [0.0] * 2000 + [0.99, -0.99] + [0.0] * 2000 + tone(0.4, -12.0)},
     [], ["click.flac: true peak"]),
    ("seamless loop", {"hum.flac": tone(2.0, -14.5)}, ["hum.flac"], []),
    ("loop that clicks", {"hum.flac": cut(tone(2.0, -14.5))}, ["hum.flac"], ["hum.flac: loop seam"]),
    ("music too short", {"bgsound.flac": quiet_ends(tone(30.0, -17.0, 220.0))}, [], ["bgsound.flac: 30.0 s long"]),
    ("music too loud", {"bgsound.flac": quiet_ends(tone(91.0, -10.0, 220.0))}, [], ["bgsound.flac: integrated"]),
    ("music loud at its loop point", {"bgsound.flac": tone(91.0, -17.0, 220.0)}, [], ["bgsound.flac: loop seam"]),
]


def main():
    if not shutil.which("ffmpeg"):
        print("loudness_test: ffmpeg not found; skipped", file=sys.stderr)
        return 77
    failed = 0
    music = quiet_ends(tone(91.0, -17.0, 220.0))
    for name, files, loops, expected in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            sounds, scenes = os.path.join(tmp, "sounds"), os.path.join(tmp, "scenes")
            os.makedirs(sounds)
            os.makedirs(scenes)
            if "bgsound.flac" not in files:
                write(sounds, "bgsound.flac", music)
            for f, buf in files.items():
                write(sounds, f, buf)
            objects = ",".join('{"name": "o%d", "sound": {"clip": "%s", "loop": true}}' % (i, c)
                               for i, c in enumerate(["bgsound.flac"] + loops))
            with open(os.path.join(scenes, "s.json"), "w", encoding="utf-8") as out:
                out.write('{"objects": [%s]}' % objects)
            run = subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), "loudness.py"),
                                  sounds, scenes], capture_output=True, text=True, check=False)
            errors = [l for l in run.stderr.splitlines() if l.startswith("loudness: ")]
            want_rc = 1 if expected else 0
            missing = [e for e in expected if not any(e in l for l in errors)]
            if run.returncode != want_rc or missing or len(errors) != len(expected):
                failed += 1
                print("FAIL %s: exit %d (want %d), errors %s, expected %s\n%s" % (
                    name, run.returncode, want_rc, errors, expected, run.stdout))
            else:
                print("ok   " + name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
