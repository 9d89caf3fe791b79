#!/usr/bin/env python3
"""Expands the compact level descriptions in content/levels/*.level into scenes.

    python3 tools/levels/levelgen.py            # writes content/scenes/<Name>.json for every level
    python3 tools/levels/levelgen.py --check    # exit 1 when a scene differs from its description

The format is described in content/levels/README.md. Every problem names the file, the line and
the value, and nothing is written when any description is bad.
"""
import argparse
import json
import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
LEVELS = ROOT / "content" / "levels"
SCENES = ROOT / "content" / "scenes"

ROUTE_WIDTH = 4.0
JUMP_RUNWAY = 4.5      # a jump pad stands this far before the end of its route piece
LANDING_INSET = 4.0    # the runner lands this far into the next piece
FINISH_BEFORE_END = 12.0
STAGE_AFTER_FINISH = 18.0   # as the final stage places its finish arch
HALF_DOOR_WIDTH = 2.0       # as the half door's template is built
# The final stage's base, as its template builds it: an ellipse around this offset from the stage's
# origin, with these half axes across and along the route.
STAGE_BASE = ((1.5, 3.0), (13.2, 7.2))

LOOKS = {
    "sky": dict(skyTop="#3E9BFF", skyHorizon="#BFE8FF", skyBottom="#E9F7FF", sea="#3FA9E6",
                roads=[("#B4BEDD", "#FFD1DC"), ("#C2B6E4", "#C4B5F2")], rail="Pink",
                grass="#8FD46E", sand="#F5DFA8", crowns=("#FFB3D1", "#FFD3E6")),
    "candy": dict(skyTop="#5A8CFF", skyHorizon="#FFD9E8", skyBottom="#FFF1F6", sea="#3FA9E6",
                  roads=[("#B4BEDD", "#FFD1DC"), ("#C3B8F0", "#BFE8FF")], rail="Purple",
                  grass="#9BDB7A", sand="#F5DFA8", crowns=("#FFC2E0", "#FFE0EE")),
    "mint": dict(skyTop="#5A7BFF", skyHorizon="#FFD6E8", skyBottom="#FFF1F6", sea="#3FB6D9",
                 roads=[("#BFE9DD", "#9ED9C7"), ("#E6D2F5", "#CDB3EE")], rail="Pink",
                 grass="#7FCF8A", sand="#F2E2B0", crowns=("#B8F0DC", "#DDF8EE")),
    "coral": dict(skyTop="#FF9F8A", skyHorizon="#FFE3B3", skyBottom="#FFF6E8", sea="#3FC1C9",
                  roads=[("#62BDEB", "#3E95CC"), ("#86CF72", "#5FAE4E")], rail="Orange",
                  grass="#8FD46E", sand="#FBE3B4", crowns=("#FFB3D1", "#FFD3E6")),
    "dusk": dict(skyTop="#3B2D7A", skyHorizon="#F7A6A1", skyBottom="#FFE1C6", sea="#3A7FB8",
                 roads=[("#F2B5C8", "#B5638A"), ("#A9C6F5", "#5A7CC4")], rail="Yellow",
                 grass="#6FBF84", sand="#E9CFA0", crowns=("#FFD08A", "#FFE6B8")),
    "lime": dict(skyTop="#47C1FF", skyHorizon="#E6FFC2", skyBottom="#F7FFE8", sea="#30B3A7",
                 roads=[("#F7E07A", "#D9A93F"), ("#FFB27A", "#E07B3F")], rail="White",
                 grass="#A5DE5F", sand="#FFF0B8", crowns=("#FF9EC0", "#FFC7DB")),
}

COLLECTABLES = {1: "CollectableBrain1", 2: "CollectableBrain2", 5: "CollectableBrain5", -3: "CollectableRotten3"}
HATS = {"crown": "HatCrown", "top": "HatTop"}
GATES = {"sum": "Sum", "mul": "Multiplying", "div": "Division", "sub": "Sub"}


class LevelError(Exception):
    pass


def mesh(kind, **params):
    return {"type": "MeshFilter", "sharedMesh": dict(mesh=kind, **params)}


def renderer(*materials):
    return {"type": "MeshRenderer", "sharedMaterials": list(materials)}


