"""Sky themes, building colours and the breakable parts of the city.

Adds the sky colour component to the main scene's "ColorManager" object and writes:
  materials/sky_themes.json    the sky materials the levels and waves rotate through
  materials/buildings.json     wall paints, glass, block paint and prop materials
  templates/Section*.json      building sections that break into blocks and rubble
  templates/BitBlock*.json     the loose block clusters a section breaks into
  templates/SectionRubble.json the heap left inside a broken section
  templates/Breakable*.json    street props that fall apart

Units are world units; a section's origin is the middle of its base, so sections stack by
adding their height.
"""

from ui_kit import comp, mesh, obj, white, write_json

# ------------------------------------------------------------------ skies

# (upper, lower) colours; the lower one also becomes the camera background and the fog, so it
# stays light enough for the city to read against it. Neighbours differ gently: one won level
# moves the sky one step along the cycle.
SKIES = [
    ("#5DB8F5", "#DDF3FF"), ("#62C6E8", "#E4FAF6"), ("#6FD0C4", "#E8FFF4"), ("#7FD68F", "#F1FFE0"),
    ("#A6D86A", "#FBFFD9"), ("#F2C95A", "#FFF4D6"), ("#F7A55B", "#FFE6CC"), ("#F58B7C", "#FFE1DA"),
    ("#EE7FA5", "#FFE0EC"), ("#C985D8", "#F6E4FF"), ("#9D8BEB", "#EAE6FF"), ("#7A95F0", "#E2EAFF"),
    ("#5AA0E8", "#D8ECFF"), ("#4FB0D6", "#D2F1F8"), ("#54C1B0", "#D9F7EE"), ("#8CCB84", "#EAF8DC"),
    ("#D9C27A", "#FBF3DA"), ("#E9A07A", "#FCE8DB"), ("#D87F8C", "#F9DFE3"), ("#A77FC6", "#EFE2F7"),
    ("#7F86D6", "#E3E5FA"), ("#6A9BD9", "#DDE9F8"), ("#66B6E0", "#DDF1FA"), ("#5FC0D2", "#DCF5F7"),
]


def sky_name(i):
    return "SkyTheme%02d" % i


def sky_materials():
    write_json("materials/sky_themes.json", {
        sky_name(i + 1): {"shader": "sky", "color": top, "colors": {"_ColorBot": bottom}}
        for i, (top, bottom) in enumerate(SKIES)})


def sky_list():
    # Entry 0 is never shown: the stored sky numbers count from 1.
    return [None] + [sky_name(i + 1) for i in range(len(SKIES))]


# ------------------------------------------------------------------ building materials

PAINTS = {
    "Coral": "#FF7F6A", "Teal": "#3CC2C2", "Sun": "#FFC94D",
    "Lilac": "#A88BEB", "Mint": "#7EDDB4", "Cream": "#FFE3B3",
}
LANDMARK_PAINT = "#C98B4E"


def building_materials():
    m = {"Building" + name: {"color": hex_} for name, hex_ in PAINTS.items()}
    m.update({
        # Pieces get their own copy painted in the colour of the section they came from.
        "BlockPaint": {"color": "#FFFFFF"},
        "WindowGlass": {"color": "#9FD8F2", "emission": 0.15},
        "LandmarkBronze": {"color": LANDMARK_PAINT},
        "CrateWood": {"color": "#C48A52"},
        "LampPost": {"color": "#4A5266"},
        "LampGlow": {"color": "#FFE9A8", "emission": 0.6},
    })
    write_json("materials/buildings.json", m)


# ------------------------------------------------------------------ pieces

GAP = 0.06  # between neighbouring pieces, so nothing starts inside anything and gets flung


# Debris with weight: heavy enough that a push throws it metres rather than across the plaza,
# rough enough to stop where it lands instead of skating on the paving, and with its spin
# damped so a heap stops rocking and sleeps (which is what makes a broken street cheap) within
# a few seconds. Falls are left undamped: a collapse slowed in the air is still moving, and
# awake, when it should be lying still. Measured on a street of 16 broken buildings, these
# leave about a tenth fewer blocks awake four seconds on than light, slippery ones did.
DEBRIS_FRICTION, DEBRIS_DRAG, DEBRIS_SPIN_DRAG = 1.2, 0.0, 4.0
# A block rocking in a heap slower than this is as good as still and may go to sleep. Kept
# under 2 m/s: a block thrown straight up is slower than that for 2 x 2 / 9.81 = 0.41 s at the
# top of its flight, less than the half second it must stay slow to fall asleep in mid-air.
DEBRIS_SLEEP_SPEED, DEBRIS_SLEEP_SPIN = 2.0, 3.5


