#!/usr/bin/env python3
"""Writes the magic look scripts (the .txt files beside this one) from the layout of the
book and the doll as the item table and the art manifest place them, on the 16:9 view of
the headless run (10 units tall). Run it again after moving either item.

Under --seed 1 the book's spreads hold, in order, the eye (third spell), the bolt
(second) and the star (first)."""
import json
import os

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.normpath(os.path.join(here, "../../.."))
W, H = 160 / 9, 10.0


def vp(x, y):
    return ((x + W / 2) / W, (y + H / 2) / H)


rows = {r["id"]: r for r in json.load(open(os.path.join(root, "assets/art/item_table.json")))["items"]}
art = {s["path"]: s for s in json.load(open(os.path.join(root, "assets/art/items_manifest.json")))["sprites"]}
book_row = rows["book"]["tuning"]
book_at = book_row["play"]
book_scale = book_row["scale"]


def book_world(lx, ly):
    return (book_at[0] + lx * book_scale, book_at[1] + ly * book_scale)


# The page corner the finger pulls, and the symbols on the left page (0.85 of their art).
grip = book_world(1.8 - 0.26, 0.04 - 1.06 + 0.26)
left_page = (-0.88, 0.02)
symbols = {}
for path, s in art.items():
    if path.startswith("items/magic/symbol_"):
        name = path.split("_")[-1][:-4]
        symbols[name] = [s["points"]["p%d" % i] for i in range(len(s["points"]))]


def point(name, i):
    px, py = symbols[name][i]
    return book_world(left_page[0] + px * 0.0085, left_page[1] + py * 0.0085)


doll_row = rows["voodoo_doll"]["tuning"]
doll_at = doll_row["at"]
needle_at = (doll_at[0] + doll_row["needleAt"][0], doll_at[1] + doll_row["needleAt"][1])
# A new needle leans 30 degrees in from the right: the finger takes it a unit up its shaft.
grab = (needle_at[0] + 0.5, needle_at[1] + 0.866)
# Where the finger lets go for the tip to be in each region, coming from the right; the
# doll's right hand (the left of the screen) is reached from the left, the needle taken
# again once it leans the other way.
needle_paths = {
    "body": [(doll_at[0] + 0.9, doll_at[1] + 0.816)],
    "head": [(doll_at[0] + 0.85, doll_at[1] + 2.266)],
    "lefthand": [(doll_at[0] + 1.55, doll_at[1] + 1.116)],
    "righthand": [(doll_at[0] - 1.7, doll_at[1] + 3.35), None, (doll_at[0] - 2.7, doll_at[1] + 3.35),
                  (doll_at[0] - 1.55, doll_at[1] + 1.116)],
}


class Script:
    def __init__(self, start):
        self.t = start
        self.lines = []

    def line(self, s):
        self.lines.append("%.3f %s" % (self.t, s))

    def wait(self, d):
        self.t += d

    def select(self, item, settle):
        self.line("select " + item)
        self.wait(settle)

    def down(self, p):
        self.line("down 0 %.4f %.4f" % vp(*p))

    def slide(self, a, b, steps, dt):
        for k in range(1, steps + 1):
            f = k / steps
            self.line("move 0 %.4f %.4f" % vp(a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f))
            self.wait(dt)

    def flip(self):
        self.down(grip)
        self.wait(0.05)
        self.slide(grip, (grip[0] - 4.2, grip[1] + 0.36), 12, 0.03)
        self.line("up 0")
        self.wait(1.0)

    def hold_page(self, fraction, hold):
        self.down(grip)
        self.wait(0.05)
        self.slide(grip, (grip[0] - 4.2 * fraction / 0.8, grip[1] + 0.3), 12, 0.03)
        self.wait(hold)
        self.line("up 0")
        self.wait(1.0)

    def trace(self, name, seq):
        self.down(point(name, seq[0]))
        self.wait(0.1)
        for a, b in zip(seq, seq[1:]):
            self.slide(point(name, a), point(name, b), 8, 1 / 60)
            self.wait(0.1)
        self.line("up 0")
        self.wait(0.2)

    def needle(self, region):
        cur = grab
        self.down(cur)
        self.wait(0.1)
        path = needle_paths[region]
        i = 0
        while i < len(path):
            if path[i] is None:
                self.line("up 0")
                self.wait(0.2)
                cur = path[i + 1]
                self.down(cur)
                self.wait(0.1)
                i += 2
                continue
            self.slide(cur, path[i], 15, 0.02)
            cur = path[i]
            self.wait(0.3)
            i += 1
        self.line("up 0")
        self.wait(0.1)

    def write(self, name, comment):
        with open(os.path.join(here, name), "w") as f:
            f.write("# " + comment + "\n")
            f.write("\n".join(self.lines) + "\n")
        return self.t


def book(name, comment, flips, symbol=None, seq=None, hold=None):
    s = Script(1.0)
    s.select("book", 9)
    for _ in range(flips):
        s.flip()
        s.wait(0.5)
    if symbol:
        s.trace(symbol, seq)
    if hold:
        s.hold_page(hold, 1.0)
        return s.write(name, comment) - 2.0
    return s.write(name, comment)


ends = {}
ends["half_traced"] = book("half_traced.txt", "The book read on its first inner spread, its symbol (the eye) half traced.", 1,
                           "eye", [1, 0, 3])
ends["page_turn"] = book("page_turn.txt", "The book read, a page held half turned over by the finger.", 1, hold=0.55)
ends["spell_1"] = book("spell_1.txt", "The third spread's star traced whole: the first spell.", 3, "star",
                       [0, 1, 2, 3, 4, 0])
ends["spell_2"] = book("spell_2.txt", "The second spread's bolt traced whole: the second spell.", 2, "bolt",
                       [0, 1, 2, 3])
ends["spell_3"] = book("spell_3.txt", "The first spread's eye traced whole: the third spell.", 1, "eye",
                       [1, 0, 3, 2, 1, 4, 3])

s = Script(1.0)
s.select("voodoo_doll", 9.5)
for region in ["body", "head", "lefthand", "righthand"]:
    s.needle(region)
    s.wait(2.0)
ends["needles"] = s.write("needles.txt", "The voodoo doll with a needle in its body, head and both hands.")

s = Script(1.0)
s.select("voodoo_doll", 9.5)
for region in ["body"] * 4 + ["head"] * 3 + ["lefthand"] * 2 + ["righthand"]:
    s.needle(region)
    s.wait(2.0)
ends["kill_panel"] = s.write("kill_panel.txt", "Ten needles into the doll: the tenth always goes for the heart.")
for k, v in ends.items():
    print("%s ends at %.2f s (frame %d)" % (k, v, int(v * 60)))
