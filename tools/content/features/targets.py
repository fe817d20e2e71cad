"""Criminals, their ragdolls, the coin label and mask, TNT crates, fences and the
removal volume under the map. The blasts are in blasts.py.

The figures are written out in full from content/templates/Figure.json rather than built on it
by reference, because every variant paints the rig's parts and a template can only add
children, not reach into the ones it copies. Run make_main_mode.py (or this file on its own)
after changing the rig.
"""

import copy
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from ui_kit import CONTENT, comp, mesh, obj, white, write_json  # noqa: E402

CHARACTERS = 9
HEAD = "Model/Armature/Hips/Spine/Chest/Neck/Head"
TORSO = "Model/Armature/Hips/Spine/Chest/Torso"

MATERIALS = {
    "TargetSkin": {"color": "#F2C29B"},
    "TargetSkinDark": {"color": "#B27A52"},
    "TargetHair": {"color": "#3A2A20"},
    "TargetSuit": {"color": "#3B3F4C"},
    "TargetStripes": {"color": "#2C2C34"},
    "TargetRed": {"color": "#D84A4A"},
    "TargetPurple": {"color": "#7A4CC2"},
    "TargetGreen": {"color": "#3FA86A"},
    "TargetOrange": {"color": "#F08A24"},
    "TargetJeans": {"color": "#35507E"},
    "TargetTrousers": {"color": "#262A33"},
    "TargetShoes": {"color": "#1C1C20"},
    "TargetCap": {"color": "#F2C230"},
    "TargetBeanie": {"color": "#C23B3B"},
    "TargetHat": {"color": "#17171C"},
    "TargetGold": {"color": "#FFD23F"},
    "TargetGlasses": {"color": "#101014"},
    "TargetMask": {"color": "#1F1F26"},
    # Every criminal wears it: bright enough to stand out on dark roads, with the dark rim
    # (TARGET_RIM) to stand out on pale plazas, sand and snow.
    "TargetSignature": {"color": "#FF2E63"},
    "TntRed": {"color": "#D83A2E"},
    "TntBand": {"color": "#F4E2B8"},
    "FenceWood": {"color": "#B98452"},
    "FencePost": {"color": "#8A5A3B"},
    "BlastFlash": {"shader": "unlit", "color": "#FFE7A0D8", "emission": 1},
}

SPRITES = {
    "CoinPlus": {"kind": "text", "text": "+", "color": "#FFD23F", "outline": "#1B1B2F",
                 "width": 128, "height": 128},
    # Over every criminal's head; the level's goal card shows the same mark beside the count.
    "TargetArrow": {"kind": "text", "text": "\u25bc", "color": "#FFD23F", "outline": "#1B1B2F",
                    "width": 128, "height": 128},
    "TargetArrowLit": {"kind": "text", "text": "\u25bc", "color": "#FF3B30", "outline": "#FFFFFF",
                       "width": 128, "height": 128},
}

# How the figures read at the play camera's distance: drawn this much larger than the rig they
# stand on (their colliders keep the rig's size, so the game plays as before), rimmed in dark,
# and marked over the head. The rim lights up while a shot being aimed would reach them.
LOOK_SCALE = 1.45
TARGET_RIM = "#14141C"
TARGET_RIM_WIDTH = 0.05          # world units
ARROW_HEIGHT = 1.8 * LOOK_SCALE + 1.0
ARROW_SIZE = 1.6

# Which material each visible part of the rig takes: "body" is the variant's body colour,
# "legs" its trousers, the rest as named.
PART_PAINT = {
    "Torso": "body", "LeftUpperArm": "sleeves", "RightUpperArm": "sleeves",
    "LeftForearm": "sleeves", "RightForearm": "sleeves",
    "Pelvis": "legs", "LeftThigh": "legs", "RightThigh": "legs", "LeftShin": "legs", "RightShin": "legs",
    "LeftFoot": "TargetShoes", "RightFoot": "TargetShoes",
    "LeftHand": "skin", "RightHand": "skin", "HeadMesh": "skin", "Nose": "skin",
}