def node(name, position=None, components=None, children=None, rotation=None, scale=None, layer=None):
    o = {"name": name}
    if layer is not None:
        o["layer"] = layer
    t = {}
    if position is not None:
        t["position"] = [round(v, 4) for v in position]
    if rotation is not None:
        t["rotation"] = rotation
    if scale is not None:
        t["scale"] = scale
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def instance(template, name, position, components=None):
    o = {"instance": template, "name": name, "transform": {"position": [round(v, 4) for v in position]}}
    if components:
        o["components"] = components
    return o


class Piece:
    """One straight route piece: where it starts, how long it is, what stands on it."""

    def __init__(self, index, length, start, line):
        self.index = index
        self.length = length
        self.start = start  # (y, z) of its first point
        self.line = line
        self.jump = None  # (gap, rise) when a jump pad ends it

    def world(self, distance, lane, height=0.0):
        return (lane, self.start[0] + height, self.start[1] + distance)


class Level:
    def __init__(self, path):
        self.path = path
        self.name = path.stem
        self.title = ""
        self.look = "sky"
        self.pieces = []
        self.objects = []
        self.counts = {}
        self.stand = None
        self.hint = False

    def fail(self, line, message):
        raise LevelError(f"{self.path.relative_to(ROOT)} line {line}: {message}")

    def count(self, kind):
        self.counts[kind] = self.counts.get(kind, 0) + 1
        return self.counts[kind]

    def piece(self, line):
        if not self.pieces:
            self.fail(line, "place things after a 'route' line")
        return self.pieces[-1]


def number(level, line, text, what, lo=None, hi=None):
    try:
        value = float(text)
    except ValueError:
        level.fail(line, f"{what}: expected a number, got \"{text}\"")
    if not math.isfinite(value) or (lo is not None and value < lo) or (hi is not None and value > hi):
        level.fail(line, f"{what}: {text} is out of range [{lo}, {hi}]")
    return value


def integer(level, line, text, what, lo=None, hi=None):
    value = number(level, line, text, what, lo, hi)
    if value != int(value):
        level.fail(line, f"{what}: expected a whole number, got \"{text}\"")
    return int(value)


def options(level, line, words, allowed):
    """Reads `key value` pairs after the positional words."""
    found = {}
    if len(words) % 2:
        level.fail(line, f"expected key value pairs, got \"{' '.join(words)}\"")
    for key, value in zip(words[::2], words[1::2]):
        if key not in allowed:
            level.fail(line, f"unknown option \"{key}\" (options: {', '.join(sorted(allowed))})")
        found[key] = value
    return found


def lane(level, line, text):
    return number(level, line, text, "lane", -ROUTE_WIDTH / 2, ROUTE_WIDTH / 2)


def distance(level, line, text, piece):
    return number(level, line, text, "distance", 0, piece.length)


def span(level, line, text, piece):
    """`A..B` distances along the piece."""
    if ".." not in text:
        level.fail(line, f"expected a span FROM..TO, got \"{text}\"")
    a, b = text.split("..", 1)
    lo, hi = distance(level, line, a, piece), distance(level, line, b, piece)
    if hi < lo:
        level.fail(line, f"span {text} runs backwards")
    return lo, hi


def collectable(level, line, value_text):
    value = integer(level, line, value_text, "value")
    if value not in COLLECTABLES:
        level.fail(line, f"no collectable worth {value_text} (values: {', '.join(f'{v:+d}' for v in COLLECTABLES)})")
    return value


def place_collectable(level, piece, value, at, x):
    name = f"Brain{value}_{level.count('brain')}" if value > 0 else f"Rotten{-value}_{level.count('rotten')}"
    level.objects.append(instance(COLLECTABLES[value], name, piece.world(at, x)))


def parse(path):
    level = Level(path)
    for number_, raw in enumerate(path.read_text().splitlines(), 1):
        text = raw.split("#", 1)[0].strip()
        if not text:
            continue
        words = text.split()
        verb, args = words[0], words[1:]
        handler = VERBS.get(verb)
        if handler is None:
            level.fail(number_, f"unknown word \"{verb}\" (words: {', '.join(sorted(VERBS))})")
        placed = len(level.objects)
        handler(level, number_, args)
        for o in level.objects[placed:]:
            o["_line"] = number_
    if not level.pieces:
        level.fail(0, "a level needs at least one 'route'")
    if level.pieces[-1].jump:
        level.fail(level.pieces[-1].line, "the last route piece cannot end in a jump")
    last = level.pieces[-1]
    finish = last.start[1] + last.length - FINISH_BEFORE_END
    for o in level.objects:
        z = o["transform"]["position"][2] if "transform" in o else 0
        if z > finish - 1:
            level.fail(o.get("_line", last.line), f"{o['name']} stands at {z - last.start[1]:g} on the last road, past its "
                       f"finish line at {last.length - FINISH_BEFORE_END:g}")
    for o in level.objects:
        o.pop("_line", None)
    return level


