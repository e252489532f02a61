"""Voice lines: espeak-ng speaks, sox lifts the pitch, Python adds character.

The toy character talks in a small, high, bouncy voice: espeak-ng at a high
base pitch, then sox shifts it up further and speeds it a little so it sounds
like a squeaky plush toy rather than a speech synthesiser. Styles bundle the
settings for the kinds of line (chatter, yells, screams, whimpers, giggles).
"""

import os
import subprocess

import dsp

# Base settings per style; a table row may override any of them.
STYLES = {
    # ordinary idle chatter
    "talk": dict(voice="en-us+f4", pitch=90, rate=170, shift=450, tempo=1.05, amp=110,
                 wobble=0.0, tremolo=0.0, drive=0.0, room=0.08),
    # short pain cries: quick, higher and a bit strained
    "pain": dict(voice="en-us+f4", pitch=99, rate=190, shift=550, tempo=1.1, amp=160,
                 wobble=0.4, tremolo=0.0, drive=0.4, room=0.06),
    # shouts: loud, high, clipped at the edge
    "yell": dict(voice="en-us+f4", pitch=99, rate=180, shift=600, tempo=1.05, amp=180,
                 wobble=0.3, tremolo=0.0, drive=0.8, room=0.1),
    # long vowels bent up and shaking
    "scream": dict(voice="en-us+f4", pitch=99, rate=150, shift=650, tempo=1.0, amp=190,
                   wobble=1.0, tremolo=0.25, drive=1.2, room=0.12),
    # tearful: slower, softer, wavering
    "whimper": dict(voice="en-us+f4", pitch=80, rate=130, shift=450, tempo=0.95, amp=90,
                    wobble=1.6, tremolo=0.35, drive=0.0, room=0.1),
    # laughing: very high, fast
    "giggle": dict(voice="en-us+f4", pitch=99, rate=210, shift=650, tempo=1.15, amp=130,
                   wobble=0.5, tremolo=0.0, drive=0.0, room=0.08),
    # other people: a jolly deep man, an excited radio commentator
    "santa": dict(voice="en-us+m3", pitch=25, rate=130, shift=-250, tempo=1.0, amp=150,
                  wobble=0.3, tremolo=0.0, drive=0.2, room=0.2),
    "commentator": dict(voice="en-gb+m1", pitch=60, rate=190, shift=100, tempo=1.05, amp=170,
                        wobble=0.0, tremolo=0.0, drive=0.6, room=0.15, radio=True),
}


def speak(rng, text, style="talk", tmpdir="/tmp", bend=None, ssml=False, **over):
    """Renders one line. bend: sox bend triples [(start_s, cents, dur_s), ...]."""
    p = dict(STYLES[style])
    p.update(over)
    raw = os.path.join(tmpdir, "espeak.wav")
    shifted = os.path.join(tmpdir, "shifted.wav")
    cmd = ["espeak-ng", "-v", p["voice"], "-p", str(p["pitch"]), "-s", str(p["rate"]),
           "-a", str(p["amp"]), "-w", raw]
    if ssml:
        cmd.append("-m")
    cmd.append(text)
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # -D: no dither and -R: repeatable, so re-runs give identical samples
    sx = ["sox", "-D", "-R", raw, "-r", str(dsp.RATE), "-b", "16", shifted,
          "highpass", "90"]
    if p["shift"]:
        sx += ["pitch", str(p["shift"])]
    if p["tempo"] != 1.0:
        sx += ["tempo", "-s", str(p["tempo"])]
    if bend:
        sx += ["bend"] + ["%g,%g,%g" % b for b in bend]
    subprocess.run(sx, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    x = dsp.read_wav(shifted)
    x = dsp.trim(x, threshold=0.004, pad=0.02)
    x = dsp.normalize(x, 0.9)
    if p["wobble"]:
        x = dsp.vibrato(x, rate=5.5 + rng.random(), depth_ms=0.25 * p["wobble"], wander=0.5,
                        rng=rng)
    if p["tremolo"]:
        x = dsp.tremolo(x, 7.0 + 2.0 * rng.random(), p["tremolo"])
    if p["drive"]:
        x = dsp.drive(x, 1.0 + 2.0 * p["drive"])
    if p.get("radio"):
        x = dsp.highpass(dsp.lowpass(x, 3500), 350)
        x = dsp.drive(x, 1.5)
    if p["room"]:
        x = dsp.reverb(x, p["room"], 0.6, tail=0.25)
        x = dsp.trim(x, threshold=0.003, pad=0.02)
    return x