def load_figure():
    with open(os.path.join(CONTENT, "templates", "Figure.json"), encoding="utf-8") as f:
        fig = json.load(f)
    fig.pop("comment", None)
    return fig


def find(o, path):
    for name in path.split("/"):
        o = next(c for c in o["children"] if c["name"] == name)
    return o


def paint(o, colours):
    for c in o.get("components", []):
        if c["type"] == "MeshRenderer" and o["name"] in PART_PAINT:
            want = PART_PAINT[o["name"]]
            if want == "sleeves":
                want = colours.get("sleeves", "body")
            c["materials"] = [colours.get(want, want)]
    for ch in o.get("children", []):
        paint(ch, colours)


def pose(fig, joints):
    """Turns rig joints (by path below Hips) to fixed angles: a ragdoll's rest pose."""
    hips = find(fig, "Model/Armature/Hips")
    for path, rot in joints.items():
        find(hips, path)["rotation"] = list(rot)


# The head joint's frame: +X up out of the neck, +Z the way the face looks, +Y to the figure's
# left; the skull is a ball of radius 0.15 centred 0.14 up.
def hat_cap(colour):
    return [obj("Crown", pos=[0.2, 0, -0.01], scale=[0.2, 0.32, 0.32], comps=[mesh("sphere", colour)]),
            obj("Brim", pos=[0.21, 0, 0.15], scale=[0.03, 0.26, 0.16], comps=[mesh("box", colour)])]


def hat_beanie(colour):
    return [obj("Knit", pos=[0.2, 0, -0.01], scale=[0.24, 0.325, 0.325], comps=[mesh("sphere", colour)]),
            obj("Bobble", pos=[0.33, 0, -0.01], scale=0.08, comps=[mesh("sphere", colour)])]


def hat_top(colour):
    return [obj("Brim", pos=[0.26, 0, 0], rot=[0, 0, -90], scale=[0.42, 0.012, 0.42], comps=[mesh("cylinder", colour)]),
            obj("Crown", pos=[0.38, 0, 0], rot=[0, 0, -90], scale=[0.26, 0.12, 0.26], comps=[mesh("cylinder", colour)]),
            obj("Band", pos=[0.29, 0, 0], rot=[0, 0, -90], scale=[0.27, 0.02, 0.27], comps=[mesh("cylinder", "TargetRed")])]


def hair(colour="TargetHair"):
    return [obj("Hair", pos=[0.17, 0, -0.025], scale=[0.26, 0.31, 0.31], comps=[mesh("sphere", colour)])]


def shades():
    return [obj("Shades", pos=[0.18, 0, 0.135], scale=[0.05, 0.25, 0.04], comps=[mesh("box", "TargetGlasses")])]


VARIANTS = {
    # Levels place this one: three looks, one kept per criminal on its first frame.
    "Criminal": dict(body="TargetSignature", legs="TargetTrousers", skin="TargetSkin", scale=1.0,
                     looks={"LookCap": hat_cap("TargetCap"), "LookBeanie": hat_beanie("TargetBeanie"),
                            "LookShades": hair() + shades()}),
    "CriminalThug": dict(body="TargetSignature", legs="TargetJeans", skin="TargetSkinDark", scale=1.12,
                         looks={"LookBeanie": hat_beanie("TargetHat"), "LookBald": shades()}),
    "CriminalBoss": dict(body="TargetSignature", legs="TargetTrousers", skin="TargetSkin", scale=1.25,
                         looks={"LookTopHat": hat_top("TargetHat")}),
    "CriminalRunner": dict(body="TargetSignature", legs="TargetStripes", skin="TargetSkin", scale=0.92,
                           looks={"LookCap": hat_cap("TargetOrange"), "LookHair": hair()}),
}


def rim(o):
    """Gives every visible part under `o` the dark rim."""
    for c in o.get("components", []):
        if c["type"] == "MeshRenderer":
            c["outlineColor"] = TARGET_RIM
            c["outlineWidth"] = TARGET_RIM_WIDTH
    for ch in o.get("children", []):
        rim(ch)


def look_scale(fig, k):
    # The model only: the root's colliders and the head's child path stay as they are.
    model = find(fig, "Model")
    model["scale"] = [k, k, k]


