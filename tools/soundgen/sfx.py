"""Synthesised sound effects.

Each recipe is a function (rng, **params) -> list of samples. The table in
recipes.py names a recipe and its parameters; "layers" combines any of them.
Parameters are loose physical knobs (size, pitch, brightness, duration) so a
new sound is usually a new table row rather than new code.
"""

import math

from dsp import (RATE, TAU, add, adsr, bandpass, brown_noise, concat, crackle,
                 curve, decay_env, drive, echo, fade, formants, highpass,
                 highpass1, lowpass, lowpass1, make_loop, mix_into, modal, mul,
                 n_samples, noise, normalize, osc, reverb, silence, tremolo,
                 vibrato)


def _jit(rng, v, amount):
    """v nudged by up to +-amount (relative), so variants differ a little."""
    return v * (1.0 + amount * (2.0 * rng.random() - 1.0))


# --- weapons ------------------------------------------------------------------

def gunshot(rng, size=1.0, crack=1.0, boom=1.0, tail=0.35, bright=1.0,
            mech=0.25, dur=None):
    """A firearm report: supersonic crack, muzzle blast, low boom, room tail.

    size scales the blast length and lowers its pitch (pistol 0.6, rifle 1,
    musket 1.4, cannon 2).
    """
    dur = dur or (0.12 + 0.25 * size + tail * 1.2)
    out = silence(dur)
    # crack: a few ms of bright noise
    c = highpass(noise(0.006 + 0.004 * size, rng), 2500 * bright)
    mix_into(out, mul(c, decay_env(len(c) / RATE, 0.002)), 0.0, 1.2 * crack)
    # blast: noise whose lowpass closes quickly
    bl = 0.05 + 0.12 * size
    b = noise(bl * 3, rng)
    b = lowpass(b, [(0.0, 7000 * bright), (bl, 900 / size), (bl * 3, 250)])
    mix_into(out, mul(b, decay_env(bl * 3, bl * 0.45)), 0.0, 1.6)
    # low boom: falling sine
    bo = osc([(0.0, 160 / size ** 0.5), (0.12 * size, 45)], 0.1 + 0.25 * size)
    mix_into(out, mul(bo, decay_env(len(bo) / RATE, 0.05 * size)), 0.0, boom)
    # room tail
    if tail > 0:
        t = lowpass(noise(tail * 3, rng), [(0.0, 2200), (tail * 3, 400)])
        mix_into(out, mul(t, decay_env(tail * 3, tail * 0.5, attack=0.01)), 0.01, 0.35)
    if mech > 0:
        mix_into(out, metal_click(rng, pitch=_jit(rng, 1.3, 0.1)), 0.03, mech)
    out = drive(out, 2.2)
    return out


def metal_click(rng, pitch=1.0, dur=0.08, ring=0.015, body=0.6):
    """A small mechanical click (trigger, latch, bolt)."""
    fs = [f * pitch for f in (1870, 3310, 4720, 6230, 2650)]
    taus = [ring * k for k in (1.0, 0.7, 0.5, 0.35, 0.8)]
    amps = [0.5, 0.35, 0.25, 0.15, 0.3]
    m = modal(fs, taus, amps, dur, rng, detune=0.03)
    tick = highpass(noise(0.004, rng), 2000)
    out = mix_into(m, mul(tick, decay_env(0.004, 0.001)), 0.0, 0.8)
    th = lowpass(noise(0.03, rng), 700)
    mix_into(out, mul(th, decay_env(0.03, 0.006)), 0.0, body)
    return out


def slide(rng, dur=0.15, f0=1500, f1=3500, grit=0.5):
    """Metal sliding on metal: a swept band of noise with scraping grains."""
    x = noise(dur, rng)
    x = bandpass(x, [(0.0, f0), (dur, f1)], 3.0)
    x = add(x, mul(crackle(dur, rng, 600, 0.001), grit * 0.3))
    env = curve([(0.0, 0.0), (dur * 0.2, 1.0), (dur * 0.8, 0.8), (dur, 0.0)], dur)
    return mul(x, env)


def mech(rng, events, tail=0.1):
    """A sequence of mechanical parts: reloads, latches, switches.

    events: list of (time, part, pitch, gain[, dur]) where part is click,
    clack (heavier click), slide, thunk (dull low knock), ratchet, spring.
    """
    out = silence(0.01)
    for ev in events:
        t, part, pitch, gain = ev[:4]
        d = ev[4] if len(ev) > 4 else None
        if part == "click":
            s = metal_click(rng, pitch=_jit(rng, pitch, 0.04))
        elif part == "clack":
            s = add(metal_click(rng, pitch=_jit(rng, pitch * 0.7, 0.04), ring=0.03, body=1.2),
                    mul(knock(rng, pitch=pitch * 0.8, dur=0.08), 0.6))
        elif part == "slide":
            s = slide(rng, d or 0.12, 1200 * pitch, 3200 * pitch)
        elif part == "thunk":
            s = knock(rng, pitch=pitch, dur=d or 0.12)
        elif part == "ratchet":
            s = ratchet(rng, dur=d or 0.3, rate=25 * pitch)
        elif part == "spring":
            s = boing(rng, f0=180 * pitch, dur=d or 0.25)
        else:
            raise ValueError("unknown mech part " + part)
        mix_into(out, s, t, gain)
    out.extend(silence(tail))
    return out


def knock(rng, pitch=1.0, dur=0.12, wood=1.0):
    """A dull knock: wood, plastic or a thump on a body."""
    fs = [f * pitch for f in (180, 420, 710, 1130)]
    m = modal(fs, [0.03, 0.02, 0.012, 0.008], [0.9, 0.5, 0.35, 0.2], dur, rng, detune=0.05)
    n = lowpass(noise(dur, rng), 1500 * pitch)
    mix_into(m, mul(n, decay_env(dur, 0.01)), 0.0, 0.5 * wood)
    return m


