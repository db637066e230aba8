#!/usr/bin/env python3
"""Writes src/game/zakodata.cpp: the small-enemy wave scripts of the five stages.

The waves are designed here as templates (a line from the top, a stop-and-go gunship, a
carrier with escorts, ...) placed by a per-section plan; the output is plain tables, one row
per entry, that the game reads. Run it from the repository root and commit both files:

    python3 tools/zakogen/zakogen.py > src/game/zakodata.cpp

The output is deterministic (a fixed-seed generator picks positions). The sizes of the data are
fixed: 405 spawn lists, 819 descriptors, 689 moves and 209 attack scripts over 9 normal and
6 EASY scripts, with the entry and spawn counts of SCRIPT_SIZES; the generator fits its
templates to them and stops with an error when it cannot.
"""
import random
import sys

# ---------------------------------------------------------------- sizes and section lengths
TOTAL_LISTS, TOTAL_DESCS, TOTAL_MOVES, TOTAL_ATTACKS = 405, 819, 689, 209
# (entries before the end entry, spawns) by script; normal 0..8, then EASY 0..5.
SCRIPT_SIZES = {
    ('n', 0): (27, 309), ('n', 1): (23, 223), ('n', 2): (32, 289),
    ('n', 3): (33, 289), ('n', 4): (35, 371), ('n', 5): (30, 258),
    ('n', 6): (45, 310), ('n', 7): (21, 311), ('n', 8): (22, 479),
    ('e', 0): (26, 297), ('e', 1): (23, 196), ('e', 2): (26, 235),
    ('e', 3): (33, 251), ('e', 4): (35, 314), ('e', 5): (29, 230),
}
# Stage frames of each section's wave run (the stage position at one step a frame, with the
# background loops that stretch the sections): the timed waits of a script add up to at least
# this, so the waves never run dry before the stage hands over to its boss.
SECTION_FRAMES = [1860, 1590, 1700, 2140, 550, 2770, 1730, 3290, 2300]
# Attack scripts per script (normal 0..8, EASY 0..5); they add up to TOTAL_ATTACKS.
ATTACK_QUOTA = {('n', i): q for i, q in enumerate([15, 14, 16, 16, 17, 16, 18, 16, 18])}
ATTACK_QUOTA.update({('e', i): q for i, q in enumerate([10, 10, 11, 11, 11, 10])})
# EASY entries that reuse the list of the normal script (gentle waves, same as normal).
EASY_REUSE = [6, 6, 6, 6, 6, 5]

# Levels taken off the attack scripts' bullet speeds, counts and pauses by script.
SOFT_START = {('n', 2): 2}

DOWN, UP, RIGHT, LEFT = 0xC000, 0x4000, 0x0000, 0x8000
AIM = 0x30000          # pattern angle code: aim at the target player
DOWNCODE = 384         # pattern angle code straight down (512ths of a turn)

# Base stats by model kind: score, base hit points, drop class.
KIND_STATS = {
    0: (2560, 30, 3), 1: (3840, 40, 3), 2: (1280, 12, 3), 3: (6400, 80, 2),
    4: (25600, 400, 1), 5: (12800, 160, 2), 6: (9600, 120, 2), 7: (76800, 1200, 0),
    8: (51200, 800, 1), 9: (64000, 1000, 0), 10: (5120, 60, 3), 11: (2560, 20, 3),
}


class Obj:
    """A table row that is emitted once and named by its first user."""
    def __init__(self, data):
        self.data = data
        self.name = None


class Desc:
    def __init__(self, kind, move, cat, score=None, hp=None, drop=None, shootable=1, facing=(0, 0, 0)):
        s, h, d = KIND_STATS[kind]
        self.kind, self.move, self.cat = kind, move, cat
        self.score = s if score is None else score
        self.hp = h if hp is None else hp
        self.drop = d if drop is None else drop
        self.shootable = shootable
        self.facing = facing
        self.attack = None
        self.name = None
        self.note = ''


class Wave:
    def __init__(self, comment, descs, spawns, wait):
        self.comment, self.descs, self.spawns, self.wait = comment, descs, spawns, wait
        self.name = None
        self.reused = False


# ---------------------------------------------------------------- wave templates
# Each template is f(c, n, **kw) -> (comment, descs, spawns) where spawns are
# (frame, desc index, x, y); c is the section context (level, easy, rng).
class Ctx:
    def __init__(self, table, index, rng):
        self.table, self.index, self.rng = table, index, rng
        self.easy = table == 'e'
        self.stage = index // 2 + 1
        # Difficulty level 0..8; EASY plays two levels lower.
        self.level = max(0, index - (2 if self.easy else 0))
        # NORMAL's stage 2 opens with gentler bullets, so that the step up is not a cliff.
        self.soft = SOFT_START.get((table, index), 0)

    def speed(self, base):
        return base + self.level * 24 - (64 if self.easy else 0)

    def delay(self, base):
        return base + (20 if self.easy else 0)

    def hp(self, kind):
        return KIND_STATS[kind][1] * (10 + self.stage - 1) // 10


def side_x(c, left, lo=60, hi=200):
    x = c.rng.randrange(lo, hi)
    return -x if left else x