def v_title(level, line, args):
    level.title = " ".join(args)


def v_look(level, line, args):
    if len(args) != 1 or args[0] not in LOOKS:
        level.fail(line, f"look: unknown \"{' '.join(args)}\" (looks: {', '.join(sorted(LOOKS))})")
    level.look = args[0]


def v_hint(level, line, args):
    level.hint = True


def v_route(level, line, args):
    if len(args) != 1:
        level.fail(line, "route LENGTH")
    length = number(level, line, args[0], "length", 20, 400)
    if level.pieces:
        last = level.pieces[-1]
        if not last.jump:
            level.fail(line, "a new route piece must follow a 'jump' on the one before")
        gap, rise = last.jump
        start = (last.start[0] + rise, last.start[1] + last.length + gap)
    else:
        start = (0.0, 0.0)
    level.pieces.append(Piece(len(level.pieces) + 1, length, start, line))


def v_brain(level, line, args):
    """brain VALUE AT LANE"""
    if len(args) != 3:
        level.fail(line, "brain VALUE AT LANE")
    piece = level.piece(line)
    place_collectable(level, piece, collectable(level, line, args[0]), distance(level, line, args[1], piece),
                      lane(level, line, args[2]))


def v_row(level, line, args):
    """row VALUE FROM..TO every STEP lane X [to X2]: a line of brains, straight or drifting."""
    if len(args) < 2:
        level.fail(line, "row VALUE FROM..TO every STEP lane X [to X2]")
    piece = level.piece(line)
    value = collectable(level, line, args[0])
    lo, hi = span(level, line, args[1], piece)
    opts = options(level, line, args[2:], {"every", "lane", "to"})
    step = number(level, line, opts.get("every", "2"), "every", 0.5, 100)
    x0 = lane(level, line, opts.get("lane", "0"))
    x1 = lane(level, line, opts.get("to", opts.get("lane", "0")))
    n = int(math.floor((hi - lo) / step + 1e-6)) + 1
    for i in range(n):
        f = i / (n - 1) if n > 1 else 0.0
        place_collectable(level, piece, value, lo + i * step, x0 + (x1 - x0) * f)


def v_slalom(level, line, args):
    """slalom VALUE FROM..TO every STEP lanes A B: brains alternating between two lanes."""
    if len(args) < 2:
        level.fail(line, "slalom VALUE FROM..TO every STEP lanes A B")
    piece = level.piece(line)
    value = collectable(level, line, args[0])
    lo, hi = span(level, line, args[1], piece)
    rest = args[2:]
    lanes = (-1.4, 1.4)
    if "lanes" in rest:
        i = rest.index("lanes")
        if len(rest) < i + 3:
            level.fail(line, "lanes A B")
        lanes = (lane(level, line, rest[i + 1]), lane(level, line, rest[i + 2]))
        rest = rest[:i] + rest[i + 3:]
    opts = options(level, line, rest, {"every"})
    step = number(level, line, opts.get("every", "3"), "every", 0.5, 100)
    n = int(math.floor((hi - lo) / step + 1e-6)) + 1
    for i in range(n):
        place_collectable(level, piece, value, lo + i * step, lanes[i % 2])


def v_door(level, line, args):
    """door AT over N lose M [lane X]: opens freely for an IQ over N; anyone else bangs and loses M.
    Without a lane it closes the whole road; with one it is a half door on X, the other half a way around."""
    if len(args) < 1:
        level.fail(line, "door AT over N lose M [lane X]")
    piece = level.piece(line)
    at = distance(level, line, args[0], piece)
    opts = options(level, line, args[1:], {"over", "lose", "lane"})
    if "over" not in opts:
        level.fail(line, "door: 'over N' is missing")
    over = integer(level, line, opts["over"], "over", 0, 10000)
    lose = integer(level, line, opts.get("lose", "2"), "lose", 0, 10000)
    x = 0
    template = "Door"
    if "lane" in opts:
        x = number(level, line, opts["lane"], "lane", -(ROUTE_WIDTH - HALF_DOOR_WIDTH) / 2, (ROUTE_WIDTH - HALF_DOOR_WIDTH) / 2)
        template = "DoorHalf"
    n = level.count("door")
    door = instance(template, f"Door{n}", piece.world(at, x), [{"type": "Door", "TargetIQ": over, "IQDecrease": lose}])
    # The sign is content, written as the door is authored: "IQ >" and the target.
    door["children"] = [{"name": "Sign", "children": [
        {"name": "Label", "components": [{"type": "TextLabel3D", "text": str(over)}]}]}]
    level.objects.append(door)