def criminal(name, v):
    fig = load_figure()
    paint(fig, v)
    head = find(fig, HEAD)
    picks = []
    for look, parts in v["looks"].items():
        head["children"].append(obj(look, children=parts))
        picks.append(HEAD + "/" + look)
    rim(fig)
    look_scale(fig, LOOK_SCALE)
    fig["children"].append(obj("TargetMark", pos=[0, ARROW_HEIGHT, 0], comps=[
        comp("SpriteRenderer", sprite="TargetArrow", size=[ARROW_SIZE, ARROW_SIZE])]))
    fig["name"] = name
    fig["tag"] = "Criminal"
    fig["layer"] = CHARACTERS
    if v["scale"] != 1.0:
        fig["scale"] = v["scale"]
    ragdoll = "Ragdoll" + name[len("Criminal"):]
    fig["components"] = fig.get("components", []) + [
        # Upright, but free to fall: a criminal whose floor is blown away comes down with the
        # rubble instead of standing in the air.
        comp("Rigidbody", mass=80, constraints=56),
        comp("CapsuleCollider", radius=0.35, height=1.8, center=[0, 0.9, 0]),
        comp("SphereCollider", radius=0.25, center=[0, 1.62, 0]),
        comp("CheckHit", Marker="TargetMark", AnimatedPlayerPick=picks, PlusCoins="CoinLabel", Body=TORSO,
             MiddleSpin="Model/Armature/Hips", Bandanna="FaceMask", SpawnableRagDol=ragdoll),
        comp("TargetMark", Arrow="TargetMark", Figure="Model", LitSprite="TargetArrowLit"),
    ]
    return fig, ragdoll


# The ragdoll's bones: rig joint (path below Hips; "" is Hips itself), the bone it hangs from,
# kilograms and its colliders. A bone's origin is its pivot; parts under a bone without a body
# of its own (Spine and the Pelvis under it, Head under Neck, hands and feet) ride with it.
# About 112 kg in all, so the 1100 kick at the pelvis throws the figure some five metres up; the
# pelvis and chest carry most of it because the joints pull the lighter ends about most.
BONES = [
    ("", None, 28, [comp("BoxCollider", size=[0.32, 0.2, 0.2], center=[0, -0.01, 0])]),
    ("Spine/Chest", "", 25, [comp("BoxCollider", size=[0.36, 0.44, 0.22], center=[0, -0.02, 0])]),
    ("Spine/Chest/Neck", "Spine/Chest", 8, [comp("SphereCollider", radius=0.15, center=[0, 0.2, 0])]),
    ("Spine/Chest/LeftArm", "Spine/Chest", 5,
     [comp("CapsuleCollider", radius=0.06, height=0.32, center=[0, -0.15, 0])]),
    ("Spine/Chest/LeftArm/LeftElbow", "Spine/Chest/LeftArm", 3.5,
     [comp("CapsuleCollider", radius=0.055, height=0.38, center=[0, -0.18, 0])]),
    ("Spine/Chest/RightArm", "Spine/Chest", 5,
     [comp("CapsuleCollider", radius=0.06, height=0.32, center=[0, -0.15, 0])]),
    ("Spine/Chest/RightArm/RightElbow", "Spine/Chest/RightArm", 3.5,
     [comp("CapsuleCollider", radius=0.055, height=0.38, center=[0, -0.18, 0])]),
    ("LeftLeg", "", 11, [comp("CapsuleCollider", radius=0.08, height=0.46, center=[0, -0.22, 0])]),
    ("LeftLeg/LeftKnee", "LeftLeg", 6,
     [comp("CapsuleCollider", radius=0.07, height=0.44, center=[0, -0.21, 0]),
      comp("BoxCollider", size=[0.13, 0.07, 0.24], center=[0, -0.46, 0.05])]),
    ("RightLeg", "", 11, [comp("CapsuleCollider", radius=0.08, height=0.46, center=[0, -0.22, 0])]),
    ("RightLeg/RightKnee", "RightLeg", 6,
     [comp("CapsuleCollider", radius=0.07, height=0.44, center=[0, -0.21, 0]),
      comp("BoxCollider", size=[0.13, 0.07, 0.24], center=[0, -0.46, 0.05])]),
]

