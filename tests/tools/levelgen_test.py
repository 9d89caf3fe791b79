"""The level generator: what a description expands to, and how a bad one is refused."""
import importlib.util
import json
import pathlib
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
spec = importlib.util.spec_from_file_location("levelgen", ROOT / "tools/levels/levelgen.py")
levelgen = importlib.util.module_from_spec(spec)
spec.loader.exec_module(levelgen)


def expand(text):
    with tempfile.TemporaryDirectory() as tmp:
        path = pathlib.Path(tmp) / "Test.level"
        path.write_text(text)
        levelgen.ROOT = pathlib.Path(tmp)
        try:
            return levelgen.build(levelgen.parse(path))
        finally:
            levelgen.ROOT = ROOT


def named(scene, name):
    return next(o for o in scene["objects"] if o.get("name") == name)


class Expansion(unittest.TestCase):
    def test_things_stand_at_their_distance_and_lane_on_their_route_piece(self):
        scene = expand("route 100\nbrain +5 40 -1.4\njump gap 2 rise 3\nroute 50\nsaw 10 1.2\n")
        self.assertEqual(named(scene, "Brain5_1")["transform"]["position"], [-1.4, 0.0, 40.0])
        # The second piece starts after the first and its gap, raised by the rise.
        self.assertEqual(named(scene, "Route2")["transform"]["position"], [0, 3.0, 102.0])
        self.assertEqual(named(scene, "Saw1")["transform"]["position"], [1.2, 3.0, 112.0])
        pad = named(scene, "JumpPad1")
        self.assertEqual(pad["transform"]["position"], [0, 0.0, 100 - levelgen.JUMP_RUNWAY])
        landing = pad["children"][0]["transform"]["position"]
        self.assertAlmostEqual(pad["transform"]["position"][2] + landing[2], 102 + levelgen.LANDING_INSET)
        stage = named(scene, "FinalStage")["transform"]["position"]
        self.assertEqual(stage[1], 3.0)

    def test_a_door_carries_its_target_and_the_sign_that_shows_it(self):
        door = named(expand("route 60\ndoor 30 over 12 lose 4\n"), "Door1")
        self.assertEqual(door["components"], [{"type": "Door", "TargetIQ": 12, "IQDecrease": 4}])
        label = door["children"][0]["children"][0]
        self.assertEqual((door["children"][0]["name"], label["name"]), ("Sign", "Label"))
        self.assertEqual(label["components"][0]["text"], "12")

    def test_a_door_on_a_lane_is_a_half_door_there_and_leaves_the_other_half_open(self):
        scene = expand("route 60\ndoor 30 over 12 lose 4 lane -1\ndoor 40 over 3\n")
        half, whole = named(scene, "Door1"), named(scene, "Door2")
        self.assertEqual((half["instance"], half["transform"]["position"]), ("DoorHalf", [-1.0, 0.0, 30.0]))
        self.assertEqual((whole["instance"], whole["transform"]["position"]), ("Door", [0, 0.0, 40.0]))

    def test_rows_and_slaloms_place_one_brain_per_step(self):
        scene = expand("route 60\nrow +1 10..20 every 5 lane -1 to 1\nslalom +2 30..36 every 3 lanes -1.5 1.5\n")
        rows = [o["transform"]["position"] for o in scene["objects"] if o.get("instance") == "CollectableBrain1"]
        self.assertEqual(rows, [[-1.0, 0.0, 10.0], [0.0, 0.0, 15.0], [1.0, 0.0, 20.0]])
        lanes = [o["transform"]["position"][0] for o in scene["objects"] if o.get("instance") == "CollectableBrain2"]
        self.assertEqual(lanes, [-1.5, 1.5, -1.5])

    def test_a_sliding_saw_rides_a_rail_set_moving_by_a_trigger_ahead_of_it(self):
        scene = expand("route 80\nsaw 50 1.0 slide 4.0 trigger 12 speed 3\n")
        rail = named(scene, "SawRail1")["components"][0]["Points"]
        self.assertEqual((rail[0][0], rail[-1][0]), (4.0, 1.0))
        trigger = named(scene, "SawTrigger1")
        self.assertEqual(trigger["transform"]["position"][2], 38.0)
        self.assertEqual(trigger["components"][1]["SplineFollower"], "Saw1:SplineFollower")
        self.assertEqual(trigger["components"][1]["Speed"], 3.0)

    def test_gates_take_inclusive_operand_bounds_and_pick_their_panel_count(self):
        gate = named(expand("route 60\ngate 30 div panels 2 first 8..16 second 2..4\n"), "MathGate1")
        self.assertEqual(gate["instance"], "MathGate_Two")
        fields = gate["components"][0]
        self.assertEqual((fields["CurrentMathType"], fields["MinNumberFirstNumber"], fields["MaxNumberFirstNumber"]),
                         ("Division", 8, 17))


class Refusals(unittest.TestCase):
    CASES = [
        ("route 60\nbrain +4 10 0\n", "line 2: no collectable worth +4"),
        ("route 60\nbrain +1 70 0\n", "line 2: distance: 70 is out of range"),
        ("route 60\nbrain +1 10 3\n", "line 2: lane: 3 is out of range"),
        ("brain +1 10 0\n", "line 1: place things after a 'route' line"),
        ("route 60\ndoor 30 lose 2\n", "line 2: door: 'over N' is missing"),
        ("route 60\ndoor 30 over 5 lane 1.5\n", "line 2: lane: 1.5 is out of range [-1.0, 1.0]"),
        ("route 60\ngate 30 pow\n", "line 2: gate: unknown operation \"pow\""),
        ("route 60\nroute 60\n", "line 2: a new route piece must follow a 'jump'"),
        ("route 60\njump\n", "the last route piece cannot end in a jump"),
        ("route 60\nfly 3\n", "line 2: unknown word \"fly\""),
        ("route 60\nrow +1 20..10\n", "line 2: span 20..10 runs backwards"),
        ("route sixty\n", "line 1: length: expected a number, got \"sixty\""),
        ("route 60\nbrain +1 55 0\n", "line 2: Brain1_1 stands at 55 on the last road, past its finish line at 48"),
    ]

    def test_each_bad_description_names_the_file_the_line_and_the_value(self):
        for text, message in self.CASES:
            with self.subTest(text=text):
                with self.assertRaises(levelgen.LevelError) as raised:
                    expand(text)
                self.assertIn("Test.level", str(raised.exception))
                self.assertIn(message, str(raised.exception))


class Check(unittest.TestCase):
    def test_check_reports_a_scene_that_differs_from_its_description(self):
        with tempfile.TemporaryDirectory() as tmp:
            levels, scenes = pathlib.Path(tmp) / "levels", pathlib.Path(tmp) / "scenes"
            levels.mkdir()
            scenes.mkdir()
            (levels / "LevelX.level").write_text("route 60\nbrain +1 10 0\n")
            levelgen.ROOT = pathlib.Path(tmp)
            try:
                args = ["--levels", str(levels), "--scenes", str(scenes)]
                self.assertEqual(levelgen.main(args), 0)
                self.assertEqual(levelgen.main(args + ["--check"]), 0)
                json.loads("".join(l for l in (scenes / "LevelX.json").read_text().splitlines(True)
                                   if not l.startswith("//")))
                (levels / "LevelX.level").write_text("route 60\nbrain +2 10 0\n")
                self.assertEqual(levelgen.main(args + ["--check"]), 1)
            finally:
                levelgen.ROOT = ROOT


if __name__ == "__main__":
    sys.exit(unittest.main())