def v_saw(level, line, args):
    """saw AT LANE [slide FROM trigger DIST speed S]: a saw over a lane, or one that slides in."""
    if len(args) < 2:
        level.fail(line, "saw AT LANE [slide FROM trigger DIST speed S]")
    piece = level.piece(line)
    at = distance(level, line, args[0], piece)
    x = number(level, line, args[1], "lane", -3, 3)
    opts = options(level, line, args[2:], {"slide", "trigger", "speed"})
    n = level.count("saw")
    name = f"Saw{n}"
    if "slide" not in opts:
        level.objects.append(instance("Saw", name, piece.world(at, x)))
        return
    x_from = number(level, line, opts["slide"], "slide", -6, 6)
    ahead = number(level, line, opts.get("trigger", "14"), "trigger", 2, 60)
    speed = number(level, line, opts.get("speed", "3"), "speed", 0.1, 30)
    rail = f"SawRail{n}"
    y, z = piece.world(at, 0)[1], piece.world(at, 0)[2]
    level.objects.append(node(rail, components=[
        {"type": "SplineComputer", "Points": [[round(x_from, 4), y, z], [round((x_from + x) / 2, 4), y, z], [round(x, 4), y, z]]}]))
    saw = instance("Saw", name, (x_from, y, z), [
        {"type": "SplineFollower", "Spline": f"{rail}:SplineComputer", "FollowSpeed": 0, "FaceForward": False}])
    level.objects.append(saw)
    level.objects.append(node(f"SawTrigger{n}", piece.world(max(at - ahead, 0), 0), [
        {"type": "BoxCollider", "Center": [0, 1.5, 0], "Size": [ROUTE_WIDTH + 1, 3, 0.5], "IsTrigger": True},
        {"type": "SplineFollowerTrigger", "SplineFollower": f"{name}:SplineFollower", "Speed": speed}]))


def v_gate(level, line, args):
    """gate AT OP panels 2|3 first A..B second C..D below N above M"""
    if len(args) < 2:
        level.fail(line, "gate AT OP [panels 2|3] [first A..B] [second C..D] [below N] [above M]")
    piece = level.piece(line)
    at = distance(level, line, args[0], piece)
    if args[1] not in GATES:
        level.fail(line, f"gate: unknown operation \"{args[1]}\" (operations: {', '.join(GATES)})")
    opts = options(level, line, args[2:], {"panels", "first", "second", "below", "above"})
    panels = integer(level, line, opts.get("panels", "3"), "panels", 2, 3)

    def bounds(key, default):
        text = opts.get(key, default)
        if ".." not in text:
            level.fail(line, f"{key}: expected A..B, got \"{text}\"")
        a, b = text.split("..", 1)
        lo, hi = integer(level, line, a, key, -1000, 1000), integer(level, line, b, key, -1000, 1000)
        if hi < lo:
            level.fail(line, f"{key}: {text} runs backwards")
        return lo, hi + 1  # inclusive in the description, exclusive in the gate

    first, second = bounds("first", "1..8"), bounds("second", "1..8")
    below = integer(level, line, opts.get("below", "4"), "below", 2, 1000)
    above = integer(level, line, opts.get("above", "4"), "above", 2, 1000)
    n = level.count("gate")
    level.objects.append(instance("MathGate" if panels == 3 else "MathGate_Two", f"MathGate{n}", piece.world(at, 0), [{
        "type": "MathObstacle", "CurrentMathType": GATES[args[1]],
        "MinNumberFirstNumber": first[0], "MaxNumberFirstNumber": first[1],
        "MinNumberSecondNumber": second[0], "MaxNumberSecondNumber": second[1],
        "AnswerDifferenceMin": below, "AnswerDifferenceMax": above}]))