HIPS = "Model/Armature/Hips"


def bone_joint(path, parent):
    """The joint tying a bone to the one it hangs from, limits in degrees from the rest pose."""
    other = HIPS + ("/" + parent if parent else "")
    last = path.split("/")[-1]
    if last in ("LeftElbow", "RightElbow"):
        # The forearm folds forward only (a turn against +X), never back past straight.
        return comp("HingeJoint", connectedBody=other, axis=[1, 0, 0], minAngle=-125, maxAngle=0)
    if last in ("LeftKnee", "RightKnee"):
        return comp("HingeJoint", connectedBody=other, axis=[1, 0, 0], minAngle=0, maxAngle=125)
    if last == "Chest":
        # Pivot low in the belly, where the spine bends, rather than at the chest joint itself.
        return comp("BallJoint", connectedBody=other, anchor=[0, -0.19, 0], axis=[0, 1, 0],
                    swingAxis=[1, 0, 0], swingLimit1=40, swingLimit2=25, twistLimit=25)
    if last == "Neck":
        return comp("BallJoint", connectedBody=other, axis=[0, 1, 0], swingAxis=[1, 0, 0],
                    swingLimit1=40, swingLimit2=30, twistLimit=40)
    if last in ("LeftArm", "RightArm"):
        # The arms rest half raised, so the cone reaches from hanging down to above the head.
        return comp("BallJoint", connectedBody=other, axis=[0, -1, 0], swingAxis=[0, 0, 1],
                    swingLimit1=70, swingLimit2=70, twistLimit=30)
    # Hips: a leg swings further forward and back than out to the side.
    return comp("BallJoint", connectedBody=other, axis=[0, -1, 0], swingAxis=[1, 0, 0],
                swingLimit1=70, swingLimit2=35, twistLimit=20)


def ragdoll(name, v, look=1.0):
    """The ragdoll of a figure drawn `look` times its rig's size (a criminal's: LOOK_SCALE)."""
    fig = load_figure()
    paint(fig, v)
    if look != 1.0:
        rim(fig)
    fig["name"] = name
    fig["layer"] = CHARACTERS
    # As large as the figure it replaces; a ragdoll is all bodies, so its root carries the size.
    if v["scale"] * look != 1.0:
        fig["scale"] = v["scale"] * look
    # The rest pose the joints' limits count from: legs a little apart, arms half raised.
    pose(fig, {"LeftLeg": [0, 0, -8], "RightLeg": [0, 0, 8],
               "Spine/Chest/LeftArm": [0, 0, -50], "Spine/Chest/RightArm": [0, 0, 50]})
    hips = find(fig, HIPS)
    for path, parent, kg, colliders in BONES:
        bone = find(hips, path) if path else hips
        # A blast still under way pushes every "Off" body it finds once per collider, whatever
        # its mass: on all eleven bones that would fling the light limbs off at many metres per
        # second. Only the pelvis and chest take it, about the push the dead criminal would
        # have had, and a push on the chest above the pelvis tips the figure over away from it.
        if path in ("", "Spine/Chest"):
            bone["tag"] = "Off"
        bone["layer"] = CHARACTERS
        bone["components"] = [comp("Rigidbody", mass=kg, drag=0.1, angularDrag=3)] + colliders
        if parent is not None:
            bone["components"].append(bone_joint(path, parent))
    fig["children"].append(obj("DeathPuff", pos=[0, 0.6, 0], comps=[comp(
        "ParticleSystem", playOnAwake=True, burstCount=18, lifetime=0.9, speed=2.5, upwardSpeed=1.0,
        size=0.45, endSize=1.2, startColor=[0.92, 0.9, 0.86, 0.8], endColor=[0.7, 0.68, 0.66, 0], drag=2.0)]))
    fig["components"] = [comp("SpawnedRagdol", MyBody=TORSO, MiddleSpin=HIPS, RagDolChild="DeathPuff",
                              Bandanna="FaceMask", Tumble=90)]
    return fig


