"""The sound table: every file the game ships, and how it is made.

Each row is (id, recipe, params). The id is "<group>/<name>" and becomes
assets/sounds/<group>/<name>.ogg. recipe is a function name in sfx.py, or
"voice" (voice.py), "layers" or "sequence" (generate.py). Common extra
params: gain_db (peak level, default -1), loop (seamless loop, no fades),
seed (pick a different random take), post ([(effect, kwargs)]).

To add a sound: add a row, run generate.py (use --only <id> while tuning),
then check.py.
"""

import random
import zlib


def takes(base, count, recipe, params, vary=None):
    """count rows base_01.. sharing a recipe; vary = {param: relative spread}
    nudges numeric params per take so the variants are not clones."""
    rows = []
    for k in range(1, count + 1):
        sid = "%s_%02d" % (base, k)
        r = random.Random(zlib.crc32(sid.encode()))
        p = dict(params)
        for name, spread in (vary or {}).items():
            p[name] = p[name] * (1.0 + spread * (2.0 * r.random() - 1.0))
        rows.append((sid, recipe, p))
    return rows


def lines(pool, entries):
    """Voice rows: entries = [(name, text, style, extra_params), ...]."""
    rows = []
    for name, text, style, extra in entries:
        p = dict(text=text, style=style)
        p.update(extra)
        rows.append(("voice/%s/%s" % (pool, name), "voice", p))
    return rows


def slow(text, rate=30, pitch=None):
    """SSML that stretches a shouted vowel (espeak otherwise clips it short)."""
    pa = ' pitch="%s"' % pitch if pitch else ""
    return '<speak><prosody rate="%d%%"%s>%s</prosody></speak>' % (rate, pa, text)


SCREAM_UP = [(0.05, 300, 0.25), (0.1, -450, 0.4)]
SCREAM_LONG = [(0.05, 400, 0.4), (0.2, -700, 0.6)]
WAIL_DOWN = [(0.1, 200, 0.2), (0.05, -600, 0.5)]

SOUNDS = []

# --- the character's voice ------------------------------------------------------
# Pools: idle chatter, wail (crying between hits), yelling, and pain cries by
# damage kind (gun, toy, explosion, melee; melee also covers slices, bites,
# poison and acid).

SOUNDS += lines("idle", [
    ("hello", "Hello?", "talk", {}),
    ("hey_there", "Hey there!", "talk", {}),
    ("hmm", "Hmm. [[h'@m::]]...", "talk", dict(rate=140)),
    ("whats_that", "What's that?", "talk", {}),
    ("la_la_la", "La la la, la la!", "talk", dict(bend=[(0.1, 200, 0.2), (0.1, -200, 0.2),
                                                       (0.1, 300, 0.2)])),
    ("im_bored", "I'm bored.", "talk", dict(rate=140)),
    ("anybody", "Anybody there?", "talk", {}),
    ("hi", "Hi!", "giggle", {}),
    ("hee_hee", "Hee hee hee!", "giggle", {}),
    ("doo_dee_doo", "Doo dee doo.", "talk", dict(bend=[(0.05, 250, 0.15), (0.05, -250, 0.2)])),
    ("hanging", "Just hanging around!", "talk", {}),
    ("lets_play", "Let's play!", "giggle", dict(rate=190)),
    ("tickles", "Tee hee, that tickles!", "giggle", {}),
    ("yawn", "Aaah hum. Sleepy.", "talk", dict(rate=120, shift=380)),
])

SOUNDS += lines("wail", [
    ("waaah", slow("Waaah!", 35), "whimper", dict(ssml=True, bend=WAIL_DOWN, amp=140)),
    ("boo_hoo", "Boo hoo hoo.", "whimper", {}),
    ("why_me", "Why me?", "whimper", {}),
    ("ow_ow_ow", "[['aU]], [['aU]], [['aU]].", "whimper", {}),
    ("it_hurts", "It hurts!", "whimper", dict(amp=130)),
    ("oh_no", "Oh no, no, no.", "whimper", {}),
    ("mommy", "Mommy!", "whimper", dict(amp=140, bend=[(0.1, 150, 0.2), (0.05, -300, 0.3)])),
    ("uuuh", slow("Uuuuh...", 40), "whimper", dict(ssml=True, pitch=70)),
    ("please_stop", "Please stop...", "whimper", {}),
])

SOUNDS += lines("yelling", [
    ("aaah", slow("Aaah!"), "scream", dict(ssml=True, bend=SCREAM_UP)),
    ("aaaaah_long", slow("Aaaaaah!", 20), "scream", dict(ssml=True, bend=SCREAM_LONG)),
    ("help", "Help!", "yell", {}),
    ("heeelp", slow("Heeelp!", 45), "yell", dict(ssml=True, bend=[(0.05, 300, 0.3)])),
    ("no_no_no", "No no no!", "yell", dict(rate=210)),
    ("stop_it", "Stop it!", "yell", {}),
    ("yaaah", slow("Yaaah!", 35), "scream", dict(ssml=True, bend=SCREAM_UP)),
    ("eeek", slow("Eeeek!", 40), "scream", dict(ssml=True, bend=[(0.02, 500, 0.2)])),
    ("whoa", "Whoa whoa whoa!", "yell", {}),
])

SOUNDS += lines("hurt_gun", [
    ("ouch", "Ouch!", "pain", {}),
    ("ow", "[['aU]]!", "pain", {}),
    ("oof", "Oof!", "pain", dict(shift=450)),
    ("ugh", "Ugh!", "pain", {}),
    ("argh", "Argh!", "pain", dict(drive=0.8)),
    ("yow", "Yow!", "pain", dict(bend=[(0.0, 300, 0.15)])),
])

SOUNDS += lines("hurt_toy", [
    ("hey", "Hey!", "pain", dict(drive=0.0)),
    ("quit_it", "Quit it!", "pain", dict(drive=0.0)),
    ("ow_hey", "[['aU]], hey!", "pain", dict(drive=0.0)),
    ("not_fair", "Not fair!", "pain", dict(drive=0.0, rate=200)),
    ("boink", "Boink! [['aU]].", "giggle", {}),
    ("silly", "Oof, silly!", "giggle", dict(rate=190)),
])

SOUNDS += lines("hurt_explosion", [
    ("whoa", "Whoa!", "scream", dict(bend=[(0.0, 400, 0.2), (0.0, -600, 0.3)])),
    ("yikes", "Yikes!", "yell", {}),
    ("waaah", slow("Waaah!", 35), "scream", dict(ssml=True, bend=SCREAM_UP)),
    ("my_ears", "My ears!", "yell", {}),
    ("kaboom", "Ka-boom?!", "yell", dict(bend=[(0.2, 400, 0.2)])),
    ("hot_hot", "Hot hot hot!", "pain", dict(rate=220)),
])

SOUNDS += lines("hurt_melee", [
    ("ouch", "Ouch!", "pain", dict(shift=600)),
    ("ow_ow", "[['aU 'aU]]!", "pain", {}),
    ("yeow", "[[j'i:;aU]]!", "pain", dict(bend=[(0.0, 400, 0.2), (0.0, -300, 0.2)])),
    ("ouchie", "Ouchie!", "pain", {}),
    ("eek", "Eek!", "pain", dict(shift=700)),
    ("that_hurt", "That hurt!", "pain", {}),
    ("it_stings", "[['aU]], it stings!", "pain", {}),
])