def piece(name, pos, size, rot=None, tag="BitBlocks", mass=3.0, shrink=False, material="BlockPaint", settle=True):
    body = comp("Rigidbody", mass=mass)
    if settle:
        body.update(drag=DEBRIS_DRAG, angularDrag=DEBRIS_SPIN_DRAG, friction=DEBRIS_FRICTION,
                    sleepSpeed=DEBRIS_SLEEP_SPEED, sleepSpin=DEBRIS_SLEEP_SPIN)
    comps = [mesh("box", material), comp("BoxCollider"), body]
    if shrink:
        comps.append(comp("ShrinkAway"))
    return obj(name, tag=tag, pos=pos, rot=rot, scale=size, comps=comps)


def landmark_piece(name, pos, size, **kw):
    """A piece of a broken landmark: light and slippery, so the push that brings the tower down
    can topple it; rough, heavy pieces would stand as a tower of their own."""
    kw.setdefault("mass", 1.0)
    kw.setdefault("settle", False)
    return piece(name, pos, size, **kw)


# The push that loosens a fresh cluster's blocks: left alone they would stand in the shape of
# the wall they replaced and hold up what was above. It sits inside the broken floor, above
# the blocks, so each wall tips outwards; the blocks are heavy and rough enough that it falls
# over beside the building instead of flying across the street, and what stood on the floor
# drops into the gap. Reach and strength are kept small: the four walls of a floor and the
# floors around it add up.
HELPER_RADIUS, HELPER_POWER = 4.5, 200.0


def cluster(name, pieces, push_at=None):
    children = list(pieces)
    if push_at is not None:
        children.append(obj("Push", pos=push_at, comps=[
            comp("ExplosionHelper", radius=HELPER_RADIUS, power=HELPER_POWER)]))
    return obj(name, comps=[comp("ColorMyBlocks", BitBlocks=[p["name"] for p in pieces])], children=children)


# A wall of a floor: 5.1 long (x), 3 high, 0.9 deep, standing on its origin, its inside towards
# +z. Four of them in a pinwheel make the outer walls of a 6 x 6 floor without overlapping at
# the corners.
WALL_LENGTH, WALL_DEPTH, FLOOR_HEIGHT = 5.1, 0.9, 3.0


def wall_cluster():
    pieces = []
    cols, rows = 3, 3
    w, h = WALL_LENGTH / cols, FLOOR_HEIGHT / rows
    for r in range(rows):
        for c in range(cols):
            x = -WALL_LENGTH / 2 + (c + 0.5) * w
            # Every other brick shrinks away later, thinning the heap without emptying it.
            pieces.append(piece("Brick%d" % (r * cols + c), (round(x, 3), round((r + 0.5) * h, 3), 0),
                                (round(w - GAP, 3), round(h - GAP, 3), WALL_DEPTH - GAP),
                                mass=1.5, shrink=(r + c) % 2 == 1))
    return cluster("BitBlockWall", pieces, push_at=(0, FLOOR_HEIGHT + 0.5, 1.5))


# A 3 x 3 x 3 block broken into eight cubes.
def cube_cluster():
    pieces = []
    s = 1.5
    for i in range(8):
        x, y, z = (i & 1) * 2 - 1, (i >> 1) & 1, (i >> 2) * 2 - 1
        pieces.append(piece("Cube%d" % i, (x * s / 2, s / 2 + y * s, z * s / 2), (s - GAP, s - GAP, s - GAP),
                            mass=4.0, shrink=i % 3 == 0))
    # From just off one upper corner, so the block slumps to one side rather than bursting evenly.
    return cluster("BitBlockCube", pieces, push_at=(1.2, 3.4, -0.9))


