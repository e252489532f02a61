#!/usr/bin/env python3
"""Checks assets/sounds against its manifest.

    python3 tools/soundgen/check.py

Fails (exit 1) when the manifest and the .ogg files on disk disagree, when a
file is empty, silent, clipped, not mono, at an unexpected rate, or much
longer/shorter than the manifest says, when a *_loop clip has a click at its
seam, or when the whole set grows past the size budget. Needs sox.
"""

import json
import os
import re
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SOUNDS = os.path.join(ROOT, "assets", "sounds")
BUDGET_BYTES = 6 * 1024 * 1024
RATES = (22050, 44100)
MIN_RMS = 0.01       # anything quieter reads as silence on a phone speaker
MAX_PEAK = 0.999     # full scale after decoding means the encoder clipped
ID_RE = re.compile(r"^[a-z0-9_]+(/[a-z0-9_]+)+$")


def sox_stat(path):
    r = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True)
    if r.returncode != 0:
        raise ValueError(r.stderr.strip() or "sox failed")
    out = {}
    for line in r.stderr.splitlines():
        if ":" in line:
            k, v = line.split(":", 1)
            try:
                out[k.strip()] = float(v.strip())
            except ValueError:
                pass
    return out


def soxi(path, flag):
    return subprocess.run(["soxi", flag, path], capture_output=True, text=True,
                          check=True).stdout.strip()


def decode(path):
    raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-"],
                         capture_output=True, check=True).stdout
    return [v / 32768.0 for v in struct.unpack("<%dh" % (len(raw) // 2), raw)]


def seam_jump(x):
    """How much larger the wrap-around step is than the clip's typical step."""
    if len(x) < 1000:
        return 0.0
    steps = [abs(x[i + 1] - x[i]) for i in range(0, len(x) - 1, 7)]
    typical = sorted(steps)[int(len(steps) * 0.99)] + 1e-4
    return abs(x[0] - x[-1]) / typical


def main():
    errors = []
    manifest_path = os.path.join(SOUNDS, "manifest.json")
    try:
        with open(manifest_path) as f:
            entries = json.load(f)["sounds"]
    except (OSError, ValueError, KeyError) as e:
        print("cannot read manifest: %s" % e)
        return 1

    listed = {}
    for e in entries:
        sid, rel = e.get("id"), e.get("file")
        if not isinstance(sid, str) or not ID_RE.match(sid):
            errors.append("bad id %r" % sid)
            continue
        if rel != sid + ".ogg":
            errors.append("%s: file should be %s.ogg, is %r" % (sid, sid, rel))
        if sid in listed:
            errors.append("%s: listed twice" % sid)
        if not isinstance(e.get("length"), (int, float)) or e["length"] <= 0:
            errors.append("%s: bad length %r" % (sid, e.get("length")))
        listed[sid] = e

    on_disk = set()
    for dirpath, _, files in os.walk(SOUNDS):
        for name in files:
            if name.endswith(".ogg"):
                rel = os.path.relpath(os.path.join(dirpath, name), SOUNDS)
                on_disk.add(rel.replace(os.sep, "/")[:-4])
    for sid in sorted(on_disk - set(listed)):
        errors.append("%s.ogg is not in the manifest" % sid)
    for sid in sorted(set(listed) - on_disk):
        errors.append("%s is in the manifest but missing on disk" % sid)

    total = 0
    for sid in sorted(set(listed) & on_disk):
        path = os.path.join(SOUNDS, sid + ".ogg")
        size = os.path.getsize(path)
        total += size
        if size == 0:
            errors.append("%s: empty file" % sid)
            continue
        try:
            st = sox_stat(path)
            rate = int(soxi(path, "-r"))
            channels = int(soxi(path, "-c"))
        except (ValueError, subprocess.CalledProcessError) as e:
            errors.append("%s: unreadable (%s)" % (sid, e))
            continue
        length = st.get("Length (seconds)", 0.0)
        peak = max(abs(st.get("Maximum amplitude", 0.0)), abs(st.get("Minimum amplitude", 0.0)))
        rms = st.get("RMS     amplitude", 0.0)
        if channels != 1:
            errors.append("%s: %d channels, expected mono" % (sid, channels))
        if rate not in RATES:
            errors.append("%s: %d Hz" % (sid, rate))
        if abs(length - listed[sid]["length"]) > 0.05:
            errors.append("%s: %.3f s long, manifest says %.3f" % (sid, length,
                                                                listed[sid]["length"]))
        if rms < MIN_RMS:
            errors.append("%s: nearly silent (RMS %.4f)" % (sid, rms))
        if peak >= MAX_PEAK:
            errors.append("%s: clipped (peak %.3f)" % (sid, peak))
        if sid.endswith("_loop"):
            j = seam_jump(decode(path))
            if j > 1.5:
                errors.append("%s: loop seam jumps %.1fx the normal step" % (sid, j))

    if total > BUDGET_BYTES:
        errors.append("sound set is %.2f MB, budget %.2f MB" % (total / 1e6, BUDGET_BYTES / 1e6))

    for e in errors:
        print("FAIL", e)
    print("%d sounds, %.2f MB, %d problems" % (len(listed), total / 1e6, len(errors)))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