# other people
SOUNDS += lines("santa", [
    ("laugh_01", "Ho ho ho!", "santa", {}),
    ("laugh_02", "Ho ho ho! Merry Christmas!", "santa", {}),
])
SOUNDS += lines("commentator", [
    ("goal", slow("Goal!", 35), "commentator", dict(ssml=True, bend=[(0.1, 300, 0.4)])),
    ("what_a_shot", "What a shot!", "commentator", {}),
    ("unbelievable", "Unbelievable!", "commentator", {}),
    ("what_a_save", "What a save!", "commentator", {}),
    ("incredible", "Incredible, simply incredible!", "commentator", {}),
    ("oh_my", "Oh my, that has to hurt!", "commentator", {}),
])

# --- the character's own sounds ---------------------------------------------------

SOUNDS += takes("char/wall_hit", 5, "layers", dict(parts=[
    ("thud", 0.0, 1.0, dict(weight=1.0, soft=0.75)),
    ("squeak", 0.01, 0.12, dict(pitch=0.8, dur=0.12)),
]))
SOUNDS += takes("char/electrocute", 3, "zap", dict(dur=0.9, f0=90.0, crackle_amt=0.7),
                vary=dict(f0=0.25, dur=0.2))
SOUNDS += takes("char/eat", 4, "munch", dict(chews=3, rate=5.0, crunch=0.7),
                vary=dict(rate=0.15))
SOUNDS += takes("char/belly_grow", 3, "inflate", dict(dur=0.6, f0=170.0, f1=420.0),
                vary=dict(f0=0.15, f1=0.15))
SOUNDS += takes("char/belly_burst", 2, "layers", dict(parts=[
    ("pop", 0.0, 1.0, dict(pitch=0.45, dur=0.2)),
    ("splat", 0.01, 0.9, dict(size=1.6, dur=0.6)),
    ("explosion", 0.0, 0.6, dict(size=0.3, debris=0.2)),
]))
SOUNDS += [
    ("char/gold_appear", "layers", dict(parts=[
        ("chime", 0.0, 0.8, dict(notes=(0, 4, 7, 11, 14, 19), step=0.07, base=1046.5)),
        ("whoosh", 0.0, 0.5, dict(dur=1.0, f0=800, f1=3000, peak_at=0.8)),
    ])),
    ("char/gold_burst", "layers", dict(parts=[
        ("explosion", 0.0, 0.9, dict(size=0.5, bright=1.2, debris=0.3)),
        ("chime", 0.02, 0.6, dict(notes=(12, 16, 19, 24), step=0.05, base=1046.5)),
        ("sparkle", 0.05, 0.6, dict(dur=1.0, count=25)),
    ])),
    ("char/teddy_convert", "layers", dict(parts=[
        ("poof", 0.0, 1.0, dict(dur=0.7)),
        ("squeak", 0.25, 0.5, dict(pitch=1.1, dur=0.25)),
    ])),
    ("char/break_glass", "glass", dict(dur=0.8, shards=20)),
    ("char/break_wood", "layers", dict(parts=[
        ("knock", 0.0, 1.0, dict(pitch=0.7, dur=0.2)),
        ("rustle", 0.01, 0.6, dict(dur=0.3, density=900, bright=0.5)),
        ("thud", 0.0, 0.6, dict(weight=0.9, soft=0.2)),
    ])),
]

# --- shared particle effects ------------------------------------------------------

SOUNDS += [
    ("fx/confetti", "layers", dict(parts=[
        ("pop", 0.0, 1.0, dict(pitch=1.2)),
        ("rustle", 0.02, 0.6, dict(dur=0.7, density=700)),
        ("sparkle", 0.05, 0.35, dict(dur=0.6, count=10)),
    ])),
    ("fx/mini_explosion", "explosion", dict(size=0.35, debris=0.3)),
    ("fx/disable_smoke", "layers", dict(parts=[
        ("pop", 0.0, 0.5, dict(pitch=0.6, dur=0.1)),
        ("smoke", 0.0, 1.0, dict(dur=0.7, bright=0.6)),
    ])),
    ("fx/pine_needles", "layers", dict(parts=[
        ("rustle", 0.0, 1.0, dict(dur=0.8, density=1100, bright=0.8)),
        ("knock", 0.0, 0.3, dict(pitch=0.8, dur=0.1)),
    ])),
    ("fx/magic_poof", "poof", dict(dur=0.7, sparkle_amt=0.6)),
    ("fx/smoke_puff", "layers", dict(parts=[
        ("smoke", 0.0, 1.0, dict(dur=0.5, bright=0.9)),
        ("thud", 0.0, 0.4, dict(weight=1.5, soft=1.0, dur=0.2)),
    ])),
    ("fx/colorful_explosion", "layers", dict(parts=[
        ("explosion", 0.0, 0.8, dict(size=0.5, debris=0.2)),
        ("pop", 0.0, 0.6, dict(pitch=1.3)),
        ("chime", 0.03, 0.5, dict(notes=(0, 4, 7, 12, 16), step=0.05, base=784.0)),
        ("sparkle", 0.05, 0.5, dict(dur=0.8, count=20)),
    ])),
    ("fx/particle_sizzle", "fizz", dict(dur=0.35, density=500, hiss=0.3)),
]

# --- jingles -------------------------------------------------------------------

SOUNDS += [
    ("jingle/ko", "sad_trombone", dict(base=233.0)),
    ("jingle/ko_alt", "melody", dict(notes=[(7, 0.5), (6, 0.5), (5, 0.5), (4, 1.0), (None, 0.25),
                                            (0, 0.5), (-5, 1.5)],
                                     bpm=150, base=392.0, shape="tri", bells=0.15)),
    ("jingle/ko_santa", "layers", dict(parts=[
        ("sleigh_bells", 0.0, 0.5, dict(dur=2.2)),
        ("melody", 0.0, 0.7, dict(notes=[(0, 0.5), (4, 0.5), (7, 0.5), (4, 0.5), (9, 1.0),
                                         (7, 1.0)], bpm=160, base=523.25, bells=0.3)),
        ("voice", 1.1, 0.9, dict(text="Ho ho ho!", style="santa")),
    ])),
    ("jingle/revive", "melody", dict(notes=[(0, 0.5), (4, 0.5), (7, 0.5), (12, 1.0)], bpm=200,
                                     base=523.25, shape="tri", bells=0.3)),
]

# --- screens --------------------------------------------------------------------

