"""Small signal toolkit for the sound generator.

Signals are plain Python lists of floats at RATE samples per second, nominally
in -1..1. Everything here is deterministic: randomness always comes from a
random.Random passed in by the caller.
"""

import math
import struct
import wave

RATE = 22050
TAU = 2.0 * math.pi


def n_samples(dur):
    return max(1, int(round(dur * RATE)))


def silence(dur):
    return [0.0] * n_samples(dur)


# --- control curves -------------------------------------------------------

def curve(points, dur, exp=False):
    """Per-sample breakpoint curve. points: [(time_s, value), ...] sorted by time.

    With exp=True the segments move geometrically (for frequencies and cutoffs),
    so every value must be positive.
    """
    n = n_samples(dur)
    out = [0.0] * n
    pts = sorted(points)
    if pts[0][0] > 0.0:
        pts.insert(0, (0.0, pts[0][1]))
    if pts[-1][0] < dur:
        pts.append((dur, pts[-1][1]))
    seg = 0
    for i in range(n):
        t = i / RATE
        while seg < len(pts) - 2 and t >= pts[seg + 1][0]:
            seg += 1
        t0, v0 = pts[seg]
        t1, v1 = pts[seg + 1]
        u = 0.0 if t1 <= t0 else min(1.0, max(0.0, (t - t0) / (t1 - t0)))
        if exp:
            out[i] = v0 * (v1 / v0) ** u
        else:
            out[i] = v0 + (v1 - v0) * u
    return out


def as_curve(v, n):
    """A constant, a breakpoint list or a per-sample list, as n samples."""
    if isinstance(v, (int, float)):
        return [float(v)] * n
    if v and isinstance(v[0], tuple):
        c = curve(v, n / RATE, exp=all(p[1] > 0 for p in v))
    else:
        c = list(v)
    if len(c) < n:
        c += [c[-1]] * (n - len(c))
    return c[:n]


def decay_env(dur, tau, attack=0.001):
    """Fast linear attack then exponential decay with time constant tau."""
    n = n_samples(dur)
    a = max(1, int(attack * RATE))
    k = math.exp(-1.0 / (tau * RATE))
    out = [0.0] * n
    g = 1.0
    for i in range(n):
        if i < a:
            out[i] = i / a
        else:
            out[i] = g
            g *= k
    return out


def adsr(dur, a=0.01, d=0.05, s=0.7, r=0.1):
    sus_end = max(a + d, dur - r)
    return curve([(0.0, 0.0), (a, 1.0), (a + d, s), (sus_end, s), (dur, 0.0)], dur)


# --- sources ----------------------------------------------------------------

def osc(freq, dur, shape="sine", phase=0.0, rng=None, jitter=0.0):
    """Oscillator. freq: constant, breakpoints or per-sample list (Hz).

    Shapes: sine, tri, saw, square, pulse25. Saw and square use a polyBLEP
    correction so high notes do not alias too badly at this low sample rate.
    jitter adds a random per-cycle pitch wobble (needs rng) for organic tones.
    """
    n = n_samples(dur)
    f = as_curve(freq, n)
    out = [0.0] * n
    ph = phase % 1.0
    jit = 1.0
    sin = math.sin
    for i in range(n):
        dt = f[i] * jit / RATE
        if shape == "sine":
            v = sin(TAU * ph)
        elif shape == "tri":
            v = 4.0 * abs(ph - 0.5) - 1.0
        elif shape == "saw":
            v = 2.0 * ph - 1.0
            v -= _blep(ph, dt)
        else:
            width = 0.25 if shape == "pulse25" else 0.5
            v = 1.0 if ph < width else -1.0
            v += _blep(ph, dt)
            v -= _blep((ph - width) % 1.0, dt)
        out[i] = v
        ph += dt
        if ph >= 1.0:
            ph -= 1.0
            if jitter and rng is not None:
                jit = 1.0 + jitter * (2.0 * rng.random() - 1.0)
    return out