def t_line(c, n, kind=0, left=True, interval=15, cat='aim', telling=False):
    """A column of light fighters dropping in from the top with a braking and a diving one."""
    sp = c.speed(640)
    a = Desc(kind, [0, c.delay(30), DOWN, sp], cat)
    b = Desc(kind, [3, c.delay(40), DOWN, sp + 256, 30, sp - 192, -16], None)
    d = Desc(11, [1, c.delay(20), sp + 128], 'aim' if c.level >= 2 else None)
    x0 = side_x(c, left, 110, 180)
    order = [0, 1, 0, 2]
    spawns = []
    for i in range(n):
        x = x0 + (i % 2) * (39 if x0 < 0 else -39) - ((i // 2) % 4) * 10 * (1 if x0 < 0 else -1)
        spawns.append((i * interval, order[i % 4], x, 'TOP'))
    if telling:
        a.hp = 30
        a.score = 2560
        spawns[:4] = [(0, 0, -171, 'TOP'), (15, 1, -132, 'TOP'), (30, 0, -151, 'TOP'), (45, 2, -142, 'TOP')]
        for i in range(4, n):
            spawns[i] = (i * 15, order[i % 4], [-161, -122, -141, -181][i % 4], 'TOP')
    return ('column of kind-%d fighters from the top, %s side, a braking and a diving one'
            % (kind, 'left' if x0 < 0 else 'right'), [a, b, d], spawns)


def t_brake(c, n, kind=1, interval=12, cat='aim3'):
    """Fast entries from random x over the top that brake hard, fire, and drift on."""
    sp = c.speed(1024)
    a = Desc(kind, [3, c.delay(24), DOWN, sp, 20, 384, -32], cat)
    b = Desc(kind, [3, c.delay(24), DOWN - 0x800, sp, 26, 416, -28], cat)
    spawns = [(i * interval, i % 2, 'RX', 'TOP') for i in range(n)]
    return 'kind-%d fighters dropping in at random x and braking' % kind, [a, b], spawns


def t_stopgo(c, n, kind=4, cat='heavy', left=True):
    """Gunships that slide in from the top, hover to fire, then leave sideways."""
    sp = c.speed(768)
    out = LEFT if left else RIGHT
    a = Desc(kind, [8, c.delay(40), DOWN, out, sp, 0, 50, 150 - (30 if c.easy else 0)], cat, hp=c.hp(kind))
    b = Desc(2, [0, c.delay(50), DOWN, c.speed(512)], None)
    xs = [-120, 120, -40, 40, -180, 180, 0]
    spawns = []
    for i in range(n):
        if i < max(1, n // 4):
            spawns.append((i * 40, 0, xs[i % len(xs)] * (1 if left else -1), 'TOP'))
        else:
            spawns.append((i * 10, 1, side_x(c, i % 2 == 0, 30, 220), 'TOP'))
    return 'kind-%d gunships hover and fire, then leave %s; drones pass' % (kind, 'left' if left else 'right'), [a, b], spawns


def t_reverse(c, n, kind=3, cat='fan', bottom=False):
    """Fighters that ease to a halt, pause, and go back the way they came."""
    sp = c.speed(896)
    if bottom:
        # From behind: far to the sides, slow, and quiet until well inside.
        a = Desc(kind, [2, c.delay(70), UP, sp - 256, 0, 50, 60], 'aim')
        spawns = [(i * 20, 0, (200 if i % 2 else -200) - (i // 2) * 6 * (1 if i % 2 else -1), 'BOT') for i in range(n)]
        return 'kind-%d fighters rise from behind at both sides, pause and fall back' % kind, [a], spawns
    a = Desc(kind, [2, c.delay(30), DOWN, sp, 0, 40, 70], cat)
    b = Desc(kind, [2, c.delay(30), DOWN, sp, 0, 60, 50], cat)
    spawns = [(i * 14, i % 2, -210 + (i * 420 // max(1, n - 1)), 'TOP') for i in range(n)]
    return 'kind-%d fighters across the top ease to a halt, pause and back out' % kind, [a, b], spawns


def t_sweep(c, n, kind=1, left=True, cat='aim'):
    """A stream from one side curving down across the field and out of the other side."""
    sp = c.speed(768)
    h = RIGHT if left else LEFT
    turn = -180 if left else 180
    edge = 'XM' if left else 'XP'
    a = Desc(kind, [5, c.delay(30), h, sp, 20, turn, 70], cat)
    y = c.rng.randrange(160, 260)
    spawns = [(i * 10, 0, edge, y - (i % 3) * 12) for i in range(n)]
    return 'kind-%d stream from the %s edge curving down' % (kind, 'left' if left else 'right'), [a], spawns


def t_side(c, n, kind=6, left=True, cat='spread', random_y=False):
    """A line flying straight across the upper field from one side."""
    sp = c.speed(640)
    h = RIGHT if left else LEFT
    edge = 'XM' if left else 'XP'
    a = Desc(kind, [0, c.delay(40), h, sp], cat, facing=(2, 0, 40))
    b = Desc(0, [0, c.delay(40), h, sp + 128], None)
    if random_y:
        spawns = [(i * 16, i % 2, edge, 'RY') for i in range(n)]
        return 'kind-%d craft crossing from the %s edge at random heights' % (kind, 'left' if left else 'right'), [a, b], spawns
    y = c.rng.randrange(120, 240)
    spawns = [(i * 16, i % 2, edge, y - (i % 2) * 30) for i in range(n)]
    return 'kind-%d craft crossing from the %s edge, turning their guns on the player' % (kind, 'left' if left else 'right'), [a, b], spawns


def t_homing(c, n, kind=11, cat=None):
    """Small lit hunters that home on the player slowly for a while: shoot them first."""
    a = Desc(kind, [4, c.delay(60), DOWN, c.speed(768), 30, c.speed(320) - 32], cat)
    spawns = [(i * 24, 0, side_x(c, i % 2 == 0, 40, 200), 'TOP') for i in range(n)]
    return 'kind-%d hunters follow the player slowly' % kind, [a], spawns


def t_cross(c, n, kind=5, cat='aim'):
    """Craft that drop down the sides and dash across when level with the player."""
    sp = c.speed(640)
    if c.level == 0 and not c.easy:
        cat = None  # the first section's dashers do not shoot: the dash is their threat
    a = Desc(kind, [6, c.delay(40), DOWN, sp], cat, hp=c.hp(kind) // 2)
    spawns = [(i * 30, 0, 210 if i % 2 else -210, 'TOP') for i in range(n)]
    return 'kind-%d craft down the sides that dash across when level with the player' % kind, [a], spawns


def t_weave(c, n, kind=1, cat='aim', left=True):
    """A snaking column weaving down the field."""
    sp = c.speed(448)
    a = Desc(kind, [7, c.delay(40), sp, 80, 120, 0], cat)
    b = Desc(2 if kind != 2 else 0, [7, c.delay(40), sp, 80, 120, 60], cat)
    x = side_x(c, left, 60, 130)
    spawns = [(i * 12, i % 2, x if i % 2 == 0 else -x, 'TOP') for i in range(n)]
    return 'twin columns of kind-%d and kind-%d weaving down' % (kind, b.kind), [a, b], spawns


def t_approach(c, n, kind=9, cat='heavy'):
    """A heavy craft rises from deep below the field, turns its guns, then climbs away."""
    a = Desc(kind, [9, c.delay(100), DOWN, c.speed(512), 0, 40, 90, 48, 150 - (40 if c.easy else 0), UP, 8, 64],
             cat, hp=c.hp(kind), facing=(3, 0, 100))
    b = Desc(10, [10, c.delay(100), DOWN, 64, 30, 30, 60, c.speed(700)], None)
    xs = [0, -150, 150, -80, 80]
    spawns = []
    for i in range(n):
        if i < max(1, n // 5):
            spawns.append((i * 60, 0, xs[i % len(xs)], 220))
        else:
            spawns.append((i * 14, 1, side_x(c, i % 2 == 0, 40, 200), 240))
    return 'kind-%d heavies approach from deep in the field, lit orbs zoom past' % kind, [a, b], spawns


def t_zoom(c, n, kind=10, cat='spiral'):
    """Lit orbs grow out of the distance and dive at the player's height."""
    a = Desc(kind, [10, c.delay(100), DOWN, 96, 25, 30, 60, c.speed(800)], cat)
    b = Desc(kind, [10, c.delay(100), DOWN + 0x1000, 96, 25, 40, 60, c.speed(700)], cat)
    spawns = [(i * 18, i % 2, side_x(c, i % 2 == 0, 20, 200), 200 + (i % 3) * 20) for i in range(n)]
    return 'kind-%d orbs grow out of the distance and dive' % kind, [a, b], spawns


def t_dive(c, n, kind=11, cat=None, chosen=False):
    """Quick darts from random x over the top, aimed where the player was."""
    mt = 11 if chosen else 1
    a = Desc(kind, [mt, c.delay(40), c.speed(900)], cat)
    b = Desc(2, [mt, c.delay(40), c.speed(700)], None)
    spawns = [(i * 9, i % 3 == 2, 'RX', 'TOP') for i in range(n)]
    return 'kind-%d darts from random x aimed at %s' % (kind, 'the nearer player' if chosen else 'their target'), [a, b], spawns


def t_carrier(c, n, cat='heavy'):
    """A carrier (kind 8) descends, halts and launches escorts; killing it ends the launches."""
    lead = Desc(8, [8, c.delay(60), DOWN, UP, c.speed(640), 0, 60, 220 - (40 if c.easy else 0)], cat, hp=c.hp(8))
    e1 = Desc(2, [5, c.delay(20), LEFT + 0x2000, c.speed(640), 10, 256, 40], 'aim')
    e2 = Desc(2, [5, c.delay(20), RIGHT - 0x2000, c.speed(640), 10, -256, 40], 'aim')
    spawns = [(0, 0, side_x(c, c.rng.random() < 0.5, 0, 120), 'TOP')]
    gap = max(6, 240 // max(1, n - 1))
    for i in range(1, n):
        spawns.append((60 + i * gap, 1 + (i % 2), 0, 0))
    return 'kind-8 carrier halts and launches kind-2 escorts to both sides', [lead, e1, e2], spawns


def t_cruiser(c, n, cat='beam', left=True):
    """A cruiser crawls down one side sweeping a beam; small craft cover it."""
    sp = c.speed(384)
    a = Desc(7, [3, c.delay(80), DOWN, sp, 100, 320, -8], cat, hp=c.hp(7), facing=(1, 0, 0))
    b = Desc(3, [0, c.delay(40), DOWN, c.speed(640)], 'aim')
    x = -120 if left else 120
    spawns = [(0, 0, x, 'TOP')]
    for i in range(1, n):
        spawns.append((30 + i * 16, 1, -x + (i % 3 - 1) * 40, 'TOP'))
    return 'kind-7 cruiser crawls down the %s side sweeping a beam, kind-3 cover' % ('left' if left else 'right'), [a, b], spawns


def t_turrets(c, n, kind=6, cat='ring'):
    """Turret craft that slide in, stop and throw rings, then go back up."""
    sp = c.speed(768)
    a = Desc(kind, [8, c.delay(30), DOWN, UP, sp, 0, 40, 110], cat, facing=(2, 0, 30))
    layer = 5 if kind != 5 else 3
    b = Desc(layer, [8, c.delay(30), DOWN, UP, sp, 0, 50, 90], 'still', hp=c.hp(layer))
    spawns = [(i * 24, i % 2, [-160, 160, -60, 60, -200, 200, 0][i % 7], 'TOP') for i in range(n)]
    return 'kind-%d turrets and kind-%d mine-layers stop, fire and withdraw' % (kind, layer), [a, b], spawns


def t_shield(c, n, cat=None):
    """Armoured, unshootable lit orbs drift through: dodge them, shoot what follows."""
    a = Desc(10, [0, c.delay(60), DOWN, c.speed(384)], cat, shootable=0, score=0, drop=3)
    b = Desc(0, [0, c.delay(30), DOWN, c.speed(640)], 'aim')
    spawns = [(i * 20, 0 if i % 3 == 0 else 1, side_x(c, i % 2 == 0, 30, 200), 'TOP') for i in range(n)]
    return 'unshootable kind-10 orbs drift through with kind-0 fighters', [a, b], spawns


TEMPLATES = {
    'line': t_line, 'brake': t_brake, 'stopgo': t_stopgo, 'reverse': t_reverse, 'sweep': t_sweep,
    'side': t_side, 'homing': t_homing, 'cross': t_cross, 'weave': t_weave, 'approach': t_approach,
    'zoom': t_zoom, 'dive': t_dive, 'carrier': t_carrier, 'cruiser': t_cruiser, 'turrets': t_turrets,
    'shield': t_shield,
}
# Gentle templates an EASY script may take over from the normal script unchanged.
CALM = {'line', 'sweep', 'weave', 'dive', 'side', 'brake'}
# Templates that end with a big enemy: the field is cleared before them.
BIG = {'stopgo', 'carrier', 'cruiser', 'approach'}

# Palettes by stage: the wave kinds a stage's plan cycles through (later stages add more).
PALETTE = {
    1: ['line', 'sweep', 'brake', 'weave', 'dive', 'reverse', 'side', 'stopgo', 'line', 'sweep', 'cross', 'carrier'],
    2: ['sweep', 'brake', 'turrets', 'weave', 'side', 'dive', 'reverse', 'approach', 'line', 'homing', 'stopgo', 'zoom'],
    3: ['brake', 'zoom', 'cross', 'weave', 'turrets', 'sweep', 'carrier', 'dive', 'shield', 'reverse', 'cruiser', 'side'],
    4: ['zoom', 'homing', 'side', 'turrets', 'weave', 'cruiser', 'brake', 'dive', 'approach', 'sweep', 'shield', 'reverse',
        'cross', 'carrier', 'stopgo'],
    5: ['cruiser', 'zoom', 'turrets', 'approach', 'homing', 'side', 'carrier', 'brake', 'weave', 'stopgo', 'dive', 'sweep',
        'shield', 'cross', 'reverse'],
}
# Template options by wave: kinds and variants cycle so every kind turns up.
KIND_CYCLE = {'line': [0, 0, 1, 2], 'brake': [1, 3, 1, 11], 'stopgo': [4, 5, 4, 6], 'reverse': [3, 1, 3, 5],
              'sweep': [1, 0, 3, 2], 'side': [6, 3, 5, 1], 'homing': [11, 11, 2, 0], 'cross': [5, 6, 3, 4],
              'weave': [1, 2, 3, 0], 'zoom': [10, 10, 11, 10], 'dive': [11, 2, 0, 11], 'turrets': [6, 6, 5, 4],
              'approach': [9, 9, 5, 4]}
DEFAULT_N = {'line': 10, 'brake': 10, 'stopgo': 8, 'reverse': 8, 'sweep': 10, 'side': 10, 'homing': 6, 'cross': 6,
             'weave': 12, 'approach': 8, 'zoom': 8, 'dive': 12, 'carrier': 12, 'cruiser': 8, 'turrets': 8, 'shield': 9}


def build_wave(c, tname, n, k):
    f = TEMPLATES[tname]
    kw = {}
    if tname in KIND_CYCLE:
        kw['kind'] = KIND_CYCLE[tname][k % 4]
    if tname in ('line', 'sweep', 'side', 'stopgo', 'cruiser', 'weave'):
        kw['left'] = k % 2 == 0
    if tname == 'side' and c.stage >= 3 and k % 3 == 2:
        kw['random_y'] = True
    if tname == 'reverse' and c.stage >= 2 and k % 3 == 1:
        kw['bottom'] = True
    if tname == 'dive' and k % 2 == 1:
        kw['chosen'] = True
    if tname in ('homing', 'dive') and c.level >= 3 and not c.easy:
        kw['cat'] = 'aim'
    return f(c, n, **kw)


# ---------------------------------------------------------------- attack scripts
# A category's script at a level and variant: a list of (frame, node, runs, pattern); the last
# entry's frame is the loop length (its pattern is null).
def P(t, angle, n, kind, a, b, spread, volleys, step, interval, rnd):
    return (t, angle, n, kind, a, b, spread, volleys, step, interval, rnd)


def attack_script(cat, lv, v, easy, soft=0):
    """soft: levels taken off the bullet speeds, counts and pauses (a stage's gentler start);
    each also makes the script's loop 40 frames longer and a spiral start 40 frames later and
    two volleys shorter."""
    rows = attack_rows(cat, lv, v, easy, soft)
    if soft:
        t, node, runs, pat = rows[-1]
        rows[-1] = (t + 40 * soft, node, runs, pat)
    return rows


def attack_rows(cat, lv, v, easy, soft):
    first = lv <= 1
    lv -= soft
    s = 180 + lv * 20 + v * 10 - (40 if easy else 0)     # bullet speed, hundredths of a pixel
    more = lv // 2 + (0 if easy else 1)
    # The first levels teach (NORMAL's stage 1, EASY's first two stages): on NORMAL and EXTREME
    # every other variant of the aimed attacks holds its fire; the others shoot 30 frames later
    # after an entry, and the three-way shots are two-way, leaving the line to the player open.
    if first and not easy and v % 2 == 1 and cat in ('aim', 'aim3'):
        return [(120, 0, 0, None)]
    # On NORMAL and EXTREME no shot flies straight at the player there either: an aimed shot is
    # a pair that straddles it, so a player who keeps still is safe and one who moves learns to
    # read them. A stage's gentler start does the same with its single aimed shots (its
    # three-way shots stay three-way).
    teach = first and not easy
    straddle = teach or soft > 0
    aimed = 2 if straddle else 1
    # The very first section fires its aimed shots half as often, its pairs wider apart.
    calm = 100 if teach and lv == 0 else 0
    gap = 24 + v * 4 + (24 if calm else 0)
    if cat == 'aim':
        return [(10 + v * 4 + (30 if first else 0), 0, 1,
                 P(0, AIM, aimed, 0, s, s, gap if straddle else 0, 1 + lv // 3, 0, 8, 0)),
                (100 - lv * 4 - v * 3 + calm, 0, 0, None)]
    if cat == 'aim3':
        return [(8 + v * 3, 0, 1, P(0, AIM, 2 if first else 3, 1, s, s + 20, gap, 1 + more // 2, 0, 10, 0)),
                (90 - lv * 3 + calm, 0, 0, None)]
    if cat == 'fan':
        return [(12, 0, 1, P(1, DOWNCODE, 4 + more, 2, s - 20, s + 60, 80 + v * 8, 1, 0, 0, 512)),
                (48, 0, 1, P(0, AIM, aimed, 0, s + 40, s + 40, 24 if straddle else 0, 2, 0, 6, 0)), (110 - lv * 4, 0, 0, None)]
    if cat == 'ring':
        n = 8 + 2 * more + v
        return [(20 + v * 2, 0, 1, P(0, DOWNCODE, n, 3, s - 40, s - 40, 512 - 512 // n, 1 + (lv >= 5), 8, 20, 2048)),
                (130 - lv * 5, 0, 0, None)]
    if cat == 'spread':
        # Straddling, the spread is an even fan (no bullet on the line to the player), not a random one.
        return [(14 + v * 2, 0, 1, P(0 if straddle else 2, AIM, 4 if straddle else 3 + more, 6, s - 40, s + 40, 48 + v * 8, 2,
                                     0, 16, 0)), (120 - lv * 5, 0, 0, None)]
    if cat == 'spiral':
        return [(6 + 40 * soft, 0, 1, P(0, (v * 40) & 0x1FF, 2 + (lv >= 4) + (lv >= 7), 10, s - 30, s - 30, 256, 8 + lv - 2 * soft,
                                        21 + v, 5, 0)),
                (140 - lv * 4, 0, 0, None)]
    if cat == 'still':
        return [(30 + v * 3, 0, 1, P(2, DOWNCODE, 3 + more, 9, 40, 90, 128, 2, 0, 20, 0)),
                (60 + v * 3, 0, 1, P(0, AIM, aimed, 0, s, s, 24 if straddle else 0, 1, 0, 0, 0)), (150 - lv * 5, 0, 0, None)]
    if cat == 'heavy':
        n = 5 + more
        rows = [(10, 0, 1, P(1, AIM, n, 5, s - 60, s + 40, 96, 1, 0, 0, 0)),
                (40, 1, 1, P(0, DOWNCODE, 6 + more, 4, s - 60, s - 60, 160, 2, 16, 12, 1024)),
                (40, 2, 1, P(0, DOWNCODE, 6 + more, 4, s - 60, s - 60, 160, 2, -16 & 0x1FF, 12, 1024)),
                (80 + v * 3, 0, 2, P(0, AIM, aimed, 7, s - 80, s - 80, 32 if straddle else 0, 1, 0, 0, 0))]
        if lv >= 6 and not easy and v % 2 == 0:
            rows.append((100, 0, 1, P(0, AIM, 1, 8, 0, 0, 0, 1, 0, 0, 0)))
        rows.append((150 - lv * 4, 0, 0, None))
        return rows
    if cat == 'beam':
        dur = 200 - (60 if easy else 0) + lv * 10
        beam = (3, 1, -0x1000 if v % 2 else 0x1000, 80 + lv * 8, v % 3 == 2 and not easy, 0, dur, 0, 100 + lv * 5)
        return [(30, 0, 1, beam), (dur + 40, 1, 1, P(0, AIM, 3 + more, 1, s, s + 40, 40, 2, 0, 12, 0)),
                (dur + 120, 0, 0, None)]
    raise ValueError(cat)


# ---------------------------------------------------------------- plans
DROP_ON_EASY = ['cruiser', 'homing', 'approach', 'stopgo', 'carrier', 'cross']


def section_plan(table, index):
    """The wave list of one script: [template, n, k, wait, telling, normal index] with wait None
    = timed. An EASY script is its normal script without some of the hardest waves."""
    if table == 'e':
        plan = section_plan('n', index)
        drop = len(plan) - SCRIPT_SIZES[(table, index)][0]
        for t in DROP_ON_EASY:
            for i in range(len(plan) - 1, 5, -1):
                if drop and plan[i][0] == t:
                    del plan[i]
                    drop -= 1
        for p in plan:
            p[4] = False
        return plan
    entries, spawns = SCRIPT_SIZES[(table, index)]
    stage = index // 2 + 1
    pal = PALETTE[stage]
    plan = []
    first = 0
    if table == 'n' and index == 0:
        # The opening of the game: three columns one at a time, then the pace picks up.
        plan = [('line', 7, 0, -2, True), ('line', 7, 1, -2, False), ('sweep', 11, 0, 100, False),
                ('brake', 10, 0, -2, False), ('weave', 11, 0, 100, False), ('dive', 19, 0, 90, False)]
        first = 6
    # The palette in a fresh shuffled order for every round, never the same kind twice running.
    rng = random.Random(500 + 50 * index)
    seq = []
    while len(seq) < entries:
        rnd = list(pal)
        rng.shuffle(rnd)
        if seq and rnd[0] == seq[-1]:
            rnd.append(rnd.pop(0))
        seq += rnd
    for i in range(first, entries):
        t = seq[i - first]
        k = i + index
        plan.append((t, DEFAULT_N[t], k, None, False))
    # Clear the field before the first two big enemies after the opening (not twice in a row).
    out = []
    clears = 0
    for i, (t, n, k, w, tell) in enumerate(plan):
        if (w is None and i + 1 < len(plan) and plan[i + 1][0] in BIG and i >= first and clears < 2
                and not (out and out[-1][3] == -2)):
            w = -2
            clears += 1
        out.append([t, n, k, w, tell, i])
    return out


def fit_counts(waves_n, target, fixed):
    """Adjusts the template counts n so the spawns add up to target (round robin)."""
    total = sum(w[1] for w in waves_n)
    i = 0
    guard = 0
    while total != target:
        guard += 1
        if guard > 100000:
            sys.exit('cannot fit spawn counts')
        j = i % len(waves_n)
        i += 1
        if j in fixed:
            continue
        if total < target and waves_n[j][1] < 40:
            waves_n[j][1] += 1
            total += 1
        elif total > target and waves_n[j][1] > 4:
            waves_n[j][1] -= 1
            total -= 1


def make_script(table, index, normal_waves=None):
    rng = random.Random(1000 * (table == 'e') + index)
    c = Ctx(table, index, rng)
    entries, spawns_target = SCRIPT_SIZES[(table, index)]
    plan = section_plan(table, index)
    # EASY: take over the first gentle waves of the normal script as they stand.
    reuse = {}
    if table == 'e':
        quota = EASY_REUSE[index]
        for i, p in enumerate(plan):
            if quota and p[0] in CALM:
                reuse[i] = normal_waves[p[5]]
                quota -= 1
        if quota:
            sys.exit('EASY %d: not enough gentle waves to reuse' % index)
    fixed = set(reuse)
    if table == 'n' and index == 0:
        fixed |= set(range(6))
    reused_spawns = sum(len(w.spawns) for w in reuse.values())
    # Fit the counts of the own waves (reused ones count as they are).
    for i in reuse:
        plan[i][1] = len(reuse[i].spawns)
    fit_counts(plan, spawns_target, fixed)
    waves = []
    for i, (t, n, k, w, tell, src) in enumerate(plan):
        if i in reuse:
            r = reuse[i]
            nw = Wave(r.comment, r.descs, r.spawns, w)
            nw.reused = True
            nw.source = r
            nw.template = t
            waves.append(nw)
            continue
        c.rng = random.Random((7000 if table == 'e' else 0) + 100 * index + i)
        if t == 'line':
            comment, descs, sp = t_line(c, n, kind=KIND_CYCLE['line'][k % 4] if not tell else 0,
                                        left=(k % 2 == 0) or tell, telling=tell)
        else:
            comment, descs, sp = build_wave(c, t, n, k)
        sp = sorted(sp, key=lambda r: r[0])
        wave = Wave(comment, descs, sp, w)
        wave.template = t
        wave.telling = tell
        waves.append(wave)
    # Timed waits: each wave's own span plus a gap, stretched so the script outlasts its section.
    length = SECTION_FRAMES[index] + 60
    fixed_time = sum(wv.wait for wv in waves if wv.wait is not None and wv.wait >= 0)
    free = [wv for wv in waves if wv.wait is None]
    raw = [max(f for f, _, _, _ in wv.spawns) + 50 for wv in free]
    scale = max(1.0, (length - fixed_time) / max(1, sum(raw)))
    for wv, r in zip(free, raw):
        wv.wait = int(r * scale + 0.999)
    total = sum(wv.wait for wv in waves if wv.wait >= 0)
    assert total >= SECTION_FRAMES[index], (table, index, total)
    assert len(waves) == entries
    assert sum(len(wv.spawns) for wv in waves) == spawns_target, (table, index)
    return c, waves


# ---------------------------------------------------------------- fitting the table sizes
def main():
    scripts = {}
    for i in range(9):
        scripts[('n', i)] = make_script('n', i)
    for i in range(6):
        scripts[('e', i)] = make_script('e', i, scripts[('n', i)][1])
    order = [('n', i) for i in range(9)] + [('e', i) for i in range(6)]

    own = [(key, wv) for key in order for wv in scripts[key][1] if not wv.reused]
    if len(own) != TOTAL_LISTS:
        sys.exit('lists: %d, want %d' % (len(own), TOTAL_LISTS))
    descs = [d for _, wv in own for d in wv.descs]
    moves = {id(d.move): d.move for d in descs}
    need_d = TOTAL_DESCS - len(descs)
    need_m = TOTAL_MOVES - len(moves)
    # Moves shared: two enemies of different kinds in one wave that fly the same kind of path
    # fly the very same one (a mixed formation).
    if need_m < 0:
        pairs = []
        for key, wv in own:
            for i, d1 in enumerate(wv.descs):
                for d2 in wv.descs[i + 1:]:
                    if d1.kind != d2.kind and d1.move[0] == d2.move[0] and d1.move is not d2.move and len(d1.move) == len(d2.move):
                        pairs.append((d1, d2))
                        break
                else:
                    continue
                break
        if len(pairs) < -need_m:
            sys.exit('moves: %d pairs to share, need %d' % (len(pairs), -need_m))
        step = len(pairs) / -need_m
        for t in range(-need_m):
            d1, d2 = pairs[int(t * step)]
            d2.move = d1.move
        need_m = 0
    if need_d < need_m:
        sys.exit('descs %d (need %d more), moves %d (need %d more)' % (len(descs), need_d, len(moves), need_m))
    # Variants: every fourth enemy of a wave is an armoured one (more hit points, more items);
    # some of them fire sooner (their own move row, same path).
    cand = [wv for key, wv in own if len(wv.spawns) >= 4 and wv.template != 'carrier' and not getattr(wv, 'telling', False)]
    if need_d > len(cand):
        sys.exit('not enough waves for variants')
    step = len(cand) / max(1, need_d)
    added_m = 0
    for t in range(need_d):
        wv = cand[int(t * step)]
        uses = [sum(1 for r in wv.spawns if r[1] == di) for di in range(len(wv.descs))]
        base_i = uses.index(max(uses))
        base = wv.descs[base_i]
        if added_m < need_m:
            mv = list(base.move)
            mv[1] = mv[1] - 12 if mv[1] >= 12 else mv[1] + 12
            added_m += 1
            note = 'armoured, fires sooner'
        else:
            mv = base.move
            note = 'armoured'
        v = Desc(base.kind, mv, base.cat, score=base.score * 2, hp=base.hp * 2, drop=max(0, base.drop - 1),
                 shootable=base.shootable, facing=base.facing)
        v.note = note
        wv.descs.append(v)
        vi = len(wv.descs) - 1
        spawns, seen = [], 0
        for f, di, x, y in wv.spawns:
            if di == base_i:
                seen += 1
                if seen % 4 == 2:
                    di = vi
            spawns.append((f, di, x, y))
        wv.spawns = spawns
    descs = [d for _, wv in own for d in wv.descs]
    moves = {id(d.move): d.move for d in descs}
    assert len(descs) == TOTAL_DESCS and len(moves) == TOTAL_MOVES, (len(descs), len(moves))
    for key, wv in own:
        used = {r[1] for r in wv.spawns}
        assert used == set(range(len(wv.descs))), (key, wv.comment, used)

    # Attack scripts: each script's quota spread over the categories its waves ask for.
    attacks = []
    for key in order:
        c = scripts[key][0]
        req = {}
        for wv in scripts[key][1]:
            if wv.reused:
                continue
            for d in wv.descs:
                if d.cat:
                    req.setdefault(d.cat, []).append(d)
        cats = list(req)
        q = ATTACK_QUOTA[key]
        if q < len(cats) or q > sum(len(v) for v in req.values()):
            sys.exit('%s: quota %d for %d categories' % (key, q, len(cats)))
        var = {cat: 1 for cat in cats}
        extra = q - len(cats)
        ci = 0
        while extra:
            cat = cats[ci % len(cats)]
            ci += 1
            if var[cat] < len(req[cat]):
                var[cat] += 1
                extra -= 1
        for cat in cats:
            pool = []
            for v in range(var[cat]):
                a = Obj(attack_script(cat, c.level, v, c.easy, c.soft))
                a.cat = cat
                a.owner = key
                pool.append(a)
                attacks.append(a)
            for i, d in enumerate(req[cat]):
                d.attack = pool[i % len(pool)]
    assert len(attacks) == TOTAL_ATTACKS, len(attacks)
    emit(scripts, order, own, attacks)


# ---------------------------------------------------------------- output
ANGLE_PARAMS = {0: [2], 2: [2], 3: [2], 4: [2], 5: [2], 6: [2], 8: [2, 3], 9: [2, 9], 10: [2]}
MOVE_NAMES = {0: 'straight', 1: 'aimed at spawn', 2: 'halt and reverse', 3: 'speed change', 4: 'homing',
              5: 'curve', 6: 'dash when level', 7: 'weave', 8: 'stop and go', 9: 'approach from far',
              10: 'zoom from far', 11: 'toward the nearer player'}
EDGE = {'TOP': 'TOP', 'BOT': 'BOT', 'XM': 'XM', 'XP': 'XP', 'RX': 'RX', 'RY': 'RY'}


def fmt_move(m):
    out = []
    for i, v in enumerate(m):
        if i in ANGLE_PARAMS.get(m[0], []):
            out.append('0x%04X' % (v & 0xFFFF))
        else:
            out.append(str(v))
    return '{' + ', '.join(out) + '}'


def fmt_angle_code(v):
    if v & 0xF0000:
        return 'AIM | %d' % (v & 0x1FF) if v & 0x1FF else 'AIM'
    return str(v)


def emit(scripts, order, own, attacks):
    w = sys.stdout.write
    patterns = {}
    for a in attacks:
        for row in a.data:
            if row[3] is not None and row[3] not in patterns:
                patterns[row[3]] = 'P%03d' % len(patterns)
    w('// The small-enemy wave data of the five stages: 9 normal and 6 EASY wave scripts with their\n'
      '// spawn lists, enemy descriptors, moves, attack scripts and bullet patterns.\n'
      '// Written by tools/zakogen/zakogen.py: change the generator and run it again\n'
      '//     python3 tools/zakogen/zakogen.py > src/game/zakodata.cpp\n'
      '// Field pixels: x -240..240 across, y -320..320 with +y ahead of the players (the top).\n'
      '#include "src/game/zako.h"\n#include "src/game/zakoatk.h"\n\n#include "src/korun/krdeterm.h"\n\n'
      'namespace {\n'
      'constexpr int32_t TOP = ZAKO_EDGE_YPLUS, BOT = ZAKO_EDGE_YMINUS, XM = ZAKO_EDGE_XMINUS, XP = ZAKO_EDGE_XPLUS,\n'
      '                  RX = ZAKO_EDGE_XRANDOM, RY = ZAKO_EDGE_YRANDOM, AIM = 0x30000;\n\n')
    w('// Bullet patterns, types 0-2: {type, angle code, count, bullet kind, speed A, speed B, spread,\n'
      '//   volleys, volley step, interval, random range}; type 3 (beam): {3, aimed, angle, turn,\n'
      '//   homing, endless, duration, -, size %}.\n')
    for p, name in patterns.items():
        if p[0] == 3:
            w('const int32_t %s[] = {3, %d, %d, %d, %d, %d, %d, %d, %d};\n' % ((name,) + tuple(int(x) for x in p)[1:]))
        else:
            w('const int32_t %s[] = {%d, %s, %s};\n' % (name, p[0], fmt_angle_code(p[1]), ', '.join(str(x) for x in p[2:])))
    w('\n// Attack scripts: {frame, fire node, runs, pattern}; the null row loops the script.\n')
    for i, a in enumerate(attacks):
        a.name = 'A%03d' % i
        rows = ', '.join('{%d, %d, %d, %s}' % (f, node, runs, patterns[p] if p else 'nullptr') for f, node, runs, p in a.data)
        w('const ZakoAttackEntry %s[] = {%s};  // %s\n' % (a.name, rows, a.cat))
    w('\n// Moves: {type, attack delay, parameters...}.\n')
    mi = 0
    seen = {}
    for key, wv in own:
        for d in wv.descs:
            if id(d.move) not in seen:
                seen[id(d.move)] = 'M%03d' % mi
                mi += 1
                w('const int32_t %s[] = %s;  // %s\n' % (seen[id(d.move)], fmt_move(d.move), MOVE_NAMES[d.move[0]]))
    w('\n// Enemy descriptors: {kind, move, attack, score, hit points, drop class, shootable,\n'
      '//   facing type, facing angle, facing frames}.\n')
    di = 0
    for key, wv in own:
        for d in wv.descs:
            d.name = 'D%03d' % di
            di += 1
            w('const ZakoDesc %s = {%d, %s, %s, %d, %d, %d, %d, %d, 0x%04X, %d};%s\n'
              % (d.name, d.kind, seen[id(d.move)], d.attack.name if d.attack else 'nullptr', d.score, d.hp, d.drop,
                 d.shootable, d.facing[0], d.facing[1], d.facing[2], ('  // ' + d.note) if d.note else ''))
    w('\n// Spawn lists: {frame, descriptor, x, y} in field pixels or edge codes; frame -1 ends.\n')
    li = 0
    for key, wv in own:
        wv.name = 'L%03d' % li
        li += 1
        w('// %s stage %d section %d: %s\n' % ('EASY' if key[0] == 'e' else 'Normal', key[1] // 2 + 1, key[1] % 2 + 1,
                                               wv.comment))
        w('const ZakoSpawnEntry %s[] = {\n' % wv.name)
        for f, dx, x, y in wv.spawns:
            w('    {%d, &%s, %s, %s},\n' % (f, wv.descs[dx].name, EDGE.get(x, x), EDGE.get(y, y)))
        w('    {-1, nullptr, 0, 0},\n};\n')
    w('\n// Wave scripts: {spawn list, wait}; wait -2 waits for a clear field, -1 ends.\n')
    for key in order:
        c, waves = scripts[key]
        name = 'S%s%d' % (key[0].upper(), key[1])
        w('// %s stage %d section %d\n' % ('EASY' if key[0] == 'e' else 'Normal', key[1] // 2 + 1, key[1] % 2 + 1))
        w('const ZakoWaveEntry %s[] = {\n' % name)
        for n, wv in enumerate(waves):
            src = wv.source if wv.reused else wv
            w('    {%s, %d},  // %d: %s%s\n' % (src.name, wv.wait, n + 1, src.comment, ' (as normal)' if wv.reused else ''))
        w('    {nullptr, -1},\n};\n')
    w('}  // namespace\n\n')
    w('const ZakoWaveEntry* ZakoScriptsNormal[ZAKO_SCRIPTS_NORMAL] = {%s};\n' % ', '.join('SN%d' % i for i in range(9)))
    w('const ZakoWaveEntry* ZakoScriptsEasy[ZAKO_SCRIPTS_EASY] = {%s};\n' % ', '.join('SE%d' % i for i in range(6)))


if __name__ == '__main__':
    main()