def ratchet(rng, dur=0.3, rate=25.0, pitch=1.0):
    out = silence(dur + 0.05)
    t = 0.0
    while t < dur:
        mix_into(out, metal_click(rng, pitch=_jit(rng, pitch * 1.4, 0.05), dur=0.03, ring=0.006,
                                  body=0.2), t, _jit(rng, 0.7, 0.2))
        t += 1.0 / rate
    return out


def whoosh(rng, dur=0.35, f0=400, f1=1800, q=1.5, peak_at=0.5, tone=0.0):
    """Air moving past: band-passed noise swept up or down, swelling."""
    x = noise(dur, rng)
    x = bandpass(x, [(0.0, f0), (dur * peak_at, f1), (dur, f0 * 0.8)], q)
    env = curve([(0.0, 0.0), (dur * peak_at, 1.0), (dur, 0.0)], dur)
    env = [e * e for e in env]
    out = mul(x, env)
    if tone:
        w = osc([(0.0, f0 * 0.5), (dur * peak_at, f1 * 0.4), (dur, f0 * 0.4)], dur)
        out = add(out, mul(mul(w, env), tone))
    return out


def shing(rng, pitch=1.0, dur=0.5):
    """Bright ringing of a blade."""
    fs = [f * pitch for f in (2900, 4150, 5350, 6900, 8100)]
    return modal(fs, [0.25, 0.18, 0.12, 0.08, 0.05], [0.4, 0.35, 0.3, 0.2, 0.1], dur, rng, detune=0.02)


def flesh(rng, weight=1.0, wet=1.0, dur=0.3):
    """A hit on the soft toy body: a padded thump with a squelch."""
    out = silence(dur)
    th = osc([(0.0, 150 / weight), (0.08, 60 / weight)], 0.15)
    mix_into(out, mul(th, decay_env(0.15, 0.04 * weight)), 0.0, 1.0)
    n = lowpass(noise(0.12, rng), 900)
    mix_into(out, mul(n, decay_env(0.12, 0.02 * weight)), 0.0, 0.8)
    if wet:
        mix_into(out, squelch(rng, dur=0.18 * weight), 0.01, 0.6 * wet)
    return out


def squelch(rng, dur=0.2, pitch=1.0):
    """Wet, sticky noise: band noise whose centre jumps around quickly."""
    x = noise(dur, rng)
    pts = [(0.0, 900 * pitch)]
    t = 0.0
    while t < dur:
        t += 0.01 + 0.02 * rng.random()
        pts.append((t, (400 + 1600 * rng.random()) * pitch))
    x = bandpass(x, pts, 4.0)
    return mul(x, curve([(0.0, 0.0), (0.005, 1.0), (dur, 0.0)], dur))


def slash(rng, pitch=1.0, dur=0.35, flesh_amt=0.8, ring=0.3):
    """A blade cut: fast whoosh, a ring of steel, a wet slice."""
    out = whoosh(rng, dur=0.16, f0=900 * pitch, f1=4500 * pitch, q=2.0, peak_at=0.8)
    mix_into(out, shing(rng, pitch=_jit(rng, pitch, 0.05), dur=dur), 0.12, ring)
    if flesh_amt:
        mix_into(out, squelch(rng, 0.16, pitch=1.4), 0.13, flesh_amt)
        mix_into(out, flesh(rng, weight=0.6, wet=0.0, dur=0.15), 0.13, 0.5 * flesh_amt)
    return out


def clang(rng, pitch=1.0, dur=0.9, bright=1.0):
    """A heavy metal object struck: inharmonic partials with long decay."""
    ratios = (1.0, 2.32, 3.11, 4.25, 5.43, 6.8, 8.1)
    fs = [420 * pitch * r for r in ratios]
    taus = [dur * k for k in (0.45, 0.35, 0.3, 0.2, 0.15, 0.1, 0.07)]
    amps = [0.6, 0.5, 0.4 * bright, 0.35 * bright, 0.25 * bright, 0.2 * bright, 0.12 * bright]
    m = modal(fs, taus, amps, dur, rng, detune=0.02)
    hit = lowpass(noise(0.02, rng), 5000)
    mix_into(m, mul(hit, decay_env(0.02, 0.004)), 0.0, 0.8)
    return m


def chain(rng, dur=0.5, links=10, pitch=1.0):
    """Chain links rattling against each other."""
    out = silence(dur + 0.15)
    for _ in range(links):
        t = rng.random() * dur
        s = modal([f * _jit(rng, pitch, 0.15) for f in (2400, 3700, 5200)], [0.03, 0.02, 0.015],
                  [0.5, 0.35, 0.2], 0.12, rng)
        mix_into(out, s, t, 0.4 + 0.6 * rng.random())
    return out


def ricochet(rng, pitch=1.0):
    """Bullet hitting a hard surface: a tick, then a falling whine."""
    out = metal_click(rng, pitch=1.6 * pitch, body=1.0)
    w = osc([(0.0, 3200 * pitch), (0.35, 1400 * pitch)], 0.35)
    w = add(w, mul(osc([(0.0, 4700 * pitch), (0.35, 2100 * pitch)], 0.35), 0.4))
    mix_into(out, mul(w, curve([(0, 0), (0.02, 0.5), (0.35, 0)], 0.35)), 0.01, 0.35)
    d = lowpass(noise(0.15, rng), 3000)
    mix_into(out, mul(d, decay_env(0.15, 0.03)), 0.0, 0.5)
    return out


# --- explosions and energy ------------------------------------------------------

