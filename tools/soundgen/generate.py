#!/usr/bin/env python3
"""Renders every game sound listed in recipes.py into assets/sounds/.

    python3 tools/soundgen/generate.py            # everything
    python3 tools/soundgen/generate.py --only gun/ --only ui/click

Writes <group>/<name>.ogg (mono Vorbis) and manifest.json, and removes .ogg
files that the table no longer lists. Output is deterministic: each sound's
random seed comes from its id, and sox/oggenc run in repeatable modes.
"""

import argparse
import json
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import zlib
from multiprocessing import Pool

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import dsp  # noqa: E402
import sfx  # noqa: E402
import voice  # noqa: E402
from recipes import SOUNDS  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "assets", "sounds")
QUALITY = "3"
MIN_LEN = 0.05


def seed_for(sound_id, extra=0):
    return (zlib.crc32(sound_id.encode("utf-8")) ^ (extra * 0x9E3779B1)) & 0xFFFFFFFF


LOOPABLE = ("hum", "saw_motor", "grind", "wind", "rumble", "fire", "bubbles", "drone_music",
            "bees")


def synth(rng, recipe, params, tmpdir, loop=False):
    """Samples of one recipe. layers/sequence nest any recipes, voices included.

    layers: parts = [(recipe, start_s, gain, params), ...] mixed together.
    sequence: parts = [(recipe, gain, params), ...] one after another.
    """
    p = dict(params)
    post = p.pop("post", [])
    if recipe == "voice":
        x = voice.speak(rng, tmpdir=tmpdir, **p)
    elif recipe == "layers":
        x = dsp.silence(0.01)
        for name, at, gain, sub in p["parts"]:
            dsp.mix_into(x, synth(rng, name, sub, tmpdir), at, gain)
    elif recipe == "sequence":
        x = []
        for name, gain, sub in p["parts"]:
            x.extend(dsp.mul(synth(rng, name, sub, tmpdir), gain))
            x.extend(dsp.silence(p.get("gap", 0.0)))
    else:
        if recipe in LOOPABLE:
            p.setdefault("loop", loop)
        x = sfx.RECIPES[recipe](rng, **p)
    for name, kw in post:
        x = sfx.POST[name](x, **kw)
    return x


def render(sound_id, recipe, params, tmpdir):
    """Returns the finished samples of one table row."""
    p = dict(params)
    rng = random.Random(seed_for(sound_id, p.pop("seed", 0)))
    gain_db = p.pop("gain_db", -1.0)
    loop = p.pop("loop", False)
    pad = p.pop("pad", 0.0)
    # period: for loops built from scattered events, wrap everything past it
    # back onto the start so the clip repeats without a seam
    period = p.pop("period", None)
    x = synth(rng, recipe, p, tmpdir, loop=loop)
    if loop and period:
        x = dsp.wrap(x, period)
    if not loop:
        x = dsp.remove_dc(x)
        x = dsp.trim(dsp.normalize(x, 0.9), threshold=0.0015, pad=0.005)
        x = dsp.fade(x, 0.001, min(0.03, len(x) / dsp.RATE * 0.2))
    if pad:
        x = x + dsp.silence(pad)
    if len(x) < dsp.n_samples(MIN_LEN):
        x = x + [0.0] * (dsp.n_samples(MIN_LEN) - len(x))
    return dsp.normalize(x, dsp.db(gain_db))


DECODED_PEAK = 0.95


def decoded_peak(path):
    r = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True, check=True)
    peak = 0.0
    for line in r.stderr.splitlines():
        if line.startswith(("Maximum amplitude", "Minimum amplitude")):
            peak = max(peak, abs(float(line.split(":")[1])))
    return peak


def build(row):
    sound_id, recipe, params = row
    tmpdir = tempfile.mkdtemp(prefix="soundgen-")
    try:
        x = render(sound_id, recipe, params, tmpdir)
        wav = os.path.join(tmpdir, "out.wav")
        dst = os.path.join(OUT, sound_id + ".ogg")
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        serial = str(seed_for(sound_id) & 0x7FFFFFFF)
        # Lossy coding of noisy transients can overshoot the source peak by
        # a few dB; turn the level down until the decoded file stays clean.
        for _ in range(6):
            dsp.write_wav(wav, x)
            subprocess.run(["oggenc", "-Q", "-q", QUALITY, "--serial", serial, "-o", dst, wav],
                           check=True)
            p = decoded_peak(dst)
            if p <= DECODED_PEAK:
                break
            x = dsp.mul(x, 0.97 * DECODED_PEAK / p)
        return sound_id, round(len(x) / dsp.RATE, 3)
    finally:
        shutil.rmtree(tmpdir, ignore_errors=True)


def check_table():
    seen = set()
    for sound_id, recipe, _ in SOUNDS:
        if sound_id in seen:
            raise SystemExit("duplicate sound id: " + sound_id)
        seen.add(sound_id)
        if "/" not in sound_id or sound_id != sound_id.strip().lower():
            raise SystemExit("ids are lower-case group/name: " + sound_id)
        if recipe not in ("voice", "layers", "sequence") and recipe not in sfx.RECIPES:
            raise SystemExit("unknown recipe %s for %s" % (recipe, sound_id))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--only", action="append", default=[],
                    help="render only ids starting with this prefix (repeatable)")
    ap.add_argument("--jobs", type=int, default=max(1, min(8, os.cpu_count() or 1)))
    args = ap.parse_args()
    for tool in ("sox", "oggenc", "espeak-ng"):
        if shutil.which(tool) is None:
            raise SystemExit("missing %s: apt-get install sox vorbis-tools espeak-ng" % tool)
    check_table()

    rows = [r for r in SOUNDS if not args.only or any(r[0].startswith(o) for o in args.only)]
    manifest_path = os.path.join(OUT, "manifest.json")
    lengths = {}
    if args.only and os.path.exists(manifest_path):
        with open(manifest_path) as f:
            lengths = {s["id"]: s["length"] for s in json.load(f)["sounds"]}

    os.makedirs(OUT, exist_ok=True)
    with Pool(args.jobs) as pool:
        for k, (sound_id, length) in enumerate(pool.imap_unordered(build, rows), 1):
            lengths[sound_id] = length
            print("[%d/%d] %-40s %.2fs" % (k, len(rows), sound_id, length), flush=True)

    listed = {r[0] for r in SOUNDS}
    if not args.only:
        for dirpath, _, files in os.walk(OUT):
            for name in files:
                if name.endswith(".ogg"):
                    rel = os.path.relpath(os.path.join(dirpath, name), OUT)[:-4]
                    if rel.replace(os.sep, "/") not in listed:
                        os.remove(os.path.join(dirpath, name))
                        print("removed stale", rel)
        for dirpath, dirs, files in os.walk(OUT, topdown=False):
            if dirpath != OUT and not os.listdir(dirpath):
                os.rmdir(dirpath)

    missing = [sid for sid in listed if sid not in lengths]
    if missing:
        print("manifest not written: %d sounds never rendered (run without --only)"
              % len(missing))
        return
    sounds = [{"id": sid, "file": sid + ".ogg", "length": lengths[sid]}
              for sid in sorted(listed)]
    with open(manifest_path, "w") as f:
        json.dump({"sounds": sounds}, f, indent=1)
        f.write("\n")
    total = sum(os.path.getsize(os.path.join(OUT, s["file"])) for s in sounds)
    print("%d sounds, %.2f MB, %.1f s of audio" % (len(sounds), total / 1e6,
                                                    math.fsum(s["length"] for s in sounds)))


if __name__ == "__main__":
    main()