def rubble():
    # Low slabs inside the walls of a broken floor: (position, size, yaw).
    chunks = [((-1.2, 0.28, -1.1), (1.0, 0.5, 0.8), 20), ((1.2, 0.28, 1.1), (1.0, 0.5, 1.1), -35),
              ((1.2, 0.25, -1.2), (0.7, 0.45, 0.7), 10), ((-1.2, 0.23, 1.2), (0.8, 0.4, 0.6), 60),
              ((0, 0.92, 0), (1.0, 0.6, 1.0), 45)]
    pieces = [piece("Chunk%d" % i, p, s, rot=(0, yaw, 0), tag="Rubble", mass=4.0)
              for i, (p, s, yaw) in enumerate(chunks)]
    return cluster("SectionRubble", pieces)


# ------------------------------------------------------------------ sections

SECTION_MASS = 40.0
SECTION_FRICTION = 0.0
UPRIGHT = 1 | 4 | 8 | 16 | 32  # freeze movement along x and z, and every turn


def section_root(name, size, body_material, passed_color, cluster_name, points, windows, rubble_at, extra=None):
    w, h, d = size
    body = obj("Body", pos=(0, h / 2, 0), scale=size, comps=[mesh("box", body_material), white()])
    children = [body] + windows + points + [obj("RubblePoint", pos=rubble_at)] + (extra or [])
    return obj(name, tag="ExplodableSection", comps=[
        comp("BoxCollider", size=list(size), center=[0, h / 2, 0]),
        # Heavy and upright, moving only up and down: a floor whose support breaks drops onto
        # what is left below instead of hanging in the air, and nothing else shoves it aside.
        # Frictionless: under the weight of the floors above, the grip of rough bricks would let
        # the loose top row of a broken floor hold them all up (even a little friction does).
        # Sliding costs a section nothing, as it cannot move sideways anyway.
        comp("Rigidbody", mass=SECTION_MASS, constraints=UPRIGHT, friction=SECTION_FRICTION),
        # Walkers go round it while it stands and through the gap once it is blown away.
        comp("NavMeshObstacle"),
        comp("PassBitBlockColor", BitBlockPassCol=passed_color, ExplodingBitBlocks=cluster_name,
             SpawnBitBlockPoints=[p["name"] for p in points], WindowList=[x["name"] for x in windows],
             Rubble="SectionRubble", RubbleSpawnPoint="RubblePoint"),
    ], children=children)


def floor_windows():
    out = []
    half = 3.0
    out_by = 0.02  # the glass stands proud of the wall, so the two never share a plane
    for side, (nx, nz) in enumerate([(0, -1), (1, 0), (0, 1), (-1, 0)]):
        for k, along in enumerate((-1.5, 1.5)):
            if nz:
                pos, scale = (along, 1.6, nz * (half + out_by)), (1.1, 1.2, 0.06)
            else:
                pos, scale = (nx * (half + out_by), 1.6, along), (0.06, 1.2, 1.1)
            out.append(obj("Window%d" % (side * 2 + k), pos=pos, scale=scale,
                           comps=[mesh("box", "WindowGlass", shadows=False), white()]))
    return out


def floor_points():
    off = 3.0 - WALL_LENGTH / 2                      # 0.45: each wall covers one corner
    edge = 3.0 - WALL_DEPTH / 2                      # 2.55: wall centre line
    # Turned so that each wall's inside faces the middle of the floor.
    places = [((-off, 0, -edge), 0), ((edge, 0, -off), 270), ((off, 0, edge), 180), ((-edge, 0, off), 90)]
    return [obj("BlockPoint%d" % i, pos=p, rot=(0, yaw, 0)) for i, (p, yaw) in enumerate(places)]


def sections():
    for paint, hex_ in PAINTS.items():
        write_json("templates/SectionFloor%s.json" % paint, section_root(
            "SectionFloor" + paint, (6, 3, 6), "Building" + paint, hex_, "BitBlockWall",
            floor_points(), floor_windows(), (0, 0, 0)))
        # A small solid block (a kiosk, a chimney stack): no windows, the rubble lands on top.
        write_json("templates/SectionBlock%s.json" % paint, section_root(
            "SectionBlock" + paint, (3, 3, 3), "Building" + paint, hex_, "BitBlockCube",
            [obj("BlockPoint0")], [], (0, 3.1, 0)))