def explosion(rng, size=1.0, dur=None, debris=0.5, bright=1.0):
    """A blast: sharp onset, rumbling body, low sub thump and falling debris."""
    dur = dur or (0.8 + 1.4 * size)
    out = silence(dur)
    onset = lowpass(noise(0.04, rng), 8000 * bright)
    mix_into(out, mul(onset, decay_env(0.04, 0.01)), 0.0, 1.0)
    body = brown_noise(dur, rng)
    body = add(mul(body, 0.7), mul(noise(dur, rng), 0.3))
    body = lowpass(body, [(0.0, 5000 * bright), (0.15 * size, 2000), (dur, 250)])
    mix_into(out, mul(body, decay_env(dur, 0.35 * size, attack=0.005)), 0.0, 2.8)
    # the sub thump is felt on headphones; phones get the body above
    sub = osc([(0.0, 90), (0.5 * size, 32)], 0.7 * size + 0.2)
    mix_into(out, mul(sub, decay_env(len(sub) / RATE, 0.22 * size)), 0.0, 0.8)
    if debris:
        c = crackle(dur * 0.8, rng, density=25, grain=0.006)
        c = lowpass(c, 1800)
        c = mul(c, curve([(0.0, 0.0), (0.1, 1.0), (dur * 0.8, 0.0)], dur * 0.8))
        mix_into(out, c, 0.1, debris * 0.5)
    return lowpass(drive(out, 2.5), 9000)


def thunder(rng, dur=1.6):
    out = highpass(noise(0.05, rng), 1500)
    out = mul(out, decay_env(0.05, 0.01))
    mix_into(out, explosion(rng, size=0.9, dur=dur, debris=0.0, bright=0.7), 0.02, 0.9)
    c = mul(crackle(0.5, rng, density=400, grain=0.003), decay_env(0.5, 0.15))
    mix_into(out, highpass(c, 1200), 0.0, 0.5)
    return out


def zap(rng, dur=0.4, f0=80, crackle_amt=0.6, bright=1.0, sparks=70.0):
    """Electric buzz: a harsh mains-like tone that flickers, with sparks."""
    f = [(0.0, f0)]
    t = 0.0
    while t < dur:
        t += 0.02 + 0.04 * rng.random()
        f.append((t, f0 * (0.9 + 0.3 * rng.random())))
    tone = add(osc(f, dur, "saw"), mul(osc([(a, b * 2.01) for a, b in f], dur, "square"), 0.5))
    flick = []
    g = 1.0
    for i in range(n_samples(dur)):
        if i % 220 == 0:
            g = 0.3 + 0.7 * rng.random()
        flick.append(g)
    tone = mul(tone, lowpass1(flick, 200))
    tone = highpass(tone, 150)
    tone = drive(tone, 3.0)
    # phone speakers barely reproduce the hum itself: lean on the mid buzz
    tone = add(highpass(lowpass(tone, 3500 * bright), 250), mul(bandpass(tone, 1600 * bright, 1.2), 0.8))
    sp = highpass(crackle(dur, rng, density=sparks, grain=0.0015), 2000)
    out = add(mul(tone, 0.8), mul(sp, crackle_amt * 0.6))
    return mul(out, curve([(0, 0), (0.01, 1), (dur - 0.04, 1), (dur, 0)], dur))


def fizz(rng, dur=1.0, density=300.0, bright=1.0, hiss=0.4):
    """Sizzling acid or fuse: hiss plus dense pops."""
    h = highpass(noise(dur, rng), 3000 * bright)
    h = mul(h, [0.6 + 0.4 * v for v in lowpass1(noise(dur, rng), 8)])
    p = highpass(crackle(dur, rng, density=density, grain=0.001), 1500 * bright)
    out = add(mul(h, hiss), p)
    return mul(out, curve([(0, 0), (0.03, 1), (dur * 0.7, 0.8), (dur, 0)], dur))


def laser(rng, dur=0.6, f0=1800, f1=400, fm=0.0):
    """A sci-fi zap: a fast falling sine with an FM edge."""
    n = n_samples(dur)
    f = curve([(0.0, f0), (dur, f1)], dur, exp=True)
    mod = osc([(0.0, f0 * 0.5), (dur, f1 * 0.5)], dur)
    f = [f[i] * (1.0 + fm * mod[i]) for i in range(n)]
    out = add(osc(f, dur), mul(osc(f, dur, "square"), 0.25))
    return mul(lowpass(out, 6000), decay_env(dur, dur * 0.4))


def hum(rng, dur=2.0, f0=110, harm=6, wobble=0.02, rate=5.0, noise_amt=0.1, bright=2500,
        loop=True):
    """Steady tonal drone (laser beam, engines, saw motor). Loops by default."""
    tot = dur + (0.2 if loop else 0.0)
    n = n_samples(tot)
    f = [f0 * (1.0 + wobble * math.sin(TAU * rate * i / RATE)) for i in range(n)]
    out = silence(tot)
    for h in range(1, harm + 1):
        mix_into(out, osc([v * h for v in f], tot, phase=rng.random()), 0.0, 1.0 / h)
    out = add(out, mul(lowpass(noise(tot, rng), bright), noise_amt * 4))
    out = lowpass(out, bright)
    if loop:
        return make_loop(out, 0.2)
    return fade(out, 0.02, 0.1)


def saw_motor(rng, dur=2.0, f0=190, whine=1.0, loop=True):
    """Electric saw: motor harmonics plus the blade's high whine."""
    tot = dur + 0.2
    out = hum(rng, tot, f0=f0, harm=8, wobble=0.01, rate=11.0, noise_amt=0.15, bright=5000,
              loop=False)
    w = osc([(0.0, f0 * 16.0), (tot, f0 * 16.0)], tot, "saw")
    w = bandpass(w, f0 * 16, 6.0)
    out = add(mul(out, 0.7), mul(tremolo(w, 23.0, 0.3), whine))
    out = drive(out, 1.5)
    return make_loop(out, 0.2) if loop else out


def grind(rng, dur=2.0, loop=True):
    """Blade biting into material: gritty noise with spark bursts."""
    tot = dur + 0.2
    g = bandpass(noise(tot, rng), 2500, 1.0)
    g = mul(g, [0.5 + 0.5 * abs(v) for v in lowpass1(noise(tot, rng), 30)])
    sp = highpass(crackle(tot, rng, density=900, grain=0.001), 3000)
    sc = bandpass(osc([(0.0, 1900), (tot, 2100)], tot, "saw", rng=rng, jitter=0.08), 2000, 3.0)
    out = drive(add(g, mul(sp, 0.7), mul(sc, 0.4)), 2.0)
    return make_loop(out, 0.2) if loop else out