SOUNDS += [
    ("ui/click", "layers", dict(gain_db=-4, parts=[
        ("tone", 0.0, 0.7, dict(freq=1500, dur=0.05, r=0.04, s=0.5)),
        ("metal_click", 0.0, 0.5, dict(pitch=2.0, dur=0.04, body=0.1)),
    ])),
    ("ui/tab", "sequence", dict(gain_db=-4, parts=[
        ("tone", 0.8, dict(freq=880, dur=0.05, shape="tri", r=0.03)),
        ("tone", 0.8, dict(freq=1320, dur=0.08, shape="tri", r=0.06)),
    ])),
    ("ui/unlock", "layers", dict(gain_db=-2, parts=[
        ("chime", 0.0, 0.8, dict(notes=(0, 4, 7, 12, 16), step=0.07, base=1046.5, dur=1.0)),
        ("mech", 0.0, 0.5, dict(events=[(0.0, "clack", 1.4, 1.0)], tail=0.0)),
    ])),
    ("ui/locked", "sequence", dict(gain_db=-4, gap=0.04, parts=[
        ("tone", 0.8, dict(freq=196, dur=0.1, shape="square", r=0.05, cutoff=1500)),
        ("tone", 0.8, dict(freq=165, dur=0.16, shape="square", r=0.1, cutoff=1500)),
    ])),
    ("ui/pause", "sequence", dict(gain_db=-4, parts=[
        ("tone", 0.8, dict(freq=988, dur=0.09, shape="tri", r=0.05)),
        ("tone", 0.8, dict(freq=659, dur=0.16, shape="tri", r=0.12)),
    ])),
    ("ui/resume", "sequence", dict(gain_db=-4, parts=[
        ("tone", 0.8, dict(freq=659, dur=0.09, shape="tri", r=0.05)),
        ("tone", 0.8, dict(freq=988, dur=0.16, shape="tri", r=0.12)),
    ])),
    ("ui/toggle_on", "layers", dict(gain_db=-5, parts=[
        ("metal_click", 0.0, 1.0, dict(pitch=1.6, dur=0.05, body=0.3)),
        ("tone", 0.0, 0.4, dict(freq=1760, dur=0.06, r=0.05)),
    ])),
    ("ui/toggle_off", "layers", dict(gain_db=-5, parts=[
        ("metal_click", 0.0, 1.0, dict(pitch=1.2, dur=0.05, body=0.3)),
        ("tone", 0.0, 0.4, dict(freq=1175, dur=0.06, r=0.05)),
    ])),
    ("ui/room_change", "whoosh", dict(gain_db=-4, dur=0.35, f0=500, f1=2500)),
    ("ui/skin_change", "poof", dict(gain_db=-4, dur=0.4, sparkle_amt=0.4)),
]

# --- item framework: the recycle bin and placed items ----------------------------------

SOUNDS += [
    ("item/recycle", "layers", dict(gain_db=-3, parts=[
        ("whoosh", 0.0, 0.8, dict(dur=0.5, f0=1500, f1=400, peak_at=0.3)),
        ("knock", 0.45, 0.7, dict(pitch=1.2, dur=0.1)),
    ])),
]
SOUNDS += takes("item/place", 2, "layers", dict(gain_db=-3, parts=[
    ("pop", 0.0, 0.6, dict(pitch=0.7, dur=0.1)),
    ("thud", 0.0, 1.0, dict(weight=0.7, soft=0.6, dur=0.2)),
]))

# --- guns ------------------------------------------------------------------------

AK_RELOAD = [(0.0, "click", 1.0, 0.6), (0.12, "slide", 0.9, 0.6, 0.1), (0.25, "clack", 1.0, 1.0),
             (0.5, "slide", 1.1, 0.7, 0.1), (0.62, "clack", 1.2, 1.0)]
PISTOL_RELOAD = [(0.0, "click", 1.3, 0.7), (0.18, "clack", 1.5, 0.9), (0.4, "slide", 1.4, 0.7, 0.08),
                 (0.5, "clack", 1.7, 1.0)]
SMG_RELOAD = [(0.0, "clack", 0.9, 0.8), (0.2, "slide", 0.8, 0.6, 0.12), (0.35, "clack", 0.8, 1.0),
              (0.6, "click", 1.0, 0.8)]
MG_RELOAD = [(0.0, "clack", 0.8, 0.9), (0.15, "ratchet", 1.0, 0.5, 0.3), (0.5, "slide", 0.7, 0.7, 0.15),
             (0.66, "clack", 0.7, 1.0), (0.8, "thunk", 0.9, 0.6)]

SOUNDS += [
    ("gun/ak47_fire", "gunshot", dict(size=1.0, tail=0.3, mech=0.25)),
    ("gun/ak47_reload", "mech", dict(events=AK_RELOAD)),
    ("gun/m16_fire", "gunshot", dict(size=0.85, bright=1.2, tail=0.28, mech=0.2)),
    ("gun/m16_reload", "mech", dict(events=AK_RELOAD, seed=1)),
    ("gun/thompson_fire", "gunshot", dict(size=0.8, boom=1.3, bright=0.8, tail=0.25)),
    ("gun/thompson_reload", "mech", dict(events=SMG_RELOAD)),
    ("gun/machinegun_fire", "gunshot", dict(size=1.2, boom=1.2, tail=0.35, mech=0.3)),
    ("gun/machinegun_reload", "layers", dict(parts=[
        ("mech", 0.0, 1.0, dict(events=MG_RELOAD)),
        ("chain", 0.15, 0.4, dict(dur=0.35, links=8, pitch=0.8)),
    ])),
    ("gun/beretta_fire", "gunshot", dict(size=0.6, bright=1.1, tail=0.25, mech=0.35)),
    ("gun/beretta_reload", "mech", dict(events=PISTOL_RELOAD)),
    ("gun/musket_fire", "layers", dict(parts=[
        ("metal_click", 0.0, 0.5, dict(pitch=0.8)),
        ("fizz", 0.01, 0.5, dict(dur=0.08, density=2000, hiss=0.8)),
        ("gunshot", 0.07, 1.0, dict(size=1.5, boom=1.4, tail=0.6, bright=0.8, mech=0.0)),
        ("smoke", 0.2, 0.25, dict(dur=0.8)),
    ])),
    ("gun/musket_reload", "mech", dict(events=[(0.0, "slide", 0.6, 0.7, 0.12), (0.14, "thunk", 1.2, 0.6),
                                               (0.2, "slide", 0.6, 0.6, 0.1),
                                               (0.32, "thunk", 1.3, 0.5)])),
    ("gun/raid_fire", "gunshot", dict(size=0.75, tail=0.2, mech=0.15)),
    ("gun/raid_deploy", "layers", dict(parts=[
        ("motor", 0.0, 0.6, dict(dur=0.7, f0=90, rise=1.6)),
        ("ratchet", 0.1, 0.5, dict(dur=0.45, rate=30)),
        ("mech", 0.6, 1.0, dict(events=[(0.0, "clack", 0.9, 1.0), (0.12, "clack", 1.1, 0.9)])),
    ])),
    ("gun/rack_clank", "layers", dict(parts=[
        ("clang", 0.0, 0.8, dict(pitch=1.1, dur=0.6)),
        ("chain", 0.02, 0.7, dict(dur=0.4, links=12)),
    ])),
    ("gun/bazooka_fire", "layers", dict(parts=[
        ("gunshot", 0.0, 1.0, dict(size=2.0, boom=1.5, tail=0.5, bright=0.7, mech=0.0)),
        ("whoosh", 0.02, 0.8, dict(dur=0.7, f0=300, f1=1500, peak_at=0.15, q=0.8)),
    ])),
    ("gun/bazooka_reload", "mech", dict(events=[(0.0, "slide", 0.5, 0.7, 0.2), (0.22, "thunk", 0.7, 1.0),
                                                (0.4, "clack", 0.7, 1.0)])),
    ("gun/bow_draw", "layers", dict(parts=[
        ("creak", 0.0, 1.0, dict(dur=0.5, rate0=40, rate1=110, pitch=1.3)),
        ("slide", 0.0, 0.2, dict(dur=0.5, f0=800, f1=1600, grit=0.2)),
    ])),
    ("gun/bow_shoot", "layers", dict(parts=[
        ("boing", 0.0, 1.0, dict(f0=140, dur=0.35, depth=0.08, rate=30, f_end=130)),
        ("whoosh", 0.0, 0.7, dict(dur=0.22, f0=1500, f1=5000, peak_at=0.3, q=2.0)),
    ])),
    ("gun/arrow_hit", "layers", dict(parts=[
        ("knock", 0.0, 1.0, dict(pitch=1.4, dur=0.12)),
        ("boing", 0.0, 0.3, dict(f0=320, dur=0.25, depth=0.2, rate=25)),
    ])),
    ("gun/kunai_throw", "whoosh", dict(dur=0.25, f0=1200, f1=4500, q=2.0, peak_at=0.6)),
    ("gun/shuriken_throw", "whoosh", dict(dur=0.4, f0=2000, f1=5000, q=3.0, peak_at=0.5,
                                          post=[("tremolo", dict(rate=28.0, depth=0.7))])),
    ("gun/pencil_throw", "whoosh", dict(dur=0.22, f0=900, f1=3000, q=1.5)),
]
SOUNDS += takes("gun/blade_hit", 2, "layers", dict(parts=[
    ("squelch", 0.0, 1.0, dict(dur=0.15, pitch=1.3)),
    ("knock", 0.0, 0.6, dict(pitch=1.6, dur=0.08)),
]))
SOUNDS += takes("gun/blade_clang", 2, "clang", dict(pitch=2.4, dur=0.5), vary=dict(pitch=0.1))
SOUNDS += takes("gun/bullet_impact", 3, "ricochet", dict(pitch=1.0), vary=dict(pitch=0.15))
SOUNDS += takes("gun/flesh_hit", 4, "flesh", dict(weight=0.7, wet=1.0, dur=0.25),
                vary=dict(weight=0.2))
