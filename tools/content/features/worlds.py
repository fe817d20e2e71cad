"""The cities of worlds 2 to 8: each its own map, building paints, landmark, object of the world
to come and unlock picture. World 1's suburbs come from the scene script itself.

Writes materials/worlds.json, templates/<City>Floor<Paint>.json (breakable floors in the city's
paints), templates/<City>Landmark.json (the landmark that breaks), sprites/world_pictures.json
with the pictures under sprites/pictures/, and adds World2Map ... World8Map and NextWorld1 ...
NextWorld8 to the main scene. Levels name these templates; they are hand-edited files under
content/levels/.

Units are world units; +Z runs away from the level camera. Maps hold no collider above the
ground, so the aim ray and the rockets meet only what a level places.
"""

import math
import os
import struct
import zlib

from ui_kit import CONTENT, comp, mesh, obj, white, write_json

from features import colours

# ------------------------------------------------------------------ the cities

# name, paints (name -> colour) of its floors, ground, road, surface (water, sand, snow), trim
CITIES = {
    1: dict(name="Suburbs", paints={}, picture="#8FD46A"),
    2: dict(name="Paris", paints={"Stone": "#EADBC0", "Slate": "#8FA3B8", "Gold": "#E3BE6A"},
            ground="#C4CAD3", road="#7C808C", surface="#5AAEE0", trim="#2F3A4F", leaves="#6FA35A",
            picture="#FF7F6A"),
    3: dict(name="Japan", paints={"Vermilion": "#E0533D", "Wood": "#8A5E45", "Paper": "#F4EFE6"},
            ground="#7FA86A", road="#B9B2A5", surface="#4C9BC9", trim="#2B2B33", leaves="#F4A6C8",
            picture="#FF5AA8"),
    4: dict(name="NewYork", paints={"Glass": "#6FA8DC", "Steel": "#A7B0BC", "Brick": "#C8693F"},
            ground="#6B707C", road="#3E424D", surface="#4A86B8", trim="#F6C431", leaves="#4E9A4A",
            picture="#47A8FF"),
    5: dict(name="London", paints={"Brick": "#B5493A", "Portland": "#E6E0D2", "Navy": "#3E4F7A"},
            ground="#A9B3A0", road="#5A5F6A", surface="#6E8FA8", trim="#C8302E", leaves="#4F8F48",
            picture="#A88BEB"),
    6: dict(name="Egypt", paints={"Sandstone": "#D9B77E", "Clay": "#C98B5A", "Limestone": "#F0E2C0"},
            ground="#EBCB86", road="#C9A867", surface="#3F9FC2", trim="#6B4A2B", leaves="#5E9C3A",
            picture="#FFC94D"),
    7: dict(name="Switzerland", paints={"Pine": "#A86B3C", "Plaster": "#F6F4EE", "Red": "#D2433C"},
            ground="#F2F6FA", road="#9FA7B3", surface="#BFE3F2", trim="#5A3A22", leaves="#2F6B45",
            picture="#7EDDB4"),
    8: dict(name="Airport", paints={"White": "#F2F4F7", "Orange": "#F08A2E", "Grey": "#9AA4B0"},
            ground="#7FBF6A", road="#6A6F78", surface="#F4F4F0", trim="#F6D32E", leaves="#3F8F45",
            picture="#3CC2C2"),
}


def city(w):
    return CITIES[w]["name"]


def floor_template(w, paint):
    return "%sFloor%s" % (city(w), paint)


def landmark_template(w):
    return "%sLandmark" % city(w)


# ------------------------------------------------------------------ materials

def materials():
    m = {}
    for w, c in CITIES.items():
        if w == 1:
            continue
        n = city(w)
        for paint, hex_ in c["paints"].items():
            m["Building%s%s" % (n, paint)] = {"color": hex_}
        m[n + "Ground"] = {"color": c["ground"]}
        m[n + "Road"] = {"color": c["road"]}
        m[n + "Surface"] = {"color": c["surface"], **({"emission": 0.05} if w != 8 else {})}
        m[n + "Trim"] = {"color": c["trim"]}
        m[n + "Leaves"] = {"color": c["leaves"]}
        m[n + "Landmark"] = {"color": LANDMARKS[w]["paint"]}
        m[n + "LandmarkTrim"] = {"color": LANDMARKS[w].get("trim", c["trim"])}
    # The squares the levels stand on, each city's own.
    m["ParisGravel"] = {"color": "#D6D9EE"}
    m["JapanPetals"] = {"color": "#F3D7DE"}
    m["LondonPaving"] = {"color": "#B98273"}
    m["WorldsTrunk"] = {"color": "#7A5238"}
    m["WorldsWhite"] = {"color": "#F7F7F2"}
    m["WorldsDark"] = {"color": "#2A2D36"}
    write_json("materials/worlds.json", m)