def wind(rng, dur=3.0, low=200, high=900, gust=0.25, loop=True, howl=0.0):
    """Wind: slowly moving band of noise; howl adds a whistling tone."""
    tot = dur + 0.4
    pts = [(0.0, (low + high) / 2)]
    t = 0.0
    while t < tot:
        t += 0.25 + 0.5 * rng.random()
        pts.append((t, low + (high - low) * rng.random()))
    x = bandpass(noise(tot, rng), pts, 1.2)
    x = add(x, mul(lowpass(noise(tot, rng), low), 1.5))
    amp = [1.0 - gust + gust * (0.5 + 0.5 * v) for v in
           normalize(lowpass1(noise(tot, rng), 1.5), 1.0)]
    out = mul(x, amp)
    if howl:
        h = bandpass(noise(tot, rng), [(a, b * 2) for a, b in pts], 25.0)
        out = add(out, mul(h, howl * 3))
    return make_loop(out, 0.4) if loop else fade(out, 0.3, 0.5)


def rumble(rng, dur=2.0, fc=120, loop=True):
    tot = dur + 0.3
    x = lowpass(brown_noise(tot, rng), fc)
    return make_loop(x, 0.3) if loop else fade(x, 0.1, 0.3)


# --- soft, toy and magic -------------------------------------------------------

def squeak(rng, pitch=1.0, dur=0.25, bend=0.4, rubber=1.0):
    """Squeeze of a rubber toy: a reedy tone bent up then down."""
    f0 = 1300 * pitch
    f = curve([(0.0, f0 * (1 - bend * 0.5)), (dur * 0.3, f0 * (1 + bend)), (dur, f0 * 0.9)], dur,
              exp=True)
    x = add(osc(f, dur, "saw", rng=rng, jitter=0.01), mul(osc(f, dur, "square"), 0.3))
    x = formants(x, [f0 * 1.1, f0 * 2.3], [4.0, 6.0], [1.0, 0.4])
    x = add(x, mul(bandpass(noise(dur, rng), f0 * 2, 2.0), 0.15 * rubber))
    return mul(x, adsr(dur, 0.015, 0.04, 0.8, dur * 0.4))


def boing(rng, f0=180, dur=0.5, depth=0.35, rate=14.0, f_end=None):
    """A spring: a tone whose pitch wobbles fast while dying away."""
    n = n_samples(dur)
    f_end = f_end or f0 * 1.3
    base = curve([(0.0, f0), (dur, f_end)], dur, exp=True)
    f = [base[i] * (1.0 + depth * math.exp(-3.0 * i / n) * math.sin(TAU * rate * i / RATE))
         for i in range(n)]
    x = add(osc(f, dur), mul(osc([v * 2 for v in f], dur, "tri"), 0.3))
    return mul(x, decay_env(dur, dur * 0.35))


def pop(rng, pitch=1.0, dur=0.12):
    """A cork-like pop: a quick falling tone with a noise snap."""
    t = osc([(0.0, 900 * pitch), (dur, 150 * pitch)], dur)
    out = mul(t, decay_env(dur, dur * 0.25))
    n = bandpass(noise(0.02, rng), 2500 * pitch, 1.5)
    return mix_into(out, mul(n, decay_env(0.02, 0.004)), 0.0, 1.0)


def bubble(rng, pitch=1.0, dur=0.08):
    """A single bubble or drip: a sine sweeping up fast."""
    f0 = (400 + 500 * rng.random()) * pitch
    t = osc([(0.0, f0), (dur, f0 * 2.8)], dur)
    return mul(t, curve([(0, 0), (0.004, 1), (dur, 0)], dur))


def bubbles(rng, dur=1.0, rate=25.0, pitch=1.0, loop=False):
    tot = dur + (0.2 if loop else 0.1)
    out = silence(tot)
    t = 0.0
    while t < tot - 0.1:
        mix_into(out, bubble(rng, pitch=_jit(rng, pitch, 0.4), dur=0.04 + 0.06 * rng.random()), t,
                 0.3 + 0.7 * rng.random())
        t += -math.log(1.0 - rng.random() * 0.999) / rate
    out = lowpass(out, 5000)
    return make_loop(out, 0.2) if loop else out


def drip(rng, pitch=1.0):
    """A drop landing: a plink with a small splash."""
    out = bubble(rng, pitch=pitch * 1.6, dur=0.07)
    s = highpass(noise(0.05, rng), 2500)
    return mix_into(out, mul(s, decay_env(0.05, 0.01)), 0.0, 0.25)


def splat(rng, size=1.0, dur=0.4):
    """Something wet landing: a soft burst and a spray of droplets."""
    out = lowpass(noise(dur, rng), [(0.0, 4000), (dur, 400)])
    out = mul(out, decay_env(dur, 0.05 * size))
    mix_into(out, squelch(rng, dur * 0.7, pitch=0.8), 0.0, 0.8)
    for _ in range(int(8 * size)):
        mix_into(out, bubble(rng, pitch=1.5, dur=0.03), 0.02 + rng.random() * dur * 0.6,
                 0.15 + 0.2 * rng.random())
    th = osc([(0.0, 120 / size), (0.1, 50)], 0.12)
    return mix_into(out, mul(th, decay_env(0.12, 0.03)), 0.0, 0.7)