SOUNDS += [
    ("gun/taser_zap", "zap", dict(dur=0.6, f0=130, crackle_amt=1.0, bright=1.2)),
    ("gun/laser_start", "layers", dict(parts=[
        ("laser", 0.0, 1.0, dict(dur=0.4, f0=300, f1=2400, fm=0.3)),
        ("zap", 0.25, 0.4, dict(dur=0.25, f0=140)),
    ])),
    ("gun/laser_loop", "hum", dict(loop=True, dur=2.0, f0=140, harm=9, wobble=0.015, rate=17.0,
                                   noise_amt=0.08, bright=4500)),
]

# --- hand-held melee weapons ---------------------------------------------------------

SOUNDS += takes("melee/katana_hit", 3, "slash", dict(pitch=1.0), vary=dict(pitch=0.08))
SOUNDS += [("melee/katana_wall", "layers", dict(parts=[
    ("clang", 0.0, 1.0, dict(pitch=2.2, dur=0.6)),
    ("scrape", 0.02, 0.3, dict(dur=0.15, pitch=1.5)),
]))]
SOUNDS += takes("melee/sickle_hit", 3, "slash", dict(pitch=0.85, ring=0.2), vary=dict(pitch=0.08))
SOUNDS += [("melee/sickle_throw", "whoosh", dict(dur=0.5, f0=700, f1=2500, q=2.0,
                                                  post=[("tremolo", dict(rate=14.0, depth=0.7))]))]
SOUNDS += takes("melee/mace_hit", 3, "layers", dict(parts=[
    ("flesh", 0.0, 1.0, dict(weight=1.4, wet=0.6, dur=0.35)),
    ("chain", 0.0, 0.4, dict(dur=0.2, links=5)),
]))
SOUNDS += [("melee/mace_whoosh", "whoosh", dict(dur=0.45, f0=200, f1=900, q=1.2, tone=0.15))]
SOUNDS += takes("melee/bat_hit", 3, "layers", dict(parts=[
    ("knock", 0.0, 1.0, dict(pitch=0.8, dur=0.2)),
    ("flesh", 0.0, 0.9, dict(weight=1.1, wet=0.4)),
]))
SOUNDS += [("melee/bat_wall", "layers", dict(parts=[
    ("knock", 0.0, 1.0, dict(pitch=1.0, dur=0.2)),
    ("thud", 0.0, 0.6, dict(weight=0.9, soft=0.1)),
]))]
SOUNDS += takes("melee/nunchaku_hit", 3, "layers", dict(parts=[
    ("knock", 0.0, 1.0, dict(pitch=1.4, dur=0.12)),
    ("flesh", 0.0, 0.6, dict(weight=0.8, wet=0.3)),
]), vary={})
SOUNDS += takes("melee/mjolnir_thunder", 2, "thunder", dict(dur=1.6), vary=dict(dur=0.15))
SOUNDS += takes("melee/mjolnir_collide", 2, "layers", dict(parts=[
    ("clang", 0.0, 0.8, dict(pitch=0.6, dur=1.0)),
    ("thud", 0.0, 1.0, dict(weight=1.5, soft=0.3)),
]))

# --- saws, machines and the sword barrel ------------------------------------------------

SOUNDS += [
    ("machine/saw_motor_loop", "saw_motor", dict(loop=True, dur=2.0, f0=190)),
    ("machine/saw_grind_loop", "grind", dict(loop=True, dur=2.0)),
    ("machine/saw_spawn", "layers", dict(parts=[
        ("clang", 0.0, 0.7, dict(pitch=1.3, dur=0.5)),
        ("thud", 0.0, 0.8, dict(weight=1.0, soft=0.2)),
    ])),
    ("machine/saw_switch", "mech", dict(events=[(0.0, "clack", 1.2, 1.0)], tail=0.05)),
    ("machine/saw_flying", "saw_motor", dict(loop=True, dur=1.0, f0=260, whine=1.4)),
]
SOUNDS += takes("machine/saw_hit_flesh", 3, "layers", dict(parts=[
    ("grind", 0.0, 0.7, dict(dur=0.3)),
    ("squelch", 0.0, 1.0, dict(dur=0.25)),
    ("flesh", 0.0, 0.6, dict(weight=0.8, wet=0.5)),
]))
SOUNDS += takes("machine/saw_hit_wall", 2, "layers", dict(parts=[
    ("clang", 0.0, 0.7, dict(pitch=1.8, dur=0.4)),
    ("fizz", 0.0, 0.6, dict(dur=0.25, density=1500, bright=1.3)),
]))
SOUNDS += [
    ("machine/torture_show_up", "layers", dict(parts=[
        ("motor", 0.0, 0.7, dict(dur=1.0, f0=60, rise=1.2)),
        ("mech", 0.9, 1.0, dict(events=[(0.0, "clack", 0.6, 1.0), (0.1, "thunk", 0.6, 1.0)])),
    ])),
    ("machine/torture_running", "layers", dict(parts=[
        ("motor", 0.0, 0.8, dict(dur=2.0, f0=55, rise=1.1, gear=1.3)),
        ("creak", 0.2, 0.5, dict(dur=1.6, rate0=20, rate1=35, pitch=0.7)),
        ("ratchet", 0.0, 0.3, dict(dur=1.9, rate=8)),
    ])),
    ("machine/torture_mouse_down", "motor", dict(dur=1.2, f0=55, rise=1.05, gear=1.3)),
    ("machine/torture_mouse_up", "mech", dict(events=[(0.0, "thunk", 0.6, 1.0), (0.05, "clack", 0.6, 0.6)])),
    ("machine/torture_die", "layers", dict(parts=[
        ("creak", 0.0, 0.7, dict(dur=0.5, rate0=40, rate1=120, pitch=0.8)),
        ("pop", 0.45, 1.0, dict(pitch=0.5, dur=0.2)),
        ("splat", 0.46, 0.9, dict(size=1.4)),
        ("clang", 0.5, 0.4, dict(pitch=0.7, dur=0.8)),
    ])),
    ("machine/vise_spawn", "layers", dict(parts=[
        ("clang", 0.0, 0.8, dict(pitch=0.7, dur=0.8)),
        ("thud", 0.0, 1.0, dict(weight=1.6, soft=0.2)),
    ])),
    ("machine/vise_move_down", "layers", dict(parts=[
        ("motor", 0.0, 0.8, dict(dur=1.5, f0=65, rise=0.9)),
        ("creak", 0.0, 0.5, dict(dur=1.5, rate0=15, rate1=25, pitch=0.6)),
    ])),
    ("machine/vise_move_up", "motor", dict(dur=1.0, f0=75, rise=1.15)),
    ("machine/vise_stop", "mech", dict(events=[(0.0, "clack", 0.6, 1.0), (0.03, "thunk", 0.5, 0.7)])),
    ("machine/vise_crush", "layers", dict(parts=[
        ("creak", 0.0, 0.6, dict(dur=0.4, rate0=50, rate1=150, pitch=0.7)),
        ("glass", 0.35, 0.4, dict(dur=0.4, shards=6, pitch=0.5)),
        ("splat", 0.35, 1.0, dict(size=1.5)),
        ("thud", 0.35, 0.8, dict(weight=1.4, soft=0.3)),
    ])),
    ("machine/barrel_get_sword", "layers", dict(parts=[
        ("slide", 0.0, 0.6, dict(dur=0.2, f0=2000, f1=5000)),
        ("shing", 0.15, 0.6, dict(pitch=1.1, dur=0.6)),
    ])),
    ("machine/barrel_sword_all_in", "layers", dict(parts=[
        ("slash", 0.0, 1.0, dict(pitch=0.9, flesh_amt=1.0)),
        ("knock", 0.15, 0.8, dict(pitch=0.6, dur=0.2)),
    ])),
    ("machine/barrel_plonko_fly_in", "layers", dict(parts=[
        ("whoosh", 0.0, 1.0, dict(dur=0.9, f0=300, f1=1600, peak_at=0.7)),
        ("squeak", 0.1, 0.25, dict(pitch=1.2, dur=0.3, bend=0.8)),
    ])),
    ("machine/barrel_plonko_in", "layers", dict(parts=[
        ("knock", 0.0, 1.0, dict(pitch=0.45, dur=0.3)),
        ("thud", 0.0, 0.8, dict(weight=1.2, soft=0.6)),
    ])),
]