def face_mask():
    # Seen from the head joint the mask sits at (0.245, 0.017, 0) turned (-90, -90, 0): its own
    # +X looks where the face looks, +Y is up and +Z the figure's left. The skull's centre is
    # then 0.105 below and 0.017 to the right; the band goes round it at eye height.
    band = [0, -0.075, -0.0165]
    return obj("FaceMask", children=[
        obj("Band", pos=band, scale=[0.33, 0.045, 0.33], comps=[mesh("cylinder", "TargetMask")]),
        obj("Knot", pos=[-0.165, -0.085, -0.0165], scale=[0.07, 0.1, 0.07], comps=[mesh("sphere", "TargetMask")]),
    ])


def coin_label():
    return obj("CoinLabel", comps=[comp("FloatAway", riseSpeed=2.5, lifeSeconds=1.2, fadeSeconds=0.5)],
               children=[obj("Plus", pos=[-0.36, 0, 0], comps=[comp("SpriteRenderer", sprite="CoinPlus", size=[0.7, 0.7])]),
                         obj("Coin", pos=[0.3, 0, 0], comps=[comp("SpriteRenderer", sprite="IconCoin", size=[0.8, 0.8])])])


def tnt_crate():
    return obj("TNTCrate", tag="TNT", comps=[
        comp("Rigidbody", mass=25),
        comp("BoxCollider", size=[1.2, 1.2, 1.2], center=[0, 0.6, 0]),
        comp("NavMeshObstacle"),
        comp("ExplosionTnt"),
    ], children=[
        obj("Box", pos=[0, 0.6, 0], scale=1.2, comps=[mesh("box", "TntRed")]),
        obj("BandTop", pos=[0, 0.95, 0], scale=[1.22, 0.14, 1.22], comps=[mesh("box", "TntBand")]),
        obj("BandBottom", pos=[0, 0.25, 0], scale=[1.22, 0.14, 1.22], comps=[mesh("box", "TntBand")]),
    ])


def fence():
    # The origin, which is also the centre of mass, stands on the ground a little in front of
    # the panel's foot, so a released fence topples over rather than standing on its own.
    lean = -0.18
    parts = [obj("RailTop", pos=[0, 0.95, lean], scale=[3.0, 0.12, 0.08], comps=[mesh("box", "FenceWood"), white()]),
             obj("RailLow", pos=[0, 0.45, lean], scale=[3.0, 0.12, 0.08], comps=[mesh("box", "FenceWood"), white()])]
    for i, x in enumerate([-1.45, 0, 1.45]):
        parts.append(obj("Post%d" % i, pos=[x, 0.55, lean], scale=[0.14, 1.1, 0.14], comps=[mesh("box", "FencePost"), white()]))
    return obj("Fence", tag="Fence", comps=[
        comp("Rigidbody", mass=15, isKinematic=True),
        comp("BoxCollider", size=[3.0, 1.1, 0.14], center=[0, 0.55, lean]),
        # Walkers go round a standing fence; one knocked flat is stepped over.
        comp("NavMeshObstacle"),
    ], children=parts)


def kill_volume():
    return obj("KillVolume", pos=[0, -40, 0], comps=[comp("BoxCollider", isTrigger=True, size=[600, 20, 600]),
                                                      comp("KillAll")])


def write_all():
    write_json("materials/targets.json", MATERIALS)
    write_json("sprites/targets.json", SPRITES)
    for name, v in VARIANTS.items():
        fig, rname = criminal(name, v)
        write_json("templates/%s.json" % name, fig)
        write_json("templates/%s.json" % rname, ragdoll(rname, v, LOOK_SCALE))
    write_json("templates/FaceMask.json", face_mask())
    write_json("templates/CoinLabel.json", coin_label())
    write_json("templates/TNTCrate.json", tnt_crate())
    write_json("templates/Fence.json", fence())
    write_json("templates/KillVolume.json", kill_volume())


def extend(parts):
    write_all()
    parts["world"].append(kill_volume())


if __name__ == "__main__":
    write_all()