def thud(rng, weight=1.0, soft=0.5, dur=0.35, bounce=0.0):
    """A body hitting a wall or floor: low thump, padded if soft."""
    out = silence(dur)
    th = osc([(0.0, 130 / weight), (0.1, 48 / weight)], 0.25)
    mix_into(out, mul(th, decay_env(0.25, 0.05 * weight)), 0.0, 1.0)
    n = lowpass(noise(0.1, rng), 600 + 2500 * (1 - soft))
    mix_into(out, mul(n, decay_env(0.1, 0.015)), 0.0, 0.9)
    mix_into(out, knock(rng, pitch=0.6 / weight, dur=0.15), 0.0, 0.6 * (1 - soft))
    if bounce:
        mix_into(out, boing(rng, f0=120, dur=0.3, depth=0.2), 0.01, bounce)
    return out


def rustle(rng, dur=0.5, density=500.0, bright=1.0):
    """Paper, leaves or needles: a dense swarm of tiny bright crackles."""
    c = crackle(dur, rng, density=density, grain=0.0025)
    c = bandpass(c, 3500 * bright, 0.8)
    h = bandpass(noise(dur, rng), 5000 * bright, 1.0)
    out = add(c, mul(h, 0.25))
    return mul(out, curve([(0, 0), (0.02, 1), (dur * 0.5, 0.6), (dur, 0)], dur))


def sparkle(rng, dur=0.8, count=14, low=2200, high=6000, ring=0.12):
    """Twinkling: many short high pings scattered in time."""
    out = silence(dur + ring * 3)
    for _ in range(count):
        t = rng.random() * dur * (rng.random() ** 0.5)
        f = low * (high / low) ** rng.random()
        s = modal([f, f * 2.01], [ring, ring * 0.5], [0.5, 0.15], ring * 3, rng)
        mix_into(out, s, t, 0.3 + 0.7 * rng.random())
    return out


def bell(rng, freq=880.0, dur=1.2, bright=1.0):
    """A small bell or chime note with inharmonic partials."""
    ratios = (1.0, 2.0, 2.76, 4.07, 5.4)
    amps = (1.0, 0.45, 0.35 * bright, 0.2 * bright, 0.12 * bright)
    taus = [dur * k for k in (0.35, 0.25, 0.18, 0.12, 0.08)]
    return modal([freq * r for r in ratios], taus, amps, dur, rng)


def chime(rng, notes=(0, 4, 7, 12), step=0.08, base=880.0, dur=1.2, bright=1.0, shimmer=0.3):
    """An arpeggio of bell notes (semitones above base)."""
    out = silence(0.01)
    for k, semi in enumerate(notes):
        mix_into(out, bell(rng, base * 2 ** (semi / 12.0), dur, bright), k * step, 0.7)
    if shimmer:
        mix_into(out, sparkle(rng, dur=step * len(notes) + 0.3, count=10, ring=0.08), 0.0, shimmer)
    return out


def poof(rng, dur=0.6, bright=1.0, sparkle_amt=0.5):
    """A magic poof: soft burst of air that blooms then fades, with glitter."""
    x = noise(dur, rng)
    x = lowpass(x, [(0.0, 6000 * bright), (0.08, 2500 * bright), (dur, 300)])
    out = mul(x, curve([(0, 0), (0.015, 1), (0.1, 0.6), (dur, 0)], dur))
    th = osc([(0.0, 300), (0.15, 90)], 0.2)
    mix_into(out, mul(th, decay_env(0.2, 0.04)), 0.0, 0.5)
    if sparkle_amt:
        mix_into(out, sparkle(rng, dur=dur * 0.8, count=12), 0.03, sparkle_amt)
    return out


def smoke(rng, dur=0.7, bright=0.6):
    """A puff of smoke: soft breathy hiss."""
    x = bandpass(noise(dur, rng), [(0.0, 2500 * bright), (dur, 800 * bright)], 0.7)
    return mul(x, curve([(0, 0), (0.05, 1), (dur, 0)], dur))


def swirl(rng, dur=1.0, f0=300, f1=1500, rate=6.0, up=True):
    """A portal or vortex: a sweeping, phasing tone inside filtered noise."""
    a, b = (f0, f1) if up else (f1, f0)
    n = n_samples(dur)
    f = curve([(0.0, a), (dur, b)], dur, exp=True)
    fm = [f[i] * (1.0 + 0.06 * math.sin(TAU * rate * i / RATE)) for i in range(n)]
    t = add(osc(fm, dur), mul(osc([v * 1.5 for v in fm], dur), 0.5))
    x = bandpass(noise(dur, rng), [(i / RATE, v * 2) for i, v in enumerate(f) if i % 200 == 0], 3.0)
    env = curve([(0, 0), (dur * 0.3, 1), (dur * 0.7, 1), (dur, 0)], dur)
    return mul(add(mul(t, 0.5), x), env)


def tone(rng, freq=440.0, dur=0.3, shape="sine", a=0.005, r=0.1, s=0.7, vib=0.0, cutoff=None):
    """One synth note (UI blips, jingle notes)."""
    n = n_samples(dur)
    f = as_vib(freq, dur, vib)
    x = osc(f, dur, shape)
    if cutoff:
        x = lowpass(x, cutoff)
    return mul(x, adsr(dur, a, min(0.05, dur * 0.2), s, r))[:n]


def as_vib(freq, dur, vib, rate=5.5):
    n = n_samples(dur)
    if not vib:
        return freq
    return [freq * (1.0 + vib * min(1.0, i / (0.15 * RATE)) * math.sin(TAU * rate * i / RATE))
            for i in range(n)]


def melody(rng, notes, bpm=140, base=523.25, shape="tri", gap=0.9, cutoff=5000, vib=0.0,
           bells=0.0, tail=0.3):
    """A little tune. notes: [(semitones above base or None, beats), ...]."""
    beat = 60.0 / bpm
    out = silence(0.01)
    t = 0.0
    for semi, beats in notes:
        d = beats * beat
        if semi is not None:
            f = base * 2 ** (semi / 12.0)
            mix_into(out, tone(rng, f, d * gap + 0.05, shape, r=min(0.15, d * 0.5), vib=vib,
                               cutoff=cutoff), t, 0.6)
            if bells:
                mix_into(out, bell(rng, f * 2, 0.6), t, bells)
        t += d
    out.extend(silence(tail))
    return reverb(out, 0.2, 0.8, tail=0.5)