# ------------------------------------------------------------------ floors

def floors():
    for w, c in CITIES.items():
        for paint, hex_ in c["paints"].items():
            name = floor_template(w, paint)
            write_json("templates/%s.json" % name, colours.section_root(
                name, (6, 3, 6), "Building%s%s" % (city(w), paint), hex_, "BitBlockWall",
                colours.floor_points(), colours.floor_windows(), (0, 0, 0)))


# ------------------------------------------------------------------ landmarks
#
# Each landmark is boxes: (name, centre, size, trim?). The whole stands as one section that a
# rocket or a blast breaks into its pieces; trim boxes are painted in the darker trim colour.

def lattice_tower():
    shapes, y = [], 0.0
    for tier, (spread, pillar, plat, h) in enumerate([(3.0, 1.1, 7.6, 6), (1.8, 0.9, 4.6, 5), (1.0, 0.6, 2.6, 5)]):
        for k, (sx, sz) in enumerate([(-1, -1), (1, -1), (1, 1), (-1, 1)]):
            shapes.append(("Leg%d%d" % (tier, k), (sx * spread, y + h / 2, sz * spread), (pillar, h, pillar), False))
        shapes.append(("Deck%d" % tier, (0, y + h + 0.25, 0), (plat, 0.5, plat), True))
        y += h + 0.5
    shapes.append(("Spire", (0, y + 2.5, 0), (0.8, 5, 0.8), False))
    shapes.append(("Tip", (0, y + 5.75, 0), (0.3, 1.5, 0.3), True))
    return shapes


def pagoda():
    shapes, y = [], 0.0
    for tier, w in enumerate([5.2, 4.4, 3.6, 2.9, 2.2]):
        h = 2.4 if tier == 0 else 2.0
        shapes.append(("Storey%d" % tier, (0, y + h / 2, 0), (w, h, w), False))
        shapes.append(("Roof%d" % tier, (0, y + h + 0.25, 0), (w + 2.6, 0.5, w + 2.6), True))
        y += h + 0.5
    shapes.append(("Finial", (0, y + 2.0, 0), (0.4, 4.0, 0.4), True))
    return shapes


