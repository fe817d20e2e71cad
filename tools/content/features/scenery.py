"""Scenery of world 1 that moves: a windmill and a wall fan, a spinning wind gauge, a slowly
turning globe, billboards that keep facing the camera, and cars lapping a block behind the
level, each showing a car variant remembered per level.

Writes materials/scenery.json and templates/AnimatedCar.json, Windmill.json, WallFan.json,
WindGauge.json, Globe.json, BillboardCoin.json and
BillboardRocket.json, and places them in world 1's map (or at the
scene root when the scene script has no such map). None of them has a collider: they are
background, out of the rockets' way.

Left-handed world, +Z away from the level camera: a face meant for the camera faces -Z.
"""

import sys

from ui_kit import comp, mesh, obj, white, write_json

MAP = "World1Map"

# The lap of content/anims/BlockLoop.json: 24 x 24 from its parent's origin, heading +Z first.
LAP = 24.0
LAP_ORIGIN = (-6, 0, 40)        # behind the stage blocks, clear of the main road, in the play view
CAR_VARIANTS = ["Red", "Blue", "Taxi", "Van"]


def materials():
    write_json("materials/scenery.json", {
        "SceneryPole": {"color": "#D9D4C7"},
        "SceneryMillWall": {"color": "#F6EBDD"},
        "SceneryMillRoof": {"color": "#C8553D"},
        "ScenerySail": {"color": "#FFFFFF"},
        "SceneryHub": {"color": "#3B3F4C"},
        "SceneryFanCase": {"color": "#9AA3AE"},
        "SceneryFanBlade": {"color": "#EDF1F5"},
        "SceneryCup": {"color": "#FF7F6A"},
        "SceneryBoard": {"color": "#1B1B2F"},
        "SceneryBoardFace": {"color": "#FFD23F"},
        "SceneryGlobe": {"color": "#47A8FF"},
        "SceneryLand": {"color": "#7EDDB4"},
        "SceneryLapRoad": {"color": "#6A7590"},
        "SceneryCarRed": {"color": "#E8483F"},
        "SceneryCarBlue": {"color": "#3C7FE0"},
        "SceneryCarTaxi": {"color": "#F6C431"},
        "SceneryCarVan": {"color": "#F4F1E6"},
        "SceneryCarGlass": {"color": "#A9D8F0", "emission": 0.1},
        "SceneryCarTyre": {"color": "#24262E"},
    })


def part(name, kind, material, pos, scale, rot=None, shadows=True, look="building"):
    # Scenery is part of the city, so it takes the capture looks; cars (look None) keep their paint.
    comps = [mesh(kind, material, shadows=shadows)]
    if look:
        comps.append(white(look))
    return obj(name, pos=pos, rot=rot, scale=scale, comps=comps)


# ------------------------------------------------------------------ spinning things

def windmill():
    # The sails turn about the axis that points at the camera: the Sails object's local up.
    sails = [obj("Sail%d" % i, rot=(0, i * 90, 0), children=[
        part("Cloth", "box", "ScenerySail", (2.6, 0, 0), (4.6, 0.12, 1.1))]) for i in range(4)]
    return obj("Windmill", children=[
        part("Tower", "cylinder", "SceneryMillWall", (0, 5, 0), (4, 5, 4)),
        part("Cap", "cone", "SceneryMillRoof", (0, 11.2, 0), (4.8, 2.4, 4.8)),
        part("Hub", "sphere", "SceneryHub", (0, 10, -2.3), (0.9, 0.9, 0.9)),
        obj("Sails", pos=(0, 10, -2.5), rot=(90, 0, 0),
            comps=[comp("BladeSpin", CustomSpeed=True, SpeedCustomMode=70)], children=sails),
    ])