def v_hat(level, line, args):
    """hat crown|top AT LANE"""
    if len(args) != 3 or args[0] not in HATS:
        level.fail(line, f"hat {'|'.join(HATS)} AT LANE")
    piece = level.piece(line)
    at, x = distance(level, line, args[1], piece), lane(level, line, args[2])
    n = level.count("hat")
    level.objects.append(instance("HatSpot", f"HatSpot{n}", piece.world(at, x)))
    level.objects.append(instance(HATS[args[0]], f"Hat{n}", piece.world(at, x, 1.25)))


def v_stand(level, line, args):
    """stand AT LANE: where a hat flies back to after a cut."""
    if len(args) != 2:
        level.fail(line, "stand AT LANE")
    if level.stand:
        level.fail(line, "one hat stand per level")
    piece = level.piece(line)
    level.stand = True
    level.objects.append(instance("HatStand", "HatStand", piece.world(distance(level, line, args[0], piece),
                                                                     lane(level, line, args[1]))))


def v_jump(level, line, args):
    """jump gap G rise R: a jump pad at the end of this piece onto the next one."""
    piece = level.piece(line)
    opts = options(level, line, args, {"gap", "rise"})
    gap = number(level, line, opts.get("gap", "2"), "gap", 0, 20)
    rise = number(level, line, opts.get("rise", "3"), "rise", -6, 6)
    if piece.jump:
        level.fail(line, "this route piece already ends in a jump")
    piece.jump = (gap, rise)


VERBS = {"title": v_title, "look": v_look, "hint": v_hint, "route": v_route, "brain": v_brain, "row": v_row,
         "slalom": v_slalom, "door": v_door, "saw": v_saw, "gate": v_gate, "hat": v_hat, "stand": v_stand,
         "jump": v_jump}


# ---- scene building -------------------------------------------------------------------------

def route_object(level, piece, look):
    floor, base = look["roads"][(piece.index - 1) % 2]
    length = piece.length
    mid = length / 2
    rail = look["rail"]
    children = [
        node("Floor", (0, -0.25, mid), [{"type": "BoxCollider", "Size": [5.0, 0.5, length]},
                                       mesh("box", size=[5.0, 0.5, length]),
                                       renderer({"material": "Road", "color": floor})], layer=8),
        node("Base", (0, -2.3 - (piece.start[0] / 2), mid),
             [mesh("box", size=[5.6, 3.6 + piece.start[0], length - 0.4]), renderer({"color": base})]),
    ]
    for side, x in (("Left", -2.65), ("Right", 2.65)):
        children.append(node(f"Rail{side}", (x, 0.22, mid), [mesh("roundedBox", size=[0.3, 0.45, length], radius=0.12),
                                                            renderer({"material": "White"})]))
        children.append(node(f"Rail{side}Top", (x, 0.47, mid), [mesh("box", size=[0.12, 0.08, length]),
                                                               renderer({"material": rail})]))
    for side, x in (("Left", -2.0), ("Right", 2.0)):
        children.append(node(f"Edge{side}", (x, 0.01, mid), [mesh("box", size=[0.1, 0.02, length]),
                                                            renderer({"material": "White"})]))
    for i, z in enumerate(range(3, int(length) - 1, 4)):
        children.append(node(f"Dash{i}", (0, 0.01, float(z)), [mesh("box", size=[0.16, 0.02, 1.4]),
                                                              renderer({"material": "White"})]))
    name = f"Route{piece.index}"
    return node(name, (0, piece.start[0], piece.start[1]), [
        {"type": "SplineComputer", "Points": [[0, 0, 0], [0, 0, mid], [0, 0, length]]},
        {"type": "RouteDescription", "Width": ROUTE_WIDTH, "Spline": f"{name}:SplineComputer"}], children)


def jump_object(piece, n):
    gap, rise = piece.jump
    at = piece.length - JUMP_RUNWAY
    return node(f"JumpPad{n}", piece.world(at, 0), [
        {"type": "BoxCollider", "Center": [0, 0.6, 0], "Size": [5.0, 1.2, 1.0], "IsTrigger": True},
        {"type": "Jumper", "Finish": f"JumpPad{n}/Landing"}], [
        node("Landing", (0, rise, JUMP_RUNWAY + gap + LANDING_INSET)),
        node("Plate", (0, 0.2, 0), [mesh("roundedBox", size=[3.8, 0.22, 2.2], radius=0.1),
                                    renderer({"material": "Yellow", "emission": "#4A3A00"})], rotation=[-10, 0, 0]),
        node("ArrowLeft", (-0.6, 0.36, 0.1), [mesh("box", size=[0.5, 0.06, 1.0]), renderer({"material": "Orange"})],
             rotation=[-10, 35, 0]),
        node("ArrowRight", (0.6, 0.36, 0.1), [mesh("box", size=[0.5, 0.06, 1.0]), renderer({"material": "Orange"})],
             rotation=[-10, -35, 0]),
    ])