# --- explosives and the air strike -----------------------------------------------------

SOUNDS += takes("boom/explosion", 4, "explosion", dict(size=1.0, debris=0.5),
                vary=dict(size=0.2))
SOUNDS += [
    ("boom/explosion_big", "explosion", dict(size=2.5, dur=4.0, debris=0.7, bright=0.8)),
    ("boom/dynamite_tick", "tick", dict(pitch=1.0)),
    ("boom/grenade_bounce", "layers", dict(parts=[
        ("clang", 0.0, 0.6, dict(pitch=1.6, dur=0.3)),
        ("knock", 0.0, 1.0, dict(pitch=1.1, dur=0.1)),
    ])),
    ("boom/nuke_fall", "fall_whistle", dict(dur=2.2)),
    ("boom/wired_drop", "layers", dict(parts=[
        ("whoosh", 0.0, 0.6, dict(dur=0.2, f0=1200, f1=500, peak_at=0.3)),
        ("metal_click", 0.0, 0.8, dict(pitch=1.2)),
    ])),
]
SOUNDS += takes("boom/wired_fuse", 2, "fizz", dict(dur=2.0, density=500, hiss=0.6))
SOUNDS += takes("boom/wired_bounce", 2, "layers", dict(parts=[
    ("knock", 0.0, 1.0, dict(pitch=1.2, dur=0.1)),
    ("metal_click", 0.0, 0.5, dict(pitch=1.0)),
]))
SOUNDS += takes("boom/fighter_fire", 2, "gunshot", dict(size=0.9, boom=1.4, tail=0.2, bright=0.9,
                                                     mech=0.0), vary=dict(size=0.1))
SOUNDS += [
    ("boom/sticky_stick", "layers", dict(parts=[
        ("squelch", 0.0, 1.0, dict(dur=0.22, pitch=0.8)),
        ("knock", 0.0, 0.5, dict(pitch=0.7, dur=0.08)),
    ])),
    # The bomber's propellers: a throbbing drone while it flies, a swell as it comes in.
    ("boom/plane_engine_loop", "layers", dict(loop=True, parts=[
        ("hum", 0.0, 1.0, dict(dur=2.0, f0=82, harm=9, wobble=0.04, rate=24.0, noise_amt=0.25,
                               bright=1400, loop=True)),
        ("rumble", 0.0, 0.6, dict(dur=2.0, fc=160, loop=True)),
    ])),
    ("boom/plane_flyby", "layers", dict(parts=[
        ("whoosh", 0.0, 0.8, dict(dur=1.1, f0=250, f1=900, q=1.0, peak_at=0.75, tone=0.3)),
        ("motor", 0.0, 0.5, dict(dur=1.1, f0=80, rise=1.2, gear=0.3)),
    ])),
    # The fighter's jet: a hissing roar, and a rising scream as it dives in.
    ("boom/jet_engine_loop", "layers", dict(loop=True, parts=[
        ("hum", 0.0, 0.7, dict(dur=2.0, f0=230, harm=5, wobble=0.01, rate=7.0, noise_amt=0.6,
                               bright=4200, loop=True)),
        ("wind", 0.0, 0.8, dict(dur=2.0, low=700, high=2400, gust=0.1, loop=True)),
    ])),
    ("boom/jet_flyby", "whoosh", dict(dur=1.1, f0=600, f1=3200, q=1.2, peak_at=0.8, tone=0.2)),
]

# --- acid, creatures, sticky and sweet hazards ------------------------------------------

SOUNDS += [
    ("hazard/acid_burn", "layers", dict(parts=[
        ("fizz", 0.0, 1.0, dict(dur=1.5, density=600)),
        ("bubbles", 0.0, 0.5, dict(dur=1.4, rate=30)),
    ])),
    ("hazard/acid_pot_appear", "layers", dict(parts=[
        ("whoosh", 0.0, 0.6, dict(dur=0.5, f0=300, f1=1200)),
        ("clang", 0.4, 1.0, dict(pitch=0.5, dur=1.0, bright=0.6)),
        ("thud", 0.4, 0.8, dict(weight=1.6, soft=0.3)),
    ])),
    ("hazard/acid_lid_open", "layers", dict(parts=[
        ("creak", 0.0, 0.7, dict(dur=0.6, rate0=25, rate1=50, pitch=0.9)),
        ("clang", 0.5, 0.6, dict(pitch=0.8, dur=0.5)),
    ])),
    ("hazard/acid_lid_close", "layers", dict(parts=[
        ("clang", 0.0, 0.9, dict(pitch=0.7, dur=0.7)),
        ("thud", 0.0, 0.8, dict(weight=1.3, soft=0.3)),
    ])),
    ("hazard/acid_start_button", "layers", dict(parts=[
        ("mech", 0.0, 1.0, dict(events=[(0.0, "clack", 1.3, 1.0)], tail=0.0)),
        ("tone", 0.05, 0.4, dict(freq=880, dur=0.15, shape="square", cutoff=2500)),
    ])),
    ("hazard/acid_toxic_out", "layers", dict(parts=[
        ("bubbles", 0.0, 1.0, dict(dur=1.8, rate=45, pitch=0.6)),
        ("smoke", 0.0, 0.6, dict(dur=1.8, bright=0.8)),
        ("fizz", 0.3, 0.4, dict(dur=1.4, density=300)),
    ])),
    ("hazard/acid_drip", "drip", dict(pitch=1.0)),
    ("hazard/acid_rain_loop", "bubbles", dict(loop=True, dur=2.5, rate=70, pitch=1.5)),
]
SOUNDS += takes("hazard/acid_sizzle", 3, "fizz", dict(dur=0.5, density=700, hiss=0.5),
                vary=dict(dur=0.3))