def wall_fan():
    # A vent fan in the wall of a plant room. Its blades turn about their local right axis; the
    # yaw of 90 degrees turns that axis (and local +X, the front) towards the camera.
    return obj("WallFan", rot=(0, 90, 0), children=[
        part("PlantRoom", "box", "SceneryMillWall", (-1.6, 0, 0), (2.8, 4.4, 4.6)),
        part("Case", "box", "SceneryFanCase", (-0.05, 0, 0), (0.5, 2.8, 2.8)),
        obj("Blades", pos=(0.3, 0, 0), comps=[comp("BladeSpin", Other=True, SpinSpeed=500)],
            children=[obj("Arm%d" % i, rot=(i * 120, 0, 0), children=[
                part("Blade", "box", "SceneryFanBlade", (0, 0.6, 0), (0.1, 1.05, 0.4))]) for i in range(3)]
            + [part("Hub", "sphere", "SceneryHub", (0, 0, 0), (0.4, 0.4, 0.4))]),
    ])


def wind_gauge():
    cups = [obj("Arm%d" % i, rot=(0, i * 120, 0), children=[
        part("Rod", "box", "SceneryPole", (0.7, 0, 0), (1.4, 0.08, 0.08)),
        part("Cup", "sphere", "SceneryCup", (1.4, 0, 0), (0.45, 0.45, 0.45))]) for i in range(3)]
    return obj("WindGauge", children=[
        part("Mast", "cylinder", "SceneryPole", (0, 3, 0), (0.25, 3, 0.25)),
        obj("Cups", pos=(0, 6.2, 0), comps=[comp("BladeSpin", SpinSpeed=240)], children=cups),
    ])


def globe():
    return obj("Globe", children=[
        part("Plinth", "cylinder", "SceneryPole", (0, 0.6, 0), (3.2, 0.6, 3.2)),
        obj("Ball", pos=(0, 4.2, 0), comps=[comp("RotateWorld", spinSpeed=18)], children=[
            part("Sea", "sphere", "SceneryGlobe", (0, 0, 0), (5, 5, 5)),
            part("LandA", "box", "SceneryLand", (0, 0.8, -2.2), (1.8, 1.4, 0.8), rot=(20, 0, 0)),
            part("LandB", "box", "SceneryLand", (2.1, -0.6, 0.6), (0.8, 1.6, 1.4), rot=(0, 0, 15)),
            part("LandC", "box", "SceneryLand", (-1.5, 1.2, 1.6), (1.4, 0.8, 1.2), rot=(10, 40, 0)),
        ]),
    ])


def billboard(name, face_sprite):
    # The board turns on its pole to face the camera; its picture sits on the camera side.
    return obj(name, children=[
        part("Pole", "cylinder", "SceneryPole", (0, 3, 0), (0.35, 3, 0.35)),
        obj("Board", pos=(0, 7.5, 0), comps=[comp("FaceCamera")], children=[
            part("Frame", "box", "SceneryBoard", (0, 0, 0), (6.4, 3.4, 0.25)),
            part("Face", "box", "SceneryBoardFace", (0, 0, 0.14), (6.0, 3.0, 0.05)),
            obj("Picture", pos=(0, 0, 0.2), comps=[comp("SpriteRenderer", sprite=face_sprite,
                                                        size=[2.6, 2.6], billboard=False),
                                                   white("sprite")]),
        ]),
    ])


# ------------------------------------------------------------------ lapping cars

def car_part(*args, **kw):
    return part(*args, look=None, **kw)


def car_variant(name, paint, active):
    # Nose along local +Z, the way the lap starts out.
    kids = [
        car_part("Body", "box", paint, (0, 0.75, 0), (1.9, 0.8, 4.2)),
        car_part("Cabin", "box", paint, (0, 1.45, -0.2), (1.7, 0.65, 2.2)),
        car_part("Windscreen", "box", "SceneryCarGlass", (0, 1.45, 0.92), (1.55, 0.5, 0.05)),
    ]
    if name == "Taxi":
        kids.append(car_part("Sign", "box", "SceneryCarVan", (0, 1.9, -0.2), (0.8, 0.25, 0.4)))
    if name == "Van":
        kids[1] = car_part("Cabin", "box", paint, (0, 1.6, -0.4), (1.85, 1.0, 3.2))
    for i, (x, z) in enumerate([(-0.9, -1.35), (0.9, -1.35), (-0.9, 1.35), (0.9, 1.35)]):
        kids.append(car_part("Wheel%d" % i, "cylinder", "SceneryCarTyre", (x, 0.38, z), (0.76, 0.12, 0.76),
                             rot=(0, 0, 90)))
    return obj(name, active=active, children=kids)