# ------------------------------------------------------------------ the landmark

def landmark_shapes():
    """Tiers of four pillars under a platform, then a spire: (name, position, size) boxes."""
    shapes, y = [], 0.0
    for tier, (spread, pillar, plat) in enumerate([(2.2, 1.0, 6.0), (1.4, 0.8, 4.0), (0.8, 0.6, 2.4)]):
        for k, (sx, sz) in enumerate([(-1, -1), (1, -1), (1, 1), (-1, 1)]):
            shapes.append(("Pillar%d%d" % (tier, k), (sx * spread, y + 2, sz * spread), (pillar, 4, pillar)))
        shapes.append(("Deck%d" % tier, (0, y + 4.25, 0), (plat, 0.5, plat)))
        y += 4.5
    shapes.append(("Spire", (0, y + 2, 0), (0.7, 4, 0.7)))
    shapes.append(("Tip", (0, y + 4.75, 0), (0.3, 1.5, 0.3)))
    return shapes, y + 5.5


def landmark():
    shapes, height = landmark_shapes()
    model = obj("Model", children=[obj(n, pos=p, scale=s, comps=[mesh("box", "LandmarkBronze"), white()])
                                   for n, p, s in shapes])
    pieces = []
    for n, (x, y, z), (w, h, d) in shapes:
        if h >= 4:  # pillars and the spire break in two
            for half in (0, 1):
                pieces.append(landmark_piece("%s_%d" % (n, half), (x, y - h / 4 + half * h / 2, z), (w - GAP, h / 2 - GAP, d - GAP)))
        elif w >= 2:  # decks break in quarters
            for q, (qx, qz) in enumerate([(-1, -1), (1, -1), (1, 1), (-1, 1)]):
                pieces.append(landmark_piece("%s_%d" % (n, q), (x + qx * w / 4, y, z + qz * d / 4),
                                    (w / 2 - GAP, h - GAP, d / 2 - GAP)))
        else:
            pieces.append(landmark_piece(n + "_0", (x, y, z), (w - GAP, h - GAP, d - GAP)))
    # Shown all at once, the pieces would stand as a tower of their own: a push from the middle
    # of the tower, when the broken version appears, brings it down.
    push = obj("Push", pos=(0, height * 0.45, 0), comps=[comp("ExplosionHelper", radius=height * 0.65, power=250)])
    pop = obj("BlockPop", active=False, comps=[comp("ColorMyBlocks", BitBlocks=["BlockPop/" + p["name"] for p in pieces])],
              children=pieces + [push])
    write_json("templates/SectionLandmark.json", obj("SectionLandmark", tag="ExplodableSection", comps=[
        comp("BoxCollider", size=[5.4, height, 5.4], center=[0, height / 2, 0]),
        comp("Rigidbody", isKinematic=True),
        comp("NavMeshObstacle"),
        comp("IsEiffelTower", BlockPop="BlockPop", BitBlockPassCol=LANDMARK_PAINT),
    ], children=[model, pop]))


# ------------------------------------------------------------------ props

def prop(name, size, whole, bits):
    w, h, d = size
    bit_objs = [obj(n, tag="BitBlocks", active=False, pos=p, scale=s, rot=r,
                    comps=[mesh("box", m), comp("BoxCollider"), comp("Rigidbody", isKinematic=True, mass=0.5),
                           white()])
                for n, p, s, r, m in bits]
    # Freed last, so the pieces are already loose when it pushes them apart; otherwise they would
    # just stand there in the shape of the prop.
    bit_objs.append(obj("Pop", active=False, pos=(0, h * 0.4, -0.3),
                        comps=[comp("ExplosionHelper", radius=max(h, 2.0), power=40)]))
    return obj(name, tag="Breakable", comps=[
        comp("BoxCollider", size=list(size), center=[0, h / 2, 0]),
        comp("Rigidbody", isKinematic=True),
        comp("NavMeshObstacle"),
        comp("QuickBreak", Bits=[b["name"] for b in bit_objs]),
    ], children=[obj("Whole", children=whole)] + bit_objs)