SOUNDS += [
    ("hazard/bee_buzz", "bees", dict(loop=True, dur=1.5, count=6)),
    ("hazard/ant_popup", "layers", dict(parts=[
        ("pop", 0.0, 1.0, dict(pitch=0.7)),
        ("rustle", 0.0, 0.7, dict(dur=0.5, density=600, bright=0.5)),
    ])),
    ("hazard/ant_nest", "layers", dict(parts=[
        ("rumble", 0.0, 0.8, dict(dur=1.2, fc=150)),
        ("rustle", 0.1, 0.7, dict(dur=1.0, density=900, bright=0.6)),
        ("thud", 0.0, 0.6, dict(weight=1.5, soft=0.8)),
    ])),
    ("hazard/ant_steps_loop", "ticks", dict(loop=True, period=2.0, dur=2.0, density=350,
                                            gain_db=-6)),
    ("hazard/ant_eating_loop", "munch", dict(loop=True, period=8 / 6.0, chews=8, rate=6.0,
                                             crunch=1.0)),
    ("hazard/puffer_stick", "layers", dict(parts=[
        ("squelch", 0.0, 1.0, dict(dur=0.2, pitch=1.2)),
        ("pop", 0.0, 0.5, dict(pitch=0.8)),
    ])),
    ("hazard/puffer_expand", "inflate", dict(dur=0.7, f0=250, f1=700)),
    ("hazard/puffer_burst", "layers", dict(parts=[
        ("pop", 0.0, 1.0, dict(pitch=0.6, dur=0.15)),
        ("splat", 0.0, 0.9, dict(size=1.2)),
        ("explosion", 0.0, 0.7, dict(size=0.4, debris=0.0)),
    ])),
    ("hazard/candy_throw", "whoosh", dict(dur=0.25, f0=700, f1=2500, gain_db=-3)),
    ("hazard/candy_bounce", "knock", dict(pitch=2.0, dur=0.08, gain_db=-3)),
    ("hazard/trap_snap", "layers", dict(parts=[
        ("clang", 0.0, 1.0, dict(pitch=1.2, dur=0.6)),
        ("mech", 0.0, 1.0, dict(events=[(0.0, "clack", 0.8, 1.0)], tail=0.0)),
        ("flesh", 0.01, 0.5, dict(weight=0.7)),
    ])),
]
SOUNDS += takes("hazard/bee_sting", 3, "layers", dict(parts=[
    ("metal_click", 0.0, 0.4, dict(pitch=2.5, dur=0.03, body=0.0)),
    ("squelch", 0.0, 0.7, dict(dur=0.08, pitch=1.8)),
    ("tone", 0.0, 0.4, dict(freq=1800, dur=0.08, r=0.06)),
]))
SOUNDS += takes("hazard/web_stick", 2, "layers", dict(parts=[
    ("squelch", 0.0, 1.0, dict(dur=0.3, pitch=0.7)),
    ("boing", 0.05, 0.3, dict(f0=90, dur=0.3, depth=0.1, rate=8)),
]))

# --- magic and mini-modes -------------------------------------------------------------------