def sad_trombone(rng, base=233.0, notes=(0, -1, -2, -3), step=0.42, last=1.1):
    """The classic descending 'wah wah wah waah' of a failure."""
    out = silence(0.01)
    t = 0.0
    for k, semi in enumerate(notes):
        d = last if k == len(notes) - 1 else step
        f = base * 2 ** (semi / 12.0)
        vib = 0.03 if k == len(notes) - 1 else 0.0
        fr = as_vib(f, d, vib, rate=6.0)
        x = osc(fr, d, "saw", rng=rng, jitter=0.002)
        # the plunger mute: a lowpass that opens then closes on each note
        x = lowpass(x, [(0.0, 300), (d * 0.25, 1800), (d, 500)], 2.0)
        x = mul(x, adsr(d, 0.03, 0.05, 0.85, 0.12))
        mix_into(out, x, t, 0.7)
        t += d
    return reverb(out, 0.2, 0.9, tail=0.6)


def sleigh_bells(rng, dur=1.0, rate=16.0):
    out = silence(dur + 0.2)
    t = 0.0
    while t < dur:
        for _ in range(3):
            f = 5000 + 3000 * rng.random()
            mix_into(out, modal([f, f * 1.5], [0.04, 0.03], [0.3, 0.2], 0.15, rng),
                     t + 0.01 * rng.random(), 0.4 + 0.4 * rng.random())
        t += 1.0 / rate * (0.8 + 0.4 * rng.random())
    return out


def crowd(rng, dur=2.0, excite=1.0, voices=12):
    """Many distant voices cheering: vowel-coloured buzzy tones plus noise."""
    out = silence(dur)
    vowels = [(730, 1090), (530, 1840), (570, 840), (300, 2200), (660, 1700)]
    for _ in range(voices):
        f0 = 180 + 250 * rng.random()
        f = [(0.0, f0), (dur * 0.3, f0 * (1.2 + 0.3 * excite)), (dur, f0 * 1.05)]
        v = osc(f, dur, "saw", rng=rng, jitter=0.02)
        f1, f2 = vowels[rng.randrange(len(vowels))]
        v = formants(v, [f1, f2], [6.0, 8.0], [1.0, 0.6])
        st = rng.random() * 0.3
        env = curve([(0, 0), (st + 0.1, 0), (st + 0.3, 1), (dur * 0.7, 0.8), (dur, 0)], dur)
        mix_into(out, mul(v, env), 0.0, 0.3)
    n = bandpass(noise(dur, rng), 1200, 0.8)
    out = add(out, mul(n, curve([(0, 0), (0.3, 0.6), (dur, 0)], dur)))
    return reverb(out, 0.3, 1.2, tail=0.6)


def whistle(rng, dur=0.6, f0=2800, trill=35.0, blasts=1):
    """A referee's pea whistle: a high tone warbled by the rolling pea."""
    out = silence(0.01)
    t = 0.0
    for k in range(blasts):
        d = dur if k == blasts - 1 else dur * 0.35
        n = n_samples(d)
        f = [f0 * (1.0 + 0.05 * math.sin(TAU * trill * i / RATE)) for i in range(n)]
        x = add(osc(f, d), mul(bandpass(noise(d, rng), f0, 6.0), 0.4))
        x = tremolo(x, trill, 0.5)
        mix_into(out, mul(x, adsr(d, 0.01, 0.02, 0.9, 0.05)), t, 0.6)
        t += d + 0.08
    return out


def roar(rng, dur=1.4, f0=85.0, growl=28.0, size=1.0):
    """A big beast: a low jittery buzz through throat formants, snarling."""
    f = [(0.0, f0 * 0.8), (dur * 0.3, f0 * 1.25), (dur, f0 * 0.7)]
    src = osc(f, dur, "saw", rng=rng, jitter=0.06)
    src = add(src, mul(noise(dur, rng), 0.5))
    src = tremolo(src, growl, 0.6)
    x = formants(src, [450 / size, 1100 / size, 2500 / size], [3.0, 5.0, 6.0], [1.0, 0.7, 0.35])
    x = mul(x, curve([(0, 0), (0.1, 0.8), (dur * 0.4, 1), (dur, 0)], dur))
    return reverb(drive(x, 2.5), 0.25, 1.3, tail=0.7)


def fire(rng, dur=1.5, roar_amt=1.0, loop=False):
    """Flames: a roaring low body, hiss and crackling."""
    tot = dur + (0.2 if loop else 0.0)
    body = lowpass(brown_noise(tot, rng), 600)
    h = bandpass(noise(tot, rng), 1800, 0.7)
    c = crackle(tot, rng, density=60, grain=0.003)
    out = add(mul(body, roar_amt * 1.2), mul(h, 0.35), mul(highpass(c, 800), 0.8))
    if loop:
        return make_loop(out, 0.2)
    return mul(out, curve([(0, 0), (0.08, 1), (dur * 0.7, 0.9), (dur, 0)], dur))


def ghost_moan(rng, dur=1.6, f0=300.0, bend=0.3):
    """A ghostly 'oooo': a breathy sine with slow deep vibrato, in a big room."""
    f = curve([(0.0, f0), (dur * 0.4, f0 * (1 + bend)), (dur, f0 * (1 - bend * 0.5))], dur,
              exp=True)
    f = [f[i] * (1.0 + 0.03 * math.sin(TAU * 4.5 * i / RATE)) for i in range(len(f))]
    x = add(osc(f, dur), mul(osc([v * 2 for v in f], dur), 0.2))
    br = bandpass(noise(dur, rng), f0 * 2, 2.0)
    x = add(x, mul(br, 0.3))
    x = mul(x, curve([(0, 0), (dur * 0.3, 1), (dur * 0.7, 0.8), (dur, 0)], dur))
    return reverb(x, 0.45, 1.5, tail=1.0)