def _blep(t, dt):
    if dt <= 0.0:
        return 0.0
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def noise(dur, rng):
    r = rng.random
    return [2.0 * r() - 1.0 for _ in range(n_samples(dur))]


def brown_noise(dur, rng):
    """Integrated (red) noise, normalised; rumbly."""
    r = rng.random
    out = []
    v = 0.0
    for _ in range(n_samples(dur)):
        v = 0.995 * v + 0.1 * (2.0 * r() - 1.0)
        out.append(v)
    return normalize(out, 1.0)


def crackle(dur, rng, density=200.0, grain=0.002, decay=True):
    """Sparse random clicks of random sign and size (fire, acid, static)."""
    n = n_samples(dur)
    out = [0.0] * n
    p = density / RATE
    glen = max(2, int(grain * RATE))
    r = rng.random
    for i in range(n):
        if r() < p:
            a = (0.3 + 0.7 * r()) * (1 if r() < 0.5 else -1)
            for j in range(glen):
                if i + j >= n:
                    break
                out[i + j] += a * (1.0 - j / glen) * (2.0 * r() - 1.0 if decay else 1.0)
    return out


def modal(freqs, decays, amps, dur, rng=None, detune=0.0, phase_random=True):
    """Sum of exponentially decaying sines: struck metal, glass, wood, bells."""
    n = n_samples(dur)
    out = [0.0] * n
    for f, tau, a in zip(freqs, decays, amps):
        if detune and rng is not None:
            f *= 1.0 + detune * (2.0 * rng.random() - 1.0)
        if f >= RATE * 0.48:
            continue
        ph = rng.random() * TAU if (phase_random and rng is not None) else 0.0
        w = TAU * f / RATE
        k = math.exp(-1.0 / (tau * RATE))
        # rotating phasor: cheaper than calling sin per sample
        c, s = math.cos(w), math.sin(w)
        re, im = math.cos(ph) * a, math.sin(ph) * a
        for i in range(n):
            out[i] += im
            re, im = (re * c - im * s) * k, (re * s + im * c) * k
            if abs(im) + abs(re) < 1e-5:
                break
    return out


# --- filters ----------------------------------------------------------------

def lowpass1(x, fc):
    n = len(x)
    f = as_curve(fc, n)
    y = [0.0] * n
    s = 0.0
    const = isinstance(fc, (int, float))
    a = math.exp(-TAU * min(fc, RATE * 0.49) / RATE) if const else 0.0
    for i in range(n):
        if not const:
            a = math.exp(-TAU * min(f[i], RATE * 0.49) / RATE)
        s = (1.0 - a) * x[i] + a * s
        y[i] = s
    return y


def highpass1(x, fc):
    lp = lowpass1(x, fc)
    return [a - b for a, b in zip(x, lp)]


def svf(x, fc, q=0.707, mode="lp"):
    """Zero-delay state-variable filter; fc may move per sample.

    mode: lp, bp (peak gain 1), hp, notch.
    """
    n = len(x)
    const = isinstance(fc, (int, float))
    f = None if const else as_curve(fc, n)
    k = 1.0 / max(q, 0.05)
    ic1 = ic2 = 0.0
    y = [0.0] * n
    tan = math.tan
    lim = RATE * 0.45

    def coefs(fr):
        g = tan(math.pi * min(max(fr, 10.0), lim) / RATE)
        a1 = 1.0 / (1.0 + g * (g + k))
        return a1, g * a1, g * g * a1

    a1, a2, a3 = coefs(fc if const else f[0])
    for i in range(n):
        if not const and (i & 7) == 0:
            a1, a2, a3 = coefs(f[i])
        v0 = x[i]
        v3 = v0 - ic2
        v1 = a1 * ic1 + a2 * v3
        v2 = ic2 + a2 * ic1 + a3 * v3
        ic1 = 2.0 * v1 - ic1
        ic2 = 2.0 * v2 - ic2
        if mode == "lp":
            y[i] = v2
        elif mode == "bp":
            y[i] = k * v1
        elif mode == "hp":
            y[i] = v0 - k * v1 - v2
        else:
            y[i] = v0 - k * v1
    return y