def drag_hint():
    """A pointing hand with a 'DRAG' caption that swings in front of the runner until it steers."""
    skin = {"color": "#FFE2CC", "shading": "unlit"}
    return node("DragHint", (0, 0.3, 6), [{"type": "DragHint"}], [
        node("Palm", (0, 1.2, 0), [mesh("sphere", radius=0.32, segments=16, rings=10), renderer(skin)],
             scale=[1.0, 1.15, 0.6]),
        node("Finger", (0, 0.62, 0), [mesh("capsule", radius=0.1, height=0.62, segments=12, rings=4), renderer(skin)]),
        node("Thumb", (-0.3, 1.05, 0), [mesh("capsule", radius=0.09, height=0.36, segments=12, rings=4), renderer(skin)],
             rotation=[0, 0, 50]),
        node("Ring", (0, 0.03, 0), [mesh("cylinder", radius=0.42, height=0.02, segments=24),
                                    renderer({"color": [1, 1, 1, 0.6], "shading": "unlit", "blend": "transparent"})]),
        node("Caption", (0, 1.95, 0), [{"type": "TextLabel3D", "text": "DRAG", "fontSize": 0.5, "color": "#FFFFFF",
                                        "faceCamera": True, "bold": True, "shadowColor": [0, 0, 0, 0.4]}]),
    ])


def tree(name, position, scale, look):
    return node(name, position, children=[
        node("Trunk", (0, 1.1, 0), [mesh("cylinder", radius=0.22, height=2.2), renderer("Wood")]),
        node("Crown", (0, 2.8, 0), [mesh("sphere", radius=1.2, segments=20, rings=12),
                                    renderer({"material": "Pink", "color": look["crowns"][0]})]),
        node("CrownTop", (0.6, 3.5, 0.2), [mesh("sphere", radius=0.8, segments=16, rings=10),
                                           renderer({"material": "Pink", "color": look["crowns"][1]})]),
    ], scale=[scale, scale, scale])


def under_stage(x, z, radius, end):
    """Whether an island's disc at (x, z) would reach into the final stage's base."""
    (dx, dz), (ax, az) = STAGE_BASE
    cz = end - FINISH_BEFORE_END + STAGE_AFTER_FINISH + dz
    return ((x - dx) / (ax + radius)) ** 2 + ((z - cz) / (az + radius)) ** 2 < 1