def drone_music(rng, dur=8.0, root=110.0, minor=True, arp=True, bpm=72, loop=True):
    """A dark looping bed: sustained fifths, slow bell arpeggio, loopable."""
    tot = dur + 0.5
    out = silence(tot)
    for semi, g in ((0, 0.5), (7, 0.35), (12, 0.25), (3 if minor else 4, 0.2)):
        f = root * 2 ** (semi / 12.0)
        # two slightly detuned saws beat slowly against each other
        x = add(osc(f, tot, "saw"), osc(f * 1.003, tot, "saw", phase=0.5))
        x = lowpass(x, 700)
        x = tremolo(x, 0.15 + 0.1 * rng.random(), 0.4)
        mix_into(out, x, 0.0, g)
    if arp:
        beat = 60.0 / bpm
        seq = (0, 3, 7, 10, 12, 10, 7, 3) if minor else (0, 4, 7, 11, 12, 11, 7, 4)
        t = 0.0
        k = 0
        while t < dur:
            f = root * 4 * 2 ** (seq[k % len(seq)] / 12.0)
            mix_into(out, bell(rng, f, 1.5, 0.6), t, 0.3)
            t += beat
            k += 1
    out = reverb(out, 0.35, 1.4, tail=0.0)[:n_samples(tot)]
    return make_loop(out, 0.5) if loop else fade(out, 0.2, 0.5)


def creak(rng, dur=0.8, rate0=30.0, rate1=60.0, pitch=1.0, steady=False):
    """Stick-slip friction: a rough pulse train through wooden resonances."""
    out = silence(dur + 0.05)
    r = curve([(0.0, rate0), (dur, rate1)], dur)
    t = 0.5 * rng.random() / rate0
    while t < dur:
        i = min(len(r) - 1, int(t * RATE))
        mix_into(out, [1.0, -0.6, 0.3], t, 0.5 + 0.5 * rng.random())
        t += 1.0 / r[i] * (0.8 + 0.4 * rng.random())
    out = formants(out, [600 * pitch, 1400 * pitch, 2600 * pitch], [10.0, 12.0, 10.0],
                   [1.0, 0.7, 0.4])
    if steady:
        return out
    return mul(out, curve([(0, 0), (0.05, 1), (dur - 0.1, 1), (dur, 0)], dur + 0.05))


def motor(rng, dur=1.0, f0=70.0, rise=1.3, gear=1.0):
    """Electric motor running, with gear whine, starting and stopping."""
    n = n_samples(dur)
    f = curve([(0.0, f0 * 0.6), (0.15, f0), (dur - 0.15, f0 * rise), (dur, f0 * 0.7)], dur)
    x = add(osc(f, dur, "saw"), mul(osc([v * 3 for v in f], dur, "square"), 0.3))
    x = lowpass(x, 1500)
    g = bandpass(osc([v * 12 for v in f], dur, "saw"), 1600, 5.0)
    out = add(x, mul(g, gear * 0.5), mul(lowpass(noise(dur, rng), 3000), 0.2))
    return mul(out, curve([(0, 0), (0.08, 1), (dur - 0.1, 1), (dur, 0)], dur))[:n]


def heartbeat(rng, beats=2, bpm=80):
    out = silence(0.01)
    per = 60.0 / bpm
    for k in range(beats):
        for off, g in ((0.0, 1.0), (0.18, 0.7)):
            th = osc([(0.0, 70), (0.1, 40)], 0.15)
            mix_into(out, mul(th, decay_env(0.15, 0.04)), k * per + off, g)
    out.extend(silence(0.1))
    return lowpass(out, 400)


def munch(rng, chews=3, rate=5.0, crunch=0.6):
    """Eating: chomps with a crunchy bite and a soft 'nom' hum."""
    out = silence(0.01)
    for k in range(chews):
        t = k / rate + 0.02 * rng.random()
        c = bandpass(noise(0.09, rng), 1500 + 1500 * rng.random(), 1.0)
        c = add(mul(c, 0.5), highpass(crackle(0.09, rng, density=1500, grain=0.0015), 1500))
        mix_into(out, mul(c, decay_env(0.09, 0.03)), t, crunch)
        m = formants(osc([(0.0, 240), (0.12, 190)], 0.14, "saw", rng=rng, jitter=0.02),
                     [400, 900], [5.0, 6.0])
        mix_into(out, mul(m, adsr(0.14, 0.01, 0.03, 0.6, 0.06)), t + 0.01, 0.5)
    out.extend(silence(0.05))
    return out


def inflate(rng, dur=0.6, f0=180.0, f1=420.0):
    """A belly swelling: a rubbery rising tone with a stretch creak."""
    x = osc([(0.0, f0), (dur, f1)], dur, "saw", rng=rng, jitter=0.01)
    x = formants(x, [f0 * 2.5, f0 * 5], [4.0, 5.0])
    x = mul(x, curve([(0, 0), (0.05, 1), (dur * 0.8, 1), (dur, 0)], dur))
    mix_into(x, mul(creak(rng, dur * 0.8, 40, 90, pitch=1.6), 0.15), 0.05)
    return x


def tick(rng, pitch=1.0, tock=False):
    """A clock tick (dynamite countdown)."""
    s = knock(rng, pitch=2.8 * pitch * (0.8 if tock else 1.0), dur=0.06)
    return mix_into(s, metal_click(rng, pitch=1.8 * pitch, dur=0.05, body=0.1), 0.0, 0.5)


def fall_whistle(rng, dur=2.2, f0=1600.0, f1=500.0):
    """A bomb falling from high up: a descending whistle with air."""
    x = osc([(0.0, f0), (dur, f1)], dur)
    x = add(x, mul(bandpass(noise(dur, rng), [(0.0, f0), (dur, f1)], 8.0), 0.4))
    return mul(x, curve([(0, 0), (0.2, 0.5), (dur * 0.9, 1), (dur, 0)], dur))