def skyscrapers():
    shapes = []
    for t, (x, z, w, h) in enumerate([(-2.6, 0, 4.6, 24), (2.8, 1.0, 4.0, 18), (0.2, -4.0, 3.2, 12)]):
        for s in range(int(h // 4)):
            shapes.append(("Tower%dStorey%d" % (t, s), (x, s * 4 + 2, z), (w, 4, w), s % 2 == 1))
    shapes.append(("Antenna", (-2.6, 26.5, 0), (0.4, 5, 0.4), True))
    return shapes


def clock_tower():
    shapes = [("Base", (0, 2.5, 0), (5, 5, 5), False)]
    for s in range(3):
        shapes.append(("Shaft%d" % s, (0, 5 + s * 4 + 2, 0), (4, 4, 4), False))
    shapes.append(("ClockRoom", (0, 19.5, 0), (5, 3, 5), True))
    for i, (x, z, sx, sz) in enumerate([(0, -2.55, 2.6, 0.1), (0, 2.55, 2.6, 0.1), (2.55, 0, 0.1, 2.6), (-2.55, 0, 0.1, 2.6)]):
        shapes.append(("Face%d" % i, (x, 19.5, z), (sx, 2.6, sz), False))
    shapes.append(("Belfry", (0, 22, 0), (4, 2, 4), False))
    for i, w in enumerate([3.2, 2.2, 1.2]):
        shapes.append(("Spire%d" % i, (0, 23.75 + i * 1.5, 0), (w, 1.5, w), True))
    shapes.append(("Tip", (0, 28.25, 0), (0.3, 1.5, 0.3), True))
    return shapes


def pyramids():
    shapes = []
    for p, (x, z, base, layers) in enumerate([(-1.5, 1.5, 11.0, 8), (6.6, -4.0, 5.0, 4)]):
        for i in range(layers):
            w = base * (1 - i / layers)
            shapes.append(("Pyramid%dLayer%d" % (p, i), (x, i * 1.4 + 0.7, z), (w, 1.4, w), i == layers - 1))
    return shapes


def chalets():
    shapes = []
    for c, (x, z, w, d, h) in enumerate([(-1.5, 0, 8, 6, 5), (5.8, -3.5, 5, 4, 3.5)]):
        shapes.append(("Chalet%dWalls" % c, (x, h / 2, z), (w, h, d), False))
        shapes.append(("Chalet%dBalcony" % c, (x, h * 0.55, z - d / 2 - 0.5), (w * 0.8, 0.3, 1.0), True))
        for i in range(4):
            rw = w + 1.4 - i * (w + 1.4) / 4.5
            shapes.append(("Chalet%dRoof%d" % (c, i), (x, h + 0.3 + i * 0.6, z), (rw, 0.6, d + 1.2), True))
    shapes.append(("Chimney", (-3.5, 8.0, 1.5), (0.9, 2.5, 0.9), False))
    return shapes


def control_tower_and_aircraft():
    shapes = [("TowerFoot", (-5, 1.5, 2), (4, 3, 4), False)]
    for s in range(3):
        shapes.append(("TowerShaft%d" % s, (-5, 3 + s * 4 + 2, 2), (2.4, 4, 2.4), False))
    shapes.append(("TowerCab", (-5, 16.5, 2), (5.2, 3, 5.2), True))
    shapes.append(("TowerRoof", (-5, 18.3, 2), (5.8, 0.6, 5.8), False))
    shapes.append(("Radar", (-5, 19.4, 2), (0.4, 1.6, 0.4), True))
    # The aircraft, nose towards +x, parked beside the tower.
    shapes += [
        ("Fuselage0", (1.5, 2.4, -1.0), (4.5, 2.4, 2.4), False),
        ("Fuselage1", (6.0, 2.4, -1.0), (4.5, 2.4, 2.4), False),
        ("Nose", (9.0, 2.3, -1.0), (1.6, 2.0, 2.0), True),
        ("WingLeft", (4.5, 2.0, -5.0), (3.2, 0.4, 5.6), False),
        ("WingRight", (4.5, 2.0, 3.0), (3.2, 0.4, 5.6), False),
        ("Fin", (0.2, 4.85, -1.0), (1.6, 2.4, 0.3), True),
        ("GearFront", (8.0, 0.6, -1.0), (0.4, 1.2, 0.4), True),
        ("GearBack", (4.5, 0.6, -1.0), (0.8, 1.2, 1.6), True),
    ]
    return shapes


LANDMARKS = {
    2: dict(shapes=lattice_tower, paint="#7B6A58", trim="#4E4236"),
    3: dict(shapes=pagoda, paint="#D9412E", trim="#2F2F38"),
    4: dict(shapes=skyscrapers, paint="#8FB4D8", trim="#4C5A6E"),
    5: dict(shapes=clock_tower, paint="#D8C28E", trim="#3E4F7A"),
    6: dict(shapes=pyramids, paint="#E2BE7C", trim="#B8934E"),
    7: dict(shapes=chalets, paint="#B97A45", trim="#E8EEF2"),
    8: dict(shapes=control_tower_and_aircraft, paint="#E9EDF2", trim="#F08A2E"),
}


LANDMARK_PUSH = 250
LANDMARK_REACH = 0.7







def bounds(shapes):
    lo = [min(p[i] - s[i] / 2 for _, p, s, _ in shapes) for i in range(3)]
    hi = [max(p[i] + s[i] / 2 for _, p, s, _ in shapes) for i in range(3)]
    return lo, hi


def landmark_model(w, shapes, name="Model"):
    n = city(w)
    return obj(name, children=[obj(sn, pos=p, scale=s, comps=[mesh("box", n + ("LandmarkTrim" if trim else "Landmark")), white()])
                               for sn, p, s, trim in shapes])


def landmark(w):
    spec = LANDMARKS[w]
    shapes = spec["shapes"]()
    gap = colours.GAP
    pieces = []
    for sn, (x, y, z), (sx, sy, sz), _ in shapes:
        # Long parts break across their length, wide ones in quarters (tall and wide ones both
        # ways, or their halves would stand as firm as the whole), the rest stays whole.
        if sy >= 4 and sx >= 3 and sz >= 3:
            for half in (0, 1):
                for q, (qx, qz) in enumerate([(-1, -1), (1, -1), (1, 1), (-1, 1)]):
                    pieces.append(colours.landmark_piece("%s_%d%d" % (sn, half, q),
                                                (x + qx * sx / 4, y - sy / 4 + half * sy / 2, z + qz * sz / 4),
                                                (sx / 2 - gap, sy / 2 - gap, sz / 2 - gap)))
        elif sy >= 4:
            for half in (0, 1):
                pieces.append(colours.landmark_piece("%s_%d" % (sn, half), (x, y - sy / 4 + half * sy / 2, z),
                                            (sx - gap, sy / 2 - gap, sz - gap)))
        elif sx >= 3 and sz >= 3:
            for q, (qx, qz) in enumerate([(-1, -1), (1, -1), (1, 1), (-1, 1)]):
                pieces.append(colours.landmark_piece("%s_%d" % (sn, q), (x + qx * sx / 4, y, z + qz * sz / 4),
                                            (sx / 2 - gap, sy - gap, sz / 2 - gap)))
        elif sx >= 3 or sz >= 3:
            along_x = sx >= sz
            for half in (0, 1):
                off = (half - 0.5) * (sx if along_x else sz) / 2
                pieces.append(colours.landmark_piece("%s_%d" % (sn, half), (x + off if along_x else x, y, z if along_x else z + off),
                                            ((sx / 2 if along_x else sx) - gap, sy - gap, (sz if along_x else sz / 2) - gap)))
        else:
            pieces.append(colours.landmark_piece(sn + "_0", (x, y, z), (sx - gap, sy - gap, sz - gap)))
    lo, hi = bounds(shapes)
    height = hi[1]
    size = [round(hi[0] - lo[0], 3), round(height, 3), round(hi[2] - lo[2], 3)]
    centre = [round((hi[0] + lo[0]) / 2, 3), round(height / 2, 3), round((hi[2] + lo[2]) / 2, 3)]
    # Shown all at once the pieces would stand in the landmark's shape. Pushes from inside it,
    # when the broken version appears, bring it down: one a storey up for a tall landmark, and
    # one over each side of a wide one, whose stacked slabs a single push from the middle leaves
    # standing.
    wide = max(size[0], size[2])
    reach = wide * LANDMARK_REACH
    storeys = (0.5,) if height <= 12 else (0.3, 0.7) if height <= 20 else (0.2, 0.45, 0.7)
    spots = [(centre[0], height * f, centre[2]) for f in storeys]
    if wide > 9:
        spots = [(centre[0] + dx * size[0] / 4, height * 0.4, centre[2] + dz * size[2] / 4)
                 for dx, dz in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
    pushes = [obj("Push%d" % i, pos=tuple(round(v, 3) for v in at), comps=[comp("ExplosionHelper", radius=round(reach, 2),
                                                                              power=LANDMARK_PUSH)])
              for i, at in enumerate(spots)]
    pop = obj("BlockPop", active=False,
              comps=[comp("ColorMyBlocks", BitBlocks=["BlockPop/" + p["name"] for p in pieces])],
              children=pieces + pushes)
    name = landmark_template(w)
    write_json("templates/%s.json" % name, obj(name, tag="ExplodableSection", comps=[
        comp("BoxCollider", size=size, center=centre),
        comp("Rigidbody", isKinematic=True),
        comp("IsEiffelTower", BlockPop="BlockPop", BitBlockPassCol=spec["paint"]),
    ], children=[landmark_model(w, shapes), pop]))


# ------------------------------------------------------------------ maps

def flat(name, pos, size, material, y=0.0):
    # Drawn on the ground with no collider: the aim ray and the rockets meet the ground below.
    return obj(name, pos=(pos[0], y, pos[1]), scale=(size[0], 0.02, size[1]),
               comps=[mesh("box", material, shadows=False), white("road")])


def block(name, pos, size, material, rot=None, kind="box"):
    return obj(name, pos=pos, scale=size, rot=rot, comps=[mesh(kind, material), white()])


def trees(w, spots, prefix="Tree"):
    n = city(w)
    return [obj("%s%d" % (prefix, i), pos=(x, 0, z), scale=(s, s, s), comps=[mesh("tree", "WorldsTrunk", n + "Leaves"), white(slots=2)])
            for i, (x, z, s) in enumerate(spots)]


def spinner(name, pos, arms, arm_len, material, speed, hub="WorldsDark", facing_camera=True, width=0.8):
    # Arms turning about the axis that points at the camera, like world 1's windmill sails.
    sails = [obj("Arm%d" % i, rot=(0, i * 360.0 / arms, 0), children=[
        block("Blade", (arm_len / 2, 0, 0), (arm_len, 0.15, width), material)]) for i in range(arms)]
    return obj(name, pos=pos, rot=(90, 0, 0) if facing_camera else None,
               comps=[comp("BladeSpin", CustomSpeed=True, SpeedCustomMode=speed)],
               children=sails + [block("Hub", (0, 0, 0), (0.8, 0.8, 0.8), hub, kind="sphere")])


def common_roads(w, horizontal_z=-16, vertical_x=-14):
    n = city(w)
    roads = [flat("RoadAcross", (0, horizontal_z), (160, 9), n + "Road", 0.02),
             flat("RoadAlong", (vertical_x, 10), (9, 160), n + "Road", 0.021)]
    for i in range(-6, 7):
        roads.append(flat("Mark%d" % (i + 6), (i * 10 + 4, horizontal_z), (4, 0.5), n + "Trim", 0.035))
    return roads


def paris_map():
    n = "Paris"
    kids = [flat("Ground", (0, 0), (400, 400), n + "Ground", 0.006),
            flat("River", (0, 52), (400, 16), n + "Surface", 0.012),
            flat("QuayNear", (0, 43.5), (400, 1.2), "WorldsWhite", 0.014),
            flat("Gravel", (6, 10), (30, 38), "ParisGravel", 0.009)] + common_roads(2)
    kids += trees(2, [(-22, z, 1.0) for z in (-4, 6, 16, 26, 36)] + [(x, -24, 1.0) for x in (-6, 6, 18, 30)])
    # A carousel by the river, turning all day.
    kids.append(obj("Carousel", pos=(24, 0, 34), comps=[comp("RotateWorld", spinSpeed=40)], children=[
        block("Deck", (0, 0.3, 0), (6, 0.6, 6), "WorldsWhite", kind="cylinder"),
        block("Canopy", (0, 4.2, 0), (6.6, 1.6, 6.6), n + "Trim", kind="cone"),
        block("Pole", (0, 2.2, 0), (0.4, 2.2, 0.4), "CityLine", kind="cylinder")] + [
        block("Horse%d" % i, (2.2 * math.cos(i * math.pi / 3), 1.4, 2.2 * math.sin(i * math.pi / 3)),
              (0.5, 0.9, 1.2), "BuildingParisGold") for i in range(6)]))
    kids.append(obj("Barge", pos=(-30, 0.2, 52), children=[block("Hull", (0, 0.4, 0), (9, 0.8, 3), "WorldsDark"),
                                                           block("Cabin", (1, 1.2, 0), (4, 0.9, 2.2), "WorldsWhite")]))
    return kids


def japan_map():
    n = "Japan"
    kids = [flat("Ground", (0, 0), (400, 400), n + "Ground", 0.006),
            flat("Petals", (2, 8), (30, 40), "JapanPetals", 0.009),
            flat("Pond", (-30, 30), (18, 14), n + "Surface", 0.012)] + common_roads(3)
    kids.append(obj("Bridge", pos=(-30, 0, 30), children=[
        block("Span", (0, 0.8, 0), (3, 0.3, 16), "BuildingJapanVermilion"),
        block("RailL", (-1.4, 1.4, 0), (0.2, 0.9, 16), "BuildingJapanVermilion"),
        block("RailR", (1.4, 1.4, 0), (0.2, 0.9, 16), "BuildingJapanVermilion")]))
    # A gate at the end of the avenue.
    kids.append(obj("Gate", pos=(4, 0, 44), children=[
        block("PostL", (-4, 3, 0), (0.8, 6, 0.8), "BuildingJapanVermilion", kind="cylinder"),
        block("PostR", (4, 3, 0), (0.8, 6, 0.8), "BuildingJapanVermilion", kind="cylinder"),
        block("Beam", (0, 6.2, 0), (11, 0.7, 1.0), "JapanTrim"),
        block("Tie", (0, 5.0, 0), (9, 0.4, 0.6), "BuildingJapanVermilion")]))
    kids += trees(3, [(-22, -2, 1.1), (-22, 12, 1.0), (-24, 24, 1.2), (22, -24, 1.0), (28, 6, 1.1), (26, 30, 1.2),
                      (-8, -24, 1.0), (10, -25, 0.9)], "Cherry")
    kids.append(spinner("Pinwheel", (-20, 5.5, 40), 4, 2.6, "BuildingJapanVermilion", 90))
    kids.append(block("PinwheelPole", (-20, 2.7, 40.3), (0.25, 5.4, 0.25), "JapanTrim", kind="cylinder"))
    return kids


def new_york_map():
    n = "NewYork"
    kids = [flat("Ground", (0, 0), (400, 400), n + "Ground", 0.006),
            flat("Park", (-32, 28), (20, 34), "CityPark", 0.009)] + common_roads(4)
    for i in range(-6, 7):
        kids.append(flat("Cross%d" % (i + 6), (-14, i * 10 + 14), (0.6, 4), "WorldsWhite", 0.036))
    # A skyline behind the level, tall enough to read as the city from the opening view.
    for i, (x, z, w, h) in enumerate([(-40, 70, 12, 48), (-22, 78, 10, 62), (-6, 84, 12, 40), (12, 76, 10, 70),
                                      (30, 72, 12, 52), (46, 66, 10, 38)]):
        kids.append(block("Skyline%d" % i, (x, h / 2, z), (w, h, w), "BuildingNewYork" + ("Glass", "Steel", "Brick")[i % 3]))
    kids += trees(4, [(-30, 18, 1.0), (-34, 30, 1.1), (-28, 40, 1.0)])
    kids.append(obj("TaxiLap", pos=(16, 0, 34), children=[
        flat("LapRoad", (12, 12), (29, 29), n + "Road", 0.025),
        flat("LapInner", (12, 12), (19, 19), n + "Ground", 0.03)] + [
        obj("Taxi%d" % i, template="AnimatedCar", comps=[comp("StartAnim", StartFrameTime=round(i / 2.0, 3))])
        for i in range(2)]))
    kids.append(obj("RoofFan", template="WallFan", pos=(26, 2.2, 8)))
    return kids


def london_map():
    n = "London"
    kids = [flat("Ground", (0, 0), (400, 400), n + "Ground", 0.006),
            flat("River", (0, 50), (400, 14), n + "Surface", 0.012),
            flat("Square", (4, 8), (30, 40), "LondonPaving", 0.009)] + common_roads(5)
    # A big wheel on the far bank, turning slowly.
    rim = [obj("Spoke%d" % i, rot=(0, i * 30, 0), children=[
        block("Rod", (5.5, 0, 0), (11, 0.15, 0.15), "WorldsWhite"),
        block("Pod", (11, 0, 0), (1.2, 1.2, 1.2), "LondonTrim", kind="sphere")]) for i in range(12)]
    kids.append(obj("Wheel", pos=(-24, 13, 62), children=[
        obj("Rim", rot=(90, 0, 0), comps=[comp("BladeSpin", CustomSpeed=True, SpeedCustomMode=12)], children=rim),
        block("LegL", (-3, -6.5, 0), (0.6, 13, 0.6), "WorldsWhite", rot=(0, 0, 12)),
        block("LegR", (3, -6.5, 0), (0.6, 13, 0.6), "WorldsWhite", rot=(0, 0, -12))]))
    # Red phone boxes and a red bus parked by the square.
    kids += [block("PhoneBox%d" % i, (x, 1.3, z), (1.2, 2.6, 1.2), "LondonTrim") for i, (x, z) in enumerate([(-20, 2), (20, -6)])]
    kids.append(obj("Bus", pos=(22, 0, 26), children=[block("Lower", (0, 1.4, 0), (2.6, 2.2, 9), "LondonTrim"),
                                                      block("Upper", (0, 3.5, 0), (2.6, 2.0, 9), "LondonTrim"),
                                                      block("Windows", (0, 3.6, 0), (2.7, 0.8, 8.4), "WindowGlass")]))
    kids += trees(5, [(-22, -4, 1.0), (-22, 10, 1.1), (-22, 24, 1.0), (24, -24, 1.1), (-30, -24, 1.0)])
    return kids


def egypt_map():
    n = "Egypt"
    kids = [flat("Ground", (0, 0), (400, 400), n + "Ground", 0.006),
            flat("Nile", (0, 56), (400, 18), n + "Surface", 0.012),
            flat("Bank", (0, 46.5), (400, 2), "CityPark", 0.01)] + common_roads(6)
    # Dunes far off, and palms along the bank.
    for i, (x, z, s) in enumerate([(-60, 90, 30), (-10, 110, 40), (50, 95, 34), (70, 60, 22)]):
        kids.append(block("Dune%d" % i, (x, 0, z), (s, s * 0.35, s), n + "Road", kind="sphere"))
    for i, x in enumerate(range(-36, 40, 12)):
        kids.append(obj("Palm%d" % i, pos=(x, 0, 44), children=[
            block("Trunk", (0, 3, 0), (0.5, 3, 0.5), "WorldsTrunk", kind="cylinder"),
            obj("Fronds", pos=(0, 6.2, 0), comps=[comp("RotateWorld", spinSpeed=6 + i)], children=[
                block("Frond%d" % k, (1.3 * math.cos(k * math.pi / 3), 0, 1.3 * math.sin(k * math.pi / 3)),
                      (2.6, 0.15, 0.7), n + "Leaves", rot=(0, -k * 60, -15)) for k in range(6)])]))
    # A water wheel on the river bank.
    kids.append(spinner("WaterWheel", (28, 3, 47), 8, 2.6, n + "Trim", 30, width=1.4))
    return kids


def switzerland_map():
    n = "Switzerland"
    kids = [flat("Ground", (0, 0), (400, 400), n + "Ground", 0.006),
            flat("Lake", (-40, 50), (60, 30), n + "Surface", 0.012)] + common_roads(7)
    # Mountains behind, snow-capped.
    for i, (x, z, s, h) in enumerate([(-50, 120, 60, 60), (10, 140, 80, 80), (70, 115, 60, 55)]):
        kids.append(block("Mountain%d" % i, (x, h / 2, z), (s, h, s), "CityRoad", kind="cone"))
        kids.append(block("Snow%d" % i, (x, h * 0.82, z), (s * 0.38, h * 0.36, s * 0.38), "WorldsWhite", kind="cone"))
    kids += trees(7, [(-22, z, 1.3) for z in (-6, 6, 18, 30)] + [(x, -24, 1.2) for x in (-8, 6, 20, 32)] +
                  [(26, 20, 1.4), (30, 34, 1.3)], "Pine")
    # A wind turbine on the hill.
    kids.append(block("TurbineMast", (28, 7, 50), (0.6, 7, 0.6), "WorldsWhite", kind="cylinder"))
    kids.append(spinner("Turbine", (28, 14, 49.4), 3, 5.5, "WorldsWhite", 60, width=0.6))
    return kids


def airport_map():
    n = "Airport"
    kids = [flat("Ground", (0, 0), (400, 400), n + "Ground", 0.006),
            flat("Apron", (0, 8), (60, 44), n + "Road", 0.009),
            flat("Runway", (0, 50), (400, 16), "WorldsDark", 0.012)] + common_roads(8)
    for i in range(-8, 9):
        kids.append(flat("Centreline%d" % (i + 8), (i * 14, 50), (7, 0.8), "WorldsWhite", 0.02))
    for i in range(6):
        kids.append(flat("Stand%d" % i, (-25 + i * 10, -4), (0.5, 10), n + "Trim", 0.015))
    # A radar turning and the windsock's gauge.
    kids.append(obj("Radar", pos=(30, 0, 34), children=[
        block("Mast", (0, 3, 0), (0.5, 3, 0.5), "WorldsWhite", kind="cylinder"),
        obj("Dish", pos=(0, 6.4, 0), comps=[comp("RotateWorld", spinSpeed=60)], children=[
            block("Plate", (0, 0, 0.4), (4, 1.6, 0.3), "WorldsWhite"),
            block("Arm", (0, 0, 0), (0.3, 0.3, 0.8), "WorldsDark")])]))
    kids.append(obj("Gauge", template="WindGauge", pos=(-26, 0, 34)))
    # A plane parked far off, and luggage carts lapping the apron.
    kids.append(obj("ParkedPlane", pos=(-34, 0, 70), children=[
        block("Body", (0, 2.6, 0), (16, 2.6, 2.6), "WorldsWhite"),
        block("Wings", (1, 2.2, 0), (3.4, 0.4, 16), "WorldsWhite"),
        block("Tail", (-7.4, 4.6, 0), (1.8, 3, 0.3), n + "Trim")]))
    kids.append(obj("CartLap", pos=(16, 0, 30), children=[
        obj("Cart%d" % i, template="AnimatedCar", comps=[comp("StartAnim", StartFrameTime=round(i / 2.0, 3))])
        for i in range(2)]))
    return kids


MAPS = {2: paris_map, 3: japan_map, 4: new_york_map, 5: london_map, 6: egypt_map, 7: switzerland_map,
        8: airport_map}


def world_maps():
    return [obj("World%dMap" % w, active=False, children=MAPS[w]()) for w in sorted(MAPS)]


# ------------------------------------------------------------------ the world to come
#
# At the far corner of every map stands a plinth with a small model of the next world's
# landmark (the suburbs' house after the airport), under a flag in that world's colour.

def house_shapes():
    return [("Walls", (0, 2, 0), (6, 4, 5), False), ("Roof", (0, 4.6, 0), (6.6, 1.2, 5.6), True),
            ("Ridge", (0, 5.6, 0), (4.4, 0.8, 3.6), True), ("Door", (0, 1.2, -2.55), (1.2, 2.4, 0.1), True)]


def next_world_objects():
    out = []
    for w in range(1, 9):
        nxt = w % 8 + 1
        if nxt == 1:
            shapes, mat, trim = house_shapes(), "CityWall", "CityRoof"
        else:
            shapes = LANDMARKS[nxt]["shapes"]()
            mat, trim = city(nxt) + "Landmark", city(nxt) + "LandmarkTrim"
        lo, hi = bounds(shapes)
        s = 4.0 / max(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2])
        cx, cz = (hi[0] + lo[0]) / 2, (hi[2] + lo[2]) / 2
        model = obj("Model", pos=(-cx * s, 1.2, -cz * s), scale=(s, s, s), children=[
            obj(sn, pos=p, scale=sz, comps=[mesh("box", trim if t else mat), white()]) for sn, p, sz, t in shapes])
        out.append(obj("NextWorld%d" % w, active=False, pos=(26, 0, 40), children=[
            block("Plinth", (0, 0.6, 0), (5, 1.2, 5), "WorldsDark"),
            model,
            block("Pole", (3, 4, 0), (0.3, 8, 0.3), "CityWall", kind="cylinder"),
            block("Flag", (4.6, 7, 0), (3, 2, 0.2), "Picture%d" % nxt),
        ]))
    return out


def picture_materials():
    return {"Picture%d" % w: {"color": c["picture"]} for w, c in CITIES.items()}


# ------------------------------------------------------------------ unlock pictures
#
# A round badge in the city's colour with its landmark's outline, drawn here and stored as PNG:
# the sprite drawer has no such shapes of its own.

SIZE = 220


def write_png(path, pixels, w, h):
    raw = b"".join(b"\x00" + bytes(pixels[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def hex_rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def picture(w):
    shapes = house_shapes() if w == 1 else LANDMARKS[w]["shapes"]()
    badge = hex_rgb(CITIES[w]["picture"])
    ink, rim, edge = (27, 27, 47), (255, 255, 255), (27, 27, 47)
    px = bytearray(SIZE * SIZE * 4)
    c, r = SIZE / 2, SIZE / 2 - 6
    # Front view (x across, y up), scaled into the badge's middle.
    lo, hi = bounds(shapes)
    span = max(hi[0] - lo[0], hi[1] - lo[1])
    s = (r * 1.15) / span
    ox, oy = c - (hi[0] + lo[0]) / 2 * s, c + hi[1] / 2 * s
    rects = [((p[0] - sz[0] / 2) * s + ox, oy - (p[1] + sz[1] / 2) * s, (p[0] + sz[0] / 2) * s + ox,
              oy - (p[1] - sz[1] / 2) * s) for _, p, sz, _ in shapes]
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x + 0.5 - c, y + 0.5 - c)
            i = (y * SIZE + x) * 4
            if d > r + 1:
                continue
            a = 255 if d <= r else int(255 * (r + 1 - d))
            if d > r - 4:
                col = edge
            elif d > r - 12:
                col = rim
            else:
                col = badge
                if any(x0 <= x + 0.5 <= x1 and y0 <= y + 0.5 <= y1 for x0, y0, x1, y1 in rects):
                    col = ink
                elif y > oy:
                    col = tuple(int(v * 0.8) for v in badge)
            px[i:i + 4] = bytes((col[0], col[1], col[2], a))
    return px


def pictures():
    os.makedirs(os.path.join(CONTENT, "sprites", "pictures"), exist_ok=True)
    sprites = {}
    # Picture i is shown on winning world i + 1: it is the picture of the world that follows.
    for i in range(8):
        nxt = (i + 1) % 8 + 1
        rel = "sprites/pictures/%s.png" % ("Suburbs" if nxt == 1 else city(nxt))
        write_png(os.path.join(CONTENT, rel), picture(nxt), SIZE, SIZE)
        sprites["WorldPicture%d" % i] = {"kind": "png", "file": rel, "width": SIZE, "height": SIZE}
    write_json("sprites/world_pictures.json", sprites)


def extend(parts):
    materials()
    m = dict(picture_materials())
    write_json("materials/world_flags.json", m)
    floors()
    for w in LANDMARKS:
        landmark(w)
    pictures()
    parts["maps"] += world_maps() + next_world_objects()