def lowpass(x, fc, q=0.707):
    return svf(x, fc, q, "lp")


def highpass(x, fc, q=0.707):
    return svf(x, fc, q, "hp")


def bandpass(x, fc, q=2.0):
    return svf(x, fc, q, "bp")


def formants(x, freqs, qs=None, gains=None):
    """Parallel band-pass bank: vowel colour for growls, ghosts, crowds."""
    out = [0.0] * len(x)
    qs = qs or [8.0] * len(freqs)
    gains = gains or [1.0] * len(freqs)
    for f, q, g in zip(freqs, qs, gains):
        b = bandpass(x, f, q)
        for i, v in enumerate(b):
            out[i] += g * v
    return out


# --- shaping and effects ------------------------------------------------------

def mul(x, e):
    if isinstance(e, (int, float)):
        return [v * e for v in x]
    n = min(len(x), len(e))
    return [x[i] * e[i] for i in range(n)]


def add(*sigs):
    n = max(len(s) for s in sigs)
    out = [0.0] * n
    for s in sigs:
        for i, v in enumerate(s):
            out[i] += v
    return out


def mix_into(dst, src, at=0.0, gain=1.0):
    """Adds src into dst starting at time at (s), growing dst if needed."""
    off = int(round(at * RATE))
    need = off + len(src)
    if need > len(dst):
        dst.extend([0.0] * (need - len(dst)))
    for i, v in enumerate(src):
        dst[off + i] += gain * v
    return dst


def concat(*sigs):
    out = []
    for s in sigs:
        out.extend(s)
    return out


def drive(x, amount=2.0):
    """tanh saturation, gain-compensated so a full-scale sine stays near 1."""
    norm = math.tanh(amount)
    return [math.tanh(amount * v) / norm for v in x]


def bitcrush(x, bits=6, hold=2):
    q = 2 ** (bits - 1)
    out = []
    last = 0.0
    for i, v in enumerate(x):
        if i % hold == 0:
            last = round(v * q) / q
        out.append(last)
    return out


def tremolo(x, rate, depth=0.5, shape="sine"):
    out = []
    for i, v in enumerate(x):
        ph = (rate * i / RATE) % 1.0
        m = math.sin(TAU * ph) if shape == "sine" else (1.0 if ph < 0.5 else -1.0)
        out.append(v * (1.0 - depth * 0.5 * (1.0 + m)))
    return out


def vibrato(x, rate=6.0, depth_ms=1.5, wander=0.0, rng=None):
    """Pitch wobble through a modulated delay line (shaky, tearful voices)."""
    n = len(x)
    depth = depth_ms * RATE / 1000.0
    base = depth + 2
    out = [0.0] * n
    drift = 0.0
    for i in range(n):
        if wander and rng is not None:
            drift = 0.999 * drift + 0.001 * (2.0 * rng.random() - 1.0) * 40.0
        d = base + depth * math.sin(TAU * rate * i / RATE) + wander * drift * depth
        p = i - d
        if p < 0:
            continue
        j = int(p)
        fr = p - j
        a = x[j]
        b = x[j + 1] if j + 1 < n else 0.0
        out[i] = a + (b - a) * fr
    return out


def resample(x, factor):
    """Plays x factor times faster (pitch and speed together)."""
    n = int(len(x) / factor)
    out = [0.0] * n
    for i in range(n):
        p = i * factor
        j = int(p)
        fr = p - j
        a = x[j] if j < len(x) else 0.0
        b = x[j + 1] if j + 1 < len(x) else 0.0
        out[i] = a + (b - a) * fr
    return out