def animated_car_template():
    # Every variant is authored the way a first one is: the first shown, the others hidden.
    return obj("AnimatedCar", comps=[
        comp("Animator", controller="BlockLoop"),
        comp("StartAnim", StartFrameTime=0, WhichCar=CAR_VARIANTS),
    ], children=[car_variant(n, "SceneryCar" + n, i == 0) for i, n in enumerate(CAR_VARIANTS)])


def car_lap():
    w = 5.0
    h = LAP / 2
    roads = [
        part("West", "box", "SceneryLapRoad", (0, 0.03, h), (w, 0.04, LAP + w), shadows=False, look="road"),
        part("East", "box", "SceneryLapRoad", (LAP, 0.03, h), (w, 0.04, LAP + w), shadows=False, look="road"),
        part("North", "box", "SceneryLapRoad", (h, 0.031, LAP), (LAP + w, 0.04, w), shadows=False, look="road"),
        part("South", "box", "SceneryLapRoad", (h, 0.031, 0), (LAP + w, 0.04, w), shadows=False, look="road"),
    ]
    # Three cars a third of a lap apart; each name keeps its own remembered variant.
    cars = [obj("AnimatedCar%d" % i, template="AnimatedCar",
                comps=[comp("StartAnim", StartFrameTime=round(i / 3.0, 3))]) for i in range(3)]
    return obj("CarLap", pos=LAP_ORIGIN, children=roads + cars)


# ------------------------------------------------------------------ placing

def scenery_objects():
    return [
        obj("SceneryWindmill", template="Windmill", pos=(-26, 0, 46)),
        obj("SceneryWallFan", template="WallFan", pos=(25, 2.2, 50)),
        obj("SceneryWindGauge", template="WindGauge", pos=(-22, 0, 30)),
        obj("SceneryGlobe", template="Globe", pos=(26, 0, 60)),
        obj("SceneryBillboardCoin", template="BillboardCoin", pos=(-20, 0, 6)),
        obj("SceneryBillboardRocket", template="BillboardRocket", pos=(24, 0, 22)),
        car_lap(),
    ]


def _place(objs):
    for o in objs:
        if o.get("name") == MAP:
            o.setdefault("children", []).append(obj("MovingScenery", children=scenery_objects()))
            return True
    return False


def _put_into_world1_map(parts):
    # World 1's map comes from the scene script; the scenery rides along inside it, so it shows
    # exactly when that map does.
    for name in ("__main__", "make_main_mode"):
        m = sys.modules.get(name)
        if m is None or not hasattr(m, "world") or not hasattr(m, "main_mode"):
            continue
        if getattr(m.world, "_moving_scenery", False):
            continue
        inner = m.world

        def world(inner=inner):
            objs = inner()
            if not _place(objs) and not _place(parts["world"]):
                objs.append(obj("MovingScenery", children=scenery_objects()))
            return objs
        world._moving_scenery = True
        m.world = world


def templates():
    write_json("templates/AnimatedCar.json", animated_car_template())
    write_json("templates/Windmill.json", windmill())
    write_json("templates/WallFan.json", wall_fan())
    write_json("templates/WindGauge.json", wind_gauge())
    write_json("templates/Globe.json", globe())
    write_json("templates/BillboardCoin.json", billboard("BillboardCoin", "IconCoin"))
    write_json("templates/BillboardRocket.json", billboard("BillboardRocket", "IconRocket"))


def extend(parts):
    materials()
    templates()
    _put_into_world1_map(parts)