def kick(rng, thump=1.0, slap=1.0):
    """Boot kicking a ball: a low thump with a leathery slap."""
    out = mul(osc([(0.0, 180), (0.08, 70)], 0.15), decay_env(0.15, 0.035))
    s = bandpass(noise(0.04, rng), 1800, 1.0)
    mix_into(out, mul(s, decay_env(0.04, 0.008)), 0.0, slap)
    return mul(out, thump)


def glass(rng, dur=0.8, shards=18, pitch=1.0):
    """Glass or a screen breaking: crack then tinkling shards."""
    out = highpass(noise(0.05, rng), 1500)
    out = mul(out, decay_env(0.05, 0.012))
    mix_into(out, thud(rng, weight=0.8, soft=0.2, dur=0.2), 0.0, 0.6)
    for _ in range(shards):
        t = rng.random() ** 1.8 * dur
        f = (2500 + 5000 * rng.random()) * pitch
        s = modal([f, f * 1.41, f * 2.13], [0.05, 0.04, 0.03], [0.4, 0.25, 0.15], 0.2, rng)
        mix_into(out, s, t, 0.2 + 0.5 * rng.random())
    return out


def page_flip(rng, dur=0.25, up=True):
    x = bandpass(noise(dur, rng), [(0.0, 1500 if up else 4000), (dur, 4000 if up else 1500)], 0.8)
    x = add(x, mul(rustle(rng, dur, 300), 0.4))
    return mul(x, curve([(0, 0), (dur * 0.3, 1), (dur, 0)], dur))


def bees(rng, dur=1.5, count=5, f0=220.0, loop=False):
    """A small swarm: buzzing wings, each bee wandering in pitch and distance."""
    tot = dur + (0.2 if loop else 0.0)
    out = silence(tot)
    for _ in range(count):
        base = f0 * (0.85 + 0.3 * rng.random())
        pts = [(0.0, base)]
        t = 0.0
        while t < tot:
            t += 0.1 + 0.3 * rng.random()
            pts.append((t, base * (0.9 + 0.2 * rng.random())))
        b = osc(pts, tot, "saw", rng=rng, jitter=0.003)
        near = normalize(lowpass1(noise(tot, rng), 2.0), 1.0)
        b = mul(b, [0.55 + 0.45 * v for v in near])
        mix_into(out, b, 0.0, 0.3)
    out = bandpass(out, 900, 0.9)
    out = tremolo(out, 45.0, 0.25)
    if loop:
        return make_loop(out, 0.2)
    return mul(out, curve([(0, 0), (0.1, 1), (dur - 0.2, 1), (dur, 0)], dur))


def flutter(rng, dur=0.6, rate=18.0, chirps=3):
    """Bats: leathery wing flaps and a few high chirps."""
    out = silence(dur + 0.1)
    t = 0.0
    while t < dur:
        f = bandpass(noise(0.03, rng), 900 + 500 * rng.random(), 1.2)
        mix_into(out, mul(f, decay_env(0.03, 0.008)), t, 0.7)
        t += 1.0 / rate * (0.8 + 0.4 * rng.random())
    for _ in range(chirps):
        f0 = 3500 + 2000 * rng.random()
        c = osc([(0.0, f0), (0.04, f0 * 0.7)], 0.04)
        mix_into(out, mul(c, decay_env(0.04, 0.012)), rng.random() * dur, 0.4)
    return out


def scrape(rng, dur=0.4, pitch=1.0):
    """Metal dragged along metal or stone."""
    x = bandpass(noise(dur, rng), 2200 * pitch, 4.0)
    sq = osc([(0.0, 900 * pitch), (dur, 1100 * pitch)], dur, "saw", rng=rng, jitter=0.1)
    x = add(x, mul(bandpass(sq, 1800 * pitch, 5.0), 0.6))
    return mul(x, curve([(0, 0), (0.03, 1), (dur * 0.8, 0.8), (dur, 0)], dur))


def ticks(rng, dur=2.0, density=300.0, bright=1.0):
    """Tiny evenly scattered ticks with no envelope: scurrying legs, loops."""
    c = crackle(dur, rng, density=density, grain=0.0012)
    return bandpass(c, 4000 * bright, 1.0)


RECIPES = {
    "gunshot": gunshot, "metal_click": metal_click, "slide": slide, "mech": mech,
    "knock": knock, "ratchet": ratchet, "whoosh": whoosh, "shing": shing, "flesh": flesh,
    "squelch": squelch, "slash": slash, "clang": clang, "chain": chain, "ricochet": ricochet,
    "explosion": explosion, "thunder": thunder, "zap": zap, "fizz": fizz, "laser": laser,
    "hum": hum, "saw_motor": saw_motor, "grind": grind, "wind": wind, "rumble": rumble,
    "squeak": squeak, "boing": boing, "pop": pop, "bubble": bubble, "bubbles": bubbles,
    "drip": drip, "splat": splat, "thud": thud, "rustle": rustle, "sparkle": sparkle,
    "bell": bell, "chime": chime, "poof": poof, "smoke": smoke, "swirl": swirl, "tone": tone,
    "melody": melody, "sad_trombone": sad_trombone, "sleigh_bells": sleigh_bells,
    "crowd": crowd, "whistle": whistle, "roar": roar, "fire": fire, "ghost_moan": ghost_moan,
    "drone_music": drone_music, "creak": creak, "motor": motor, "heartbeat": heartbeat,
    "munch": munch, "inflate": inflate, "tick": tick, "fall_whistle": fall_whistle,
    "kick": kick, "glass": glass, "page_flip": page_flip, "bees": bees, "flutter": flutter,
    "scrape": scrape, "ticks": ticks,
}

# things the table may want for effects on a finished layer
POST = {
    "reverb": reverb, "echo": echo, "lowpass": lowpass, "highpass": highpass,
    "drive": drive, "vibrato": vibrato, "tremolo": tremolo, "highpass1": highpass1,
}

__all__ = ["RECIPES", "POST", "concat"]