def islands(level, look, end):
    out = []
    i = 0
    z = 16.0
    while z < end + 20:
        side = -1 if i % 2 == 0 else 1
        radius = 5 + (i * 7 % 3) * 0.5
        x = side * (14 + (i * 3) % 4)
        if not under_stage(x, z, radius + 0.4, end):
            trees = [tree(f"Tree{t}", ((t - 1) * 1.6, 0.6, ((t * 5) % 3 - 1) * 1.5), 0.8 + ((i + t) % 3) * 0.2, look)
                     for t in range(2 + i % 2)]
            out.append(node(f"Island{i}", (x, -3.9, z), children=[
                node("Ground", (0, 0, 0), [mesh("cylinder", radius=radius, height=1.2, segments=32),
                                           renderer({"material": "Grass", "color": look["grass"]})]),
                node("Sand", (0, -0.5, 0), [mesh("cylinder", radius=radius + 0.4, height=0.6, segments=32),
                                            renderer({"color": look["sand"]})]),
            ] + trees))
        i += 1
        z += 32 + (i * 11) % 9
    for c in range(max(2, int(end // 120) + 1)):
        side = -1 if c % 2 == 0 else 1
        out.append(node(f"Cloud{c}", (side * (26 + (c * 7) % 9), 22 + (c * 5) % 6, 60 + c * 110), children=[
            node(f"Puff{p}", off, [mesh("sphere", radius=r), renderer({"material": "White", "shading": "unlit",
                                                                        "color": "#FFFFFF"})])
            for p, (off, r) in enumerate((((0, 0, 0), 2.0), ((2.2, -0.3, 0), 1.5), ((-2.1, -0.4, 0.3), 1.4)))],
            scale=[1.6, 1.6, 1.6]))
    return out


def build(level):
    look = LOOKS[level.look]
    last = level.pieces[-1]
    end_z = last.start[1] + last.length
    finish_z = end_z - FINISH_BEFORE_END
    stage = (0, last.start[0], finish_z + STAGE_AFTER_FINISH)
    objects = [
        node("Environment", components=[{"type": "Environment", "skyTop": look["skyTop"],
                                          "skyHorizon": look["skyHorizon"], "skyBottom": look["skyBottom"],
                                          "ambientSky": "#7C869C", "ambientGround": "#4D4A46", "fog": True,
                                          "fogStart": 75, "fogEnd": 260, "lightRotation": [50, -30, 0],
                                          "lightColor": "#FFF4E0", "lightIntensity": 0.7}]),
        node("Sun", components=[{"type": "Light", "color": "#FFF3DC", "intensity": 0.72}], rotation=[50, -28, 0]),
        node("Main Camera", (0, 7, -6), [
            {"type": "Camera", "fieldOfView": 58, "nearClipPlane": 0.3, "farClipPlane": 400},
            {"type": "CameraBrain", "BlendTime": 0.8, "DefaultFieldOfView": 58}], rotation=[28, 0, 0]),
        node("RunCamera", (0, 7, -6), [{
            "type": "VirtualCamera", "FollowOffset": [0, 10.0, -6.5], "Space": "TargetHeading",
            "Damping": [0.25, 0.35, 0.2], "LookAtOffset": [0, 1.2, 8.0], "LookAtDamping": 0.2,
            "FieldOfView": 58, "Priority": 10},
            {"type": "HeadCamera", "FollowOffset": [0, 10.0, -6.5], "LookAtOffset": [0, 1.2, 8.0]},
            {"type": "HitShake"}],
            rotation=[28, 0, 0]),
        node("EventSystem", components=[{"type": "EventSystem"}]),
        node("Level", components=[
            dict({"type": "SceneData", "VirtualCamera": "RunCamera:VirtualCamera", "Camera": "Main Camera:Camera",
                  "SpawnPosition": "SpawnPosition", "FinalStage": "FinalStage:FinalStage"},
                 **({"HatPositions": ["HatStand/Top:HatPosition"]} if level.stand else {})),
            {"type": "Game", "SceneData": "Level:SceneData"}]),
        node("SpawnPosition", (0, 0, 3)),
        node("Sea", (0, -4.2, end_z / 2 + 40), [mesh("plane", size=[460, end_z + 320], rings=4),
                                                renderer({"material": "Water", "color": look["sea"]})]),
    ]
    if level.hint:
        objects.append(drag_hint())
    jumps = 0
    for piece in level.pieces:
        objects.append(route_object(level, piece, look))
        if piece.jump:
            jumps += 1
            objects.append(jump_object(piece, jumps))
    objects.extend(level.objects)
    objects.append(instance("FinalStage", "FinalStage", stage))
    objects.extend(islands(level, look, end_z))
    return {"objects": objects}


def header(level):
    lines = [f"// {level.name}: generated by tools/levels/levelgen.py from content/levels/{level.path.name};",
             "// edit the description and run the generator, not this file."]
    if level.title:
        lines.append(f"// {level.title}")
    return "\n".join(lines) + "\n"


def render(level):
    scene = build(level)
    body = ",\n".join("    " + json.dumps(o, separators=(",", ":")) for o in scene["objects"])
    return header(level) + "{\n  \"objects\": [\n" + body + "\n  ]\n}\n"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only compare, write nothing")
    parser.add_argument("--levels", type=pathlib.Path, default=LEVELS)
    parser.add_argument("--scenes", type=pathlib.Path, default=SCENES)
    args = parser.parse_args(argv)
    try:
        levels = [parse(p) for p in sorted(args.levels.glob("*.level"))]
        outputs = {lv.name: render(lv) for lv in levels}
    except LevelError as error:
        print(error, file=sys.stderr)
        return 2
    stale = []
    for name, text in outputs.items():
        target = args.scenes / f"{name}.json"
        if args.check:
            if not target.exists() or target.read_text() != text:
                stale.append(str(target.relative_to(ROOT)))
        else:
            target.write_text(text)
    if stale:
        print("out of date (run python3 tools/levels/levelgen.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    if not args.check:
        print(f"wrote {len(outputs)} scenes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