def props():
    s = 1.2
    crate_whole = [obj("Box", pos=(0, s / 2, 0), scale=(s, s, s), comps=[mesh("box", "CrateWood"), white()])]
    planks = [("Plank%d" % i, (0, 0.15 + i * 0.3, 0), (s - 0.04, 0.3 - GAP, s - 0.04), None, "CrateWood")
              for i in range(4)]
    write_json("templates/BreakableCrate.json", prop("BreakableCrate", (s, s, s), crate_whole, planks))

    lamp_whole = [obj("Post", pos=(0, 2, 0), scale=(0.2, 4, 0.2), comps=[mesh("box", "LampPost"), white()]),
                  obj("Head", pos=(0, 4.2, 0), scale=(0.6, 0.4, 0.6), comps=[mesh("box", "LampGlow"), white()])]
    lamp_bits = [("PostLow", (0, 1, 0), (0.2, 2 - GAP, 0.2), None, "LampPost"),
                 ("PostHigh", (0, 3, 0), (0.2, 2 - GAP, 0.2), None, "LampPost"),
                 ("HeadBit", (0, 4.26, 0), (0.6, 0.4, 0.6), None, "LampGlow")]
    write_json("templates/BreakableLamp.json", prop("BreakableLamp", (0.6, 4.4, 0.6), lamp_whole, lamp_bits))


# ------------------------------------------------------------------ for level layouts

def section_building(name, x, z, floors, paint="Coral", block_beside=False):
    """A breakable block of flats for a level layout: `floors` floors of 6 x 3 x 6 sections in
    alternating paints from PAINTS, standing on (x, 0, z); criminals can stand on its top floor
    at height 3 * floors. With `block_beside`, a small solid block stands against its east side."""
    names = list(PAINTS)
    first = names.index(paint)
    children = [obj("Floor%d" % f, template="SectionFloor" + names[(first + f) % len(names)], pos=(0, 3.0 * f, 0))
                for f in range(floors)]
    if block_beside:
        children.append(obj("Annex", template="SectionBlock" + names[(first + 3) % len(names)], pos=(4.6, 0, 0)))
    return obj(name, pos=(x, 0, z), children=children)


# ------------------------------------------------------------------ the scene

def corner_decorations():
    # Drawn once per level and remembered: a fountain or a kiosk on the green by the camera, or
    # neither; both stand on the same spot.
    fountain = obj("Fountain", active=False, pos=(1, 0, -25), children=[
        obj("Basin", pos=(0, 0.3, 0), scale=(3.2, 0.3, 3.2), comps=[mesh("cylinder", "BuildingCream"), white()]),
        obj("Water", pos=(0, 0.65, 0), scale=(2.8, 0.02, 2.8),
            comps=[mesh("cylinder", "WindowGlass", shadows=False), white()]),
        obj("Spout", pos=(0, 1.4, 0), scale=(0.5, 1.6, 0.5), comps=[mesh("cone", "WindowGlass"), white()]),
    ])
    kiosk = obj("Kiosk", active=False, pos=(1, 0, -25), rot=(0, 20, 0), children=[
        obj("Booth", pos=(0, 1.2, 0), scale=(2.4, 2.4, 2.4), comps=[mesh("house", "BuildingMint", "BuildingCoral"),
                                                                       white(slots=2)]),
    ])
    return obj("CornerDecorations", comps=[comp(
        "CooseCornerObj", ChooseObjs=["CornerDecorations/Fountain", "CornerDecorations/Kiosk"])],
        children=[fountain, kiosk])


def color_manager():
    try:
        from features.camera import CAMERA_PATH as camera_path
    except ImportError:
        camera_path = "Main Camera"
    return comp("ColorManager", TheSKy="SkyCylinder", NormalCam=camera_path, SkyMaterials=sky_list())


def extend(parts):
    sky_materials()
    building_materials()
    write_json("templates/BitBlockWall.json", wall_cluster())
    write_json("templates/BitBlockCube.json", cube_cluster())
    write_json("templates/SectionRubble.json", rubble())
    sections()
    landmark()
    props()
    # The scene's plain "ColorManager" object is made after the features have run; the first
    # object of that name is the one the game finds, so the sky component goes on this one.
    parts["level"].append(obj("ColorManager", comps=[color_manager()]))
    parts["world"].append(corner_decorations())