SOUNDS += [
    ("magic/voodoo_drag", "layers", dict(parts=[
        ("creak", 0.0, 0.6, dict(dur=0.6, rate0=30, rate1=40, pitch=1.2)),
        ("whoosh", 0.0, 0.5, dict(dur=0.6, f0=300, f1=900)),
    ])),
    ("magic/voodoo_appear", "layers", dict(parts=[
        ("ghost_moan", 0.0, 0.6, dict(dur=1.2, f0=220)),
        ("chime", 0.1, 0.5, dict(notes=(0, 3, 6, 10), step=0.12, base=659.0, dur=1.2)),
    ])),
    ("magic/voodoo_fly", "layers", dict(parts=[
        ("whoosh", 0.0, 1.0, dict(dur=0.9, f0=400, f1=2000, peak_at=0.6)),
        ("sparkle", 0.0, 0.4, dict(dur=0.8, count=10)),
    ])),
    ("magic/voodoo_disappear", "layers", dict(parts=[
        ("chime", 0.0, 0.6, dict(notes=(10, 6, 3, 0), step=0.12, base=659.0, dur=1.2)),
        ("smoke", 0.3, 0.6, dict(dur=1.0)),
    ])),
    ("magic/voodoo_talisman", "layers", dict(parts=[
        ("page_flip", 0.0, 0.8, dict(dur=0.2)),
        ("knock", 0.15, 0.5, dict(pitch=1.5, dur=0.08)),
        ("zap", 0.15, 0.4, dict(dur=0.4, f0=110)),
        ("bell", 0.15, 0.5, dict(freq=440.0, dur=1.2)),
    ])),
    ("magic/voodoo_xray", "heartbeat", dict(beats=2, bpm=80)),
    ("magic/voodoo_crit", "layers", dict(parts=[
        ("shing", 0.0, 0.6, dict(pitch=1.3, dur=0.5)),
        ("flesh", 0.0, 1.0, dict(weight=1.2, wet=1.0)),
        ("explosion", 0.0, 0.4, dict(size=0.25, debris=0.0)),
    ])),
]
SOUNDS += takes("magic/voodoo_needle", 3, "layers", dict(parts=[
    ("slide", 0.0, 0.4, dict(dur=0.06, f0=4000, f1=7000)),
    ("squelch", 0.04, 0.8, dict(dur=0.1, pitch=1.5)),
    ("knock", 0.04, 0.4, dict(pitch=2.0, dur=0.06)),
]))
SOUNDS += [
    ("magic/dragon_roar", "roar", dict(dur=1.6, f0=85.0)),
    ("magic/dragon_fire", "layers", dict(parts=[
        ("whoosh", 0.0, 0.8, dict(dur=0.5, f0=200, f1=1200, peak_at=0.4, q=0.7)),
        ("fire", 0.1, 1.0, dict(dur=2.0)),
    ])),
    ("magic/dragon_hit", "layers", dict(parts=[
        ("thud", 0.0, 1.0, dict(weight=1.8, soft=0.3)),
        ("roar", 0.05, 0.6, dict(dur=0.6, f0=110.0, growl=35.0)),
    ])),
    # The dragon's wings while it hovers: two slow beats a loop.
    ("magic/dragon_wings", "layers", dict(loop=True, gain_db=-4, parts=[
        ("whoosh", 0.0, 0.9, dict(dur=0.45, f0=110, f1=420, peak_at=0.35, q=0.6)),
        ("whoosh", 0.6, 0.8, dict(dur=0.45, f0=100, f1=380, peak_at=0.35, q=0.6)),
        ("rumble", 0.0, 0.15, dict(dur=1.2, fc=90, loop=True)),
    ])),
    # Spent: a long falling groan, then the heavy body hitting the floor.
    ("magic/dragon_die", "layers", dict(parts=[
        ("roar", 0.0, 0.9, dict(dur=1.5, f0=70.0, growl=22.0, size=1.3)),
        ("thud", 1.3, 1.0, dict(weight=2.2, soft=0.4, dur=0.5)),
    ])),
    ("magic/book_appear", "layers", dict(parts=[
        ("whoosh", 0.0, 0.7, dict(dur=1.2, f0=200, f1=900, peak_at=0.7)),
        ("chime", 0.7, 0.6, dict(notes=(0, 1, 6), step=0.15, base=330.0, dur=1.5, shimmer=0.0)),
    ])),
    ("magic/book_music_loop", "drone_music", dict(loop=True, dur=8.0, root=98.0, bpm=60)),
    ("magic/book_plonko_fly", "layers", dict(parts=[
        ("whoosh", 0.0, 1.0, dict(dur=1.2, f0=250, f1=1200, peak_at=0.5)),
        ("ghost_moan", 0.0, 0.5, dict(dur=1.2, f0=200)),
    ])),
    ("magic/book_magic_active", "layers", dict(parts=[
        ("swirl", 0.0, 0.7, dict(dur=1.0, f0=200, f1=1600, up=True)),
        ("zap", 0.6, 0.5, dict(dur=0.5, f0=70)),
        ("chime", 0.7, 0.6, dict(notes=(0, 3, 7, 11), step=0.06, base=523.0)),
    ])),
    ("magic/book_magic_disappear", "layers", dict(parts=[
        ("swirl", 0.0, 0.7, dict(dur=0.9, f0=200, f1=1400, up=False)),
        ("poof", 0.6, 0.7, dict(dur=0.6, sparkle_amt=0.2)),
    ])),
    ("magic/book_flip_start", "page_flip", dict(dur=0.25, up=True)),
    ("magic/book_flip_end", "layers", dict(parts=[
        ("page_flip", 0.0, 1.0, dict(dur=0.2, up=False)),
        ("thud", 0.15, 0.4, dict(weight=1.0, soft=0.9, dur=0.15)),
    ])),
    ("magic/book_draw_line", "layers", dict(gain_db=-3, parts=[
        ("scrape", 0.0, 0.4, dict(dur=0.25, pitch=1.5)),
        ("sparkle", 0.0, 0.8, dict(dur=0.25, count=6, ring=0.08)),
    ])),
    ("magic/book_symbol_show", "chime", dict(notes=(0, 7, 12, 15), step=0.1, base=440.0, dur=1.5)),
    ("magic/orbital_aim", "sequence", dict(gap=0.06, parts=[
        ("tone", 0.7, dict(freq=1760, dur=0.07, shape="square", cutoff=4000)),
        ("tone", 0.7, dict(freq=1760, dur=0.07, shape="square", cutoff=4000)),
        ("laser", 1.0, dict(dur=0.4, f0=800, f1=2400)),
    ])),
    ("magic/orbital_fire", "layers", dict(parts=[
        ("whoosh", 0.0, 1.0, dict(dur=0.8, f0=300, f1=3000, peak_at=0.2, q=0.8)),
        ("gunshot", 0.0, 0.6, dict(size=1.6, tail=0.3, mech=0.0)),
    ])),
    ("magic/orbital_charge", "layers", dict(parts=[
        ("laser", 0.0, 0.8, dict(dur=1.2, f0=200, f1=3000, fm=0.2)),
        ("hum", 0.0, 0.5, dict(dur=1.3, f0=60, harm=6, wobble=0.05, rate=9.0)),
        ("explosion", 1.2, 1.0, dict(size=1.6, bright=1.2)),
    ])),
    # The orbital strike landing: a huge blast with an electric crack and a long rumble.
    ("magic/orbital_strike", "layers", dict(parts=[
        ("explosion", 0.0, 1.0, dict(size=2.2, bright=1.3, debris=0.8)),
        ("zap", 0.0, 0.5, dict(dur=0.6, f0=60, bright=1.4)),
        ("rumble", 0.2, 0.6, dict(dur=2.0, fc=70, loop=False)),
    ])),
    ("magic/blackhole_loop", "layers", dict(loop=True, parts=[
        ("rumble", 0.0, 1.0, dict(dur=3.0, fc=110, loop=True)),
        ("hum", 0.0, 0.4, dict(dur=3.0, f0=55, harm=4, wobble=0.04, rate=0.6666667,
                               noise_amt=0.05, bright=800, loop=True)),
    ])),
    ("magic/tornado_loop", "wind", dict(loop=True, dur=4.0, low=250, high=1200, gust=0.4,
                                        howl=0.3)),
    ("magic/portal_open", "swirl", dict(dur=0.9, f0=250, f1=1400, up=True)),
    ("magic/portal_close", "swirl", dict(dur=0.7, f0=250, f1=1400, up=False)),
    ("magic/portal_pass", "layers", dict(parts=[
        ("laser", 0.0, 0.7, dict(dur=0.3, f0=600, f1=1800, fm=0.5)),
        ("whoosh", 0.0, 0.7, dict(dur=0.3, f0=600, f1=2500)),
    ])),
    ("magic/ghost_music_loop", "drone_music", dict(loop=True, dur=8.0, root=130.8, bpm=50)),
    ("magic/marionette_ignite", "layers", dict(parts=[
        ("whoosh", 0.0, 0.9, dict(dur=0.4, f0=300, f1=1500, q=0.7, peak_at=0.3)),
        ("fire", 0.1, 1.0, dict(dur=1.5)),
    ])),
    ("magic/marionette_drop", "layers", dict(parts=[
        ("whoosh", 0.0, 0.7, dict(dur=0.8, f0=1200, f1=400, peak_at=0.4)),
        ("knock", 0.8, 1.0, dict(pitch=0.9, dur=0.2)),
        ("knock", 0.88, 0.6, dict(pitch=1.2, dur=0.15)),
    ])),
]
SOUNDS += takes("magic/ghost_appear", 2, "ghost_moan", dict(dur=1.6, f0=300.0), vary=dict(f0=0.2))
SOUNDS += takes("magic/ghost_hit", 2, "layers", dict(parts=[
    ("whoosh", 0.0, 0.7, dict(dur=0.3, f0=500, f1=2500)),
    ("zap", 0.2, 0.8, dict(dur=0.35, f0=100)),
]))
SOUNDS += takes("magic/marionette_hit", 2, "layers", dict(parts=[
    ("knock", 0.0, 1.0, dict(pitch=1.0, dur=0.15)),
    ("flesh", 0.0, 0.7, dict(weight=0.9, wet=0.2)),
]))

# soccer shoot-out
SOUNDS += takes("soccer/goal", 2, "layers", dict(parts=[
    ("whistle", 0.0, 0.7, dict(dur=0.6, blasts=1)),
    ("crowd", 0.1, 1.0, dict(dur=2.5, excite=1.2, voices=14)),
]))
SOUNDS += takes("soccer/shoot", 2, "kick", dict(thump=1.0, slap=1.0))
SOUNDS += takes("soccer/save", 2, "layers", dict(parts=[
    ("thud", 0.0, 1.0, dict(weight=0.9, soft=0.6)),
    ("kick", 0.0, 0.6, dict(thump=0.6, slap=1.2)),
]))
SOUNDS += takes("soccer/trophy_hit", 2, "layers", dict(parts=[
    ("bell", 0.0, 0.6, dict(freq=700.0, dur=0.8)),
    ("flesh", 0.0, 1.0, dict(weight=1.1, wet=0.5)),
]))
SOUNDS += [("soccer/trophy_wall", "clang", dict(pitch=1.0, dur=0.8))]