def reverb(x, mix=0.25, size=1.0, damp=0.4, tail=1.0):
    """Compact Schroeder reverb (4 combs, 2 all-passes) for a sense of room."""
    n = len(x) + int(tail * RATE)
    src = x + [0.0] * (n - len(x))
    wet = [0.0] * n
    for base, fb in ((1116, 0.84), (1188, 0.83), (1277, 0.82), (1356, 0.81)):
        d = max(10, int(base * size * RATE / 44100.0))
        buf = [0.0] * d
        idx = 0
        lp = 0.0
        for i in range(n):
            o = buf[idx]
            lp = o * (1.0 - damp) + lp * damp
            buf[idx] = src[i] + lp * fb
            idx += 1
            if idx == d:
                idx = 0
            wet[i] += o * 0.25
    for base in (556, 441):
        d = max(5, int(base * size * RATE / 44100.0))
        buf = [0.0] * d
        idx = 0
        for i in range(n):
            bo = buf[idx]
            v = wet[i]
            buf[idx] = v + bo * 0.5
            wet[i] = bo - v
            idx += 1
            if idx == d:
                idx = 0
    return [src[i] * (1.0 - mix) + wet[i] * mix for i in range(n)]


def echo(x, delay=0.2, feedback=0.35, repeats=4):
    out = list(x)
    g = 1.0
    for k in range(1, repeats + 1):
        g *= feedback
        mix_into(out, x, at=delay * k, gain=g)
    return out


def fade(x, fin=0.002, fout=0.01):
    n = len(x)
    a = min(n, int(fin * RATE))
    b = min(n, int(fout * RATE))
    y = list(x)
    for i in range(a):
        y[i] *= i / a
    for i in range(b):
        y[n - 1 - i] *= i / b
    return y


def peak(x):
    return max((abs(v) for v in x), default=0.0)


def rms(x):
    if not x:
        return 0.0
    return math.sqrt(sum(v * v for v in x) / len(x))


def normalize(x, target=0.89):
    p = peak(x)
    if p <= 1e-9:
        return list(x)
    g = target / p
    return [v * g for v in x]


def db(v):
    return 10.0 ** (v / 20.0)


def remove_dc(x):
    return highpass1(x, 25.0)


def trim(x, threshold=0.002, pad=0.01):
    """Cuts leading and trailing near-silence, keeping a short pad."""
    n = len(x)
    s = 0
    while s < n and abs(x[s]) < threshold:
        s += 1
    e = n
    while e > s and abs(x[e - 1]) < threshold:
        e -= 1
    p = int(pad * RATE)
    return x[max(0, s - p):min(n, e + p)]


def make_loop(x, xfade=0.1):
    """Seamless loop: the tail past the loop length is blended into the head.

    The result is len(x) - xfade long and its last sample runs straight into
    its first when repeated.
    """
    xf = int(xfade * RATE)
    L = len(x) - xf
    out = x[:L]
    for i in range(xf):
        u = i / xf
        a = math.sin(0.5 * math.pi * u)
        b = math.cos(0.5 * math.pi * u)
        out[i] = x[i] * a + x[L + i] * b
    return out


def wrap(x, period):
    """Folds everything past period back onto the start (circular overlap-add).

    For a sound made of events spread evenly in time the result repeats with
    no seam at all.
    """
    P = n_samples(period)
    out = list(x[:P]) + [0.0] * max(0, P - len(x))
    for i in range(P, len(x)):
        out[i % P] += x[i]
    return out


def read_wav(path):
    with wave.open(path, "rb") as w:
        ch = w.getnchannels()
        sw = w.getsampwidth()
        frames = w.readframes(w.getnframes())
        rate = w.getframerate()
    if sw != 2:
        raise ValueError("expected 16-bit wav: " + path)
    vals = struct.unpack("<%dh" % (len(frames) // 2), frames)
    if ch > 1:
        vals = [sum(vals[i:i + ch]) / ch for i in range(0, len(vals), ch)]
    x = [v / 32768.0 for v in vals]
    if rate != RATE:
        x = resample(x, rate / RATE)
    return x


def write_wav(path, x):
    data = bytearray()
    pack = struct.Struct("<h").pack
    for v in x:
        s = int(round(max(-1.0, min(1.0, v)) * 32767.0))
        data += pack(s)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(data))