# --- toys and seasonal props ------------------------------------------------------------------

SOUNDS += [
    ("toy/teddy_throw", "whoosh", dict(dur=0.3, f0=400, f1=1400, gain_db=-3)),
    ("toy/teddy_bounce", "thud", dict(weight=0.8, soft=1.0, dur=0.25)),
]
SOUNDS += takes("toy/teddy_hit", 3, "layers", dict(parts=[
    ("squeak", 0.0, 1.0, dict(pitch=1.0, dur=0.25)),
    ("thud", 0.0, 0.5, dict(weight=0.7, soft=1.0, dur=0.2)),
]), vary={})

# christmas
SOUNDS += takes("toy/tree_zap", 2, "layers", dict(parts=[
    ("zap", 0.0, 1.0, dict(dur=0.6, f0=100)),
    ("rustle", 0.0, 0.5, dict(dur=0.5, density=900, bright=0.8)),
]))
SOUNDS += [
    ("toy/tree_explosion", "layers", dict(parts=[
        ("explosion", 0.0, 1.0, dict(size=1.2)),
        ("rustle", 0.05, 0.5, dict(dur=1.2, density=1200, bright=0.8)),
        ("sleigh_bells", 0.1, 0.3, dict(dur=0.8)),
    ])),
    ("toy/gift_throw", "whoosh", dict(dur=0.3, f0=500, f1=1600, gain_db=-3)),
]
SOUNDS += takes("toy/bauble_burst", 2, "layers", dict(parts=[
    ("pop", 0.0, 0.8, dict(pitch=1.4)),
    ("glass", 0.0, 0.9, dict(dur=0.6, shards=14, pitch=1.2)),
    ("sparkle", 0.02, 0.4, dict(dur=0.5, count=8)),
]))
SOUNDS += takes("toy/gift_drop", 2, "layers", dict(parts=[
    ("knock", 0.0, 1.0, dict(pitch=0.7, dur=0.15, wood=1.5)),
    ("rustle", 0.0, 0.3, dict(dur=0.15, density=500, bright=0.6)),
]))
SOUNDS += takes("toy/gift_hit", 2, "layers", dict(parts=[
    ("knock", 0.0, 0.8, dict(pitch=0.6, dur=0.15, wood=1.5)),
    ("flesh", 0.0, 0.7, dict(weight=0.8, wet=0.0)),
]))
SOUNDS += takes("toy/gift_open", 2, "layers", dict(parts=[
    ("rustle", 0.0, 1.0, dict(dur=0.5, density=1500, bright=0.9)),
    ("pop", 0.35, 0.8, dict(pitch=1.0)),
    ("sleigh_bells", 0.4, 0.4, dict(dur=0.4)),
]))
SOUNDS += takes("toy/snowball_throw", 2, "whoosh", dict(dur=0.3, f0=500, f1=2000))
SOUNDS += takes("toy/snowball_hit", 2, "layers", dict(parts=[
    ("rustle", 0.0, 1.0, dict(dur=0.25, density=2500, bright=0.5)),
    ("thud", 0.0, 0.7, dict(weight=0.8, soft=1.0, dur=0.2)),
]))

# broom, bungee, fetter
SOUNDS += takes("toy/broom_swing", 2, "whoosh", dict(dur=0.45, f0=300, f1=1300, q=1.0, tone=0.0))
SOUNDS += takes("toy/broom_bats", 2, "flutter", dict(dur=0.7, rate=16.0, chirps=4))
SOUNDS += takes("toy/broom_hit", 2, "layers", dict(parts=[
    ("rustle", 0.0, 0.7, dict(dur=0.2, density=1500, bright=0.6)),
    ("flesh", 0.0, 1.0, dict(weight=0.9, wet=0.2)),
]))
SOUNDS += [("toy/broom_wall", "layers", dict(parts=[
    ("rustle", 0.0, 0.8, dict(dur=0.2, density=1500, bright=0.6)),
    ("knock", 0.0, 1.0, dict(pitch=0.9, dur=0.15)),
]))]
SOUNDS += takes("toy/bungee_pull", 2, "layers", dict(parts=[
    ("creak", 0.0, 0.6, dict(dur=0.5, rate0=30, rate1=80, pitch=1.5)),
    ("boing", 0.1, 0.8, dict(f0=110, dur=0.5, depth=0.15, rate=9, f_end=220)),
]))
SOUNDS += [("toy/bungee_pull_loop", "creak", dict(loop=True, period=0.8, dur=0.8, rate0=50,
                                                  rate1=50, pitch=1.6, steady=True))]
SOUNDS += takes("toy/bungee_elastic", 2, "boing", dict(f0=140, dur=0.6, depth=0.35, rate=12),
                vary=dict(f0=0.15))
SOUNDS += [
    ("toy/fetter_drag_loop", "chain", dict(loop=True, period=1.5, dur=1.5, links=30)),
    ("toy/fetter_lock", "layers", dict(parts=[
        ("mech", 0.0, 1.0, dict(events=[(0.0, "clack", 0.9, 1.0), (0.08, "click", 1.2, 0.7)])),
        ("chain", 0.0, 0.5, dict(dur=0.3, links=6)),
    ])),
]

# balls and gadgets
SOUNDS += [
    ("toy/deadly_ball_start", "layers", dict(parts=[
        ("whoosh", 0.0, 1.0, dict(dur=0.6, f0=300, f1=1500)),
        ("fizz", 0.0, 0.4, dict(dur=0.6, density=300)),
    ])),
    ("toy/deadly_ball_kick", "layers", dict(parts=[
        ("kick", 0.0, 1.0, dict(thump=1.2, slap=1.2)),
        ("whoosh", 0.02, 0.5, dict(dur=0.3, f0=500, f1=2000, peak_at=0.2)),
    ])),
    ("toy/ball_throw", "whoosh", dict(dur=0.25, f0=600, f1=2000, gain_db=-3)),
    ("toy/ball_bounce", "layers", dict(parts=[
        ("kick", 0.0, 0.8, dict(thump=0.8, slap=0.5)),
        ("boing", 0.0, 0.3, dict(f0=200, dur=0.2, depth=0.1)),
    ])),
    ("toy/tv_break", "glass", dict(dur=1.0, shards=25, pitch=0.9)),
    ("toy/switch_click", "mech", dict(events=[(0.0, "click", 1.0, 1.0)], tail=0.02, gain_db=-4)),
]
SOUNDS += takes("toy/deadly_ball_hit", 2, "kick", dict(thump=1.0, slap=0.8))
SOUNDS += takes("toy/ball_hit", 2, "layers", dict(parts=[
    ("kick", 0.0, 0.7, dict(thump=0.7, slap=0.6)),
    ("boing", 0.0, 0.4, dict(f0=260, dur=0.25, depth=0.15)),
]))
SOUNDS += takes("toy/electric_ball_hit", 2, "layers", dict(parts=[
    ("zap", 0.0, 1.0, dict(dur=0.4, f0=150, bright=1.3)),
    ("pop", 0.0, 0.5, dict(pitch=1.5)),
]))
SOUNDS += takes("toy/tv_hit", 2, "layers", dict(parts=[
    ("knock", 0.0, 1.0, dict(pitch=1.1, dur=0.15, wood=0.5)),
    ("flesh", 0.0, 0.7, dict(weight=1.0, wet=0.3)),
    ("glass", 0.0, 0.2, dict(dur=0.2, shards=3)),
]))
