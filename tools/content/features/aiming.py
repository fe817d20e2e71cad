"""The camera rig of the main scene and the rocket it fires.

Adds to parts["world"]:
  Main Camera     the level camera with the aim control and the shooting component, and the
                  three launch points; the camera module's components join it (camera_components)
  AimArea/Aimer   the aim marker, moved by the drag inside AimArea's rectangle, carrying the three
                  target points and the aim ray that puts the probe ball on whatever lies below
  ProbeBall       the aim probe (ignore-ray layer) with its trigger volume and the cross-hair
  RocketCatcher   an invisible slab under the ground, so that every rocket meets a collider

Writes templates/Rocket.json, templates/RocketBurst.json and materials/rockets.json.

The aim rectangle is local x and z from 0 to 2.584 (the aim control's far edges). AimArea is
scaled by AIM_SCALE so that this covers the streets of the world-1 stages; one unit of marker
movement per 250 pixels of finger travel is therefore AIM_SCALE world units along each axis.
"""

import math
import sys

from ui_kit import comp, mesh, obj, write_json

try:
    from features import camera as camera_feature
except ImportError:  # the camera module may not be there yet
    camera_feature = None

CAMERA = "Main Camera"
# Where the camera sits in the scene: inside the camera module's rig when there is one.
CAMERA_PATH = getattr(camera_feature, "CAMERA_PATH", CAMERA)
CAMERA_POS = (0, 32, -34)
CAMERA_ROT = (44, 0, 0)

# The area stays inside the zoomed-in view and below the top panel, so the marker is always in
# sight while aiming; a blast still reaches 12 units past its edges. World 1's stages keep their
# criminals inside it (tools/content/make_main_mode.py).
AIM_SCALE = (8.0, 11.6, 11.6)
AIM_ORIGIN = (-10, 0, -8)       # world x from -10 to 10.7, z from -8 to 22

# The near edges sit on AimArea's origin rather than the aim control's default 21 pixels in: the
# first press then lands on the corner with nothing of the finger's travel eaten by the clamp, so
# the marker follows the finger from the very first pixel.
NEAR_EDGE_PIXELS = 0
# The whole rectangle (2.584 marker units a side, as with the aim control's own bounds) within
# 440 pixels of finger travel: one drag across a 540-pixel-wide phone reaches from one edge to
# the other with room to spare, where the default 250 pixels a unit needed 646.
AIM_RANGE_PIXELS = 440
AIM_UNITS = 2.584
SENSITIVITY = AIM_RANGE_PIXELS / AIM_UNITS
PROBE_RADIUS = 4.0               # world units; the criminals the next shot can reach
IGNORE_RAY = 2                   # physics layer the aim ray passes through
SKINS = 10                       # rocket skins 0 to 9, as numbered by the rocket shop


# ------------------------------------------------------------------ materials

def materials():
    m = {
        "RocketRed": {"color": "#E8453C"}, "RocketWhite": {"color": "#F4F4F0"},
        "RocketBlue": {"color": "#3A7BE0"}, "RocketYellow": {"color": "#FFD23F"},
        "RocketGreen": {"color": "#4FA64A"}, "RocketOlive": {"color": "#6B7A3A"},
        "RocketGold": {"color": "#E8B730", "emission": 0.15}, "RocketBlack": {"color": "#2A2A33"},
        "RocketOrange": {"color": "#FF8A2B"}, "RocketPurple": {"color": "#8A5BD6"},
        "RocketPink": {"color": "#FF6FB5"}, "RocketCyan": {"color": "#3CD6E0"},
        "RocketSteel": {"color": "#9AA3AE"}, "RocketGlass": {"color": "#9FE3FF", "emission": 0.3},
        "RocketFlame": {"shader": "unlit", "color": "#FFB52E"},
        "RocketFlameCore": {"shader": "unlit", "color": "#FFF4C2"},
        "RocketGlow": {"shader": "unlit", "color": "#FFD84A66"},
    }
    write_json("materials/rockets.json", m)


def sprites():
    # Flat on the ground and smooth at any size: the disc is a bare circle the shader rounds, the
    # rings and ticks are drawn art.
    write_json("sprites/aiming.json", {
        "BlastDiscFill": {"kind": "circle", "color": "#FF8A3D2C", "width": 64, "height": 64},
        "BlastDiscEdge": {"kind": "ring", "color": "#FF6A2AE6", "width": 512, "height": 512, "thickness": 10},
        "CrossHairRing": {"kind": "ring", "color": "#F01E1E", "width": 256, "height": 256, "thickness": 28},
        "CrossHairTick": {"kind": "rounded", "color": "#F01E1E", "width": 64, "height": 160, "radius": 30},
        "CrossHairDot": {"kind": "circle", "color": "#FFFFFF", "width": 64, "height": 64},
        "AimMarkerRing": {"kind": "ring", "color": "#FFFFFF", "outline": "#1B1B2F", "width": 256,
                          "height": 256, "thickness": 30},
        "AimMarkerDot": {"kind": "circle", "color": "#FFD23F", "width": 64, "height": 64},
    })


# ------------------------------------------------------------------ rocket skins
# Every model stands on the rocket's origin with its nose along +Y, the axis a rocket flies along
# once it has reached its target's height. Cylinders are 2 tall, cones 1, so scales read as
# (diameter, half length, diameter).

def part(name, kind, material, pos, scale, rot=None):
    return obj(name, pos=pos, rot=rot, scale=scale, comps=[mesh(kind, material)])


def fins(material, count=3, y=-0.42, reach=0.2, size=(0.04, 0.3, 0.22)):
    out = []
    for i in range(count):
        yaw = 360.0 * i / count
        a = math.radians(yaw)
        out.append(part("Fin%d" % i, "box", material, (reach * math.sin(a), y, reach * math.cos(a)), size,
                        rot=(0, yaw, 0)))
    return out


def classic(body, nose, fin, band=None, d=0.3, length=1.0):
    half = length / 2
    kids = [part("Body", "cylinder", body, (0, 0, 0), (d, half, d)),
            part("Nose", "cone", nose, (0, half + 0.18, 0), (d, 0.36, d))]
    if band:
        kids.append(part("Band", "cylinder", band, (0, half * 0.45, 0), (d * 1.04, 0.06, d * 1.04)))
    return kids + fins(fin, reach=d * 0.65)


def skin_models():
    s = [
        # 0: plain steel
        classic("RocketSteel", "RocketSteel", "RocketBlack"),
        # 1: the starter: white with a red nose and fins
        classic("RocketWhite", "RocketRed", "RocketRed", band="RocketRed"),
        # 2: blue with a yellow band
        classic("RocketBlue", "RocketYellow", "RocketYellow", band="RocketYellow"),
        # 3: a long, thin green missile with four fins
        [part("Body", "cylinder", "RocketOlive", (0, 0, 0), (0.22, 0.62, 0.22)),
         part("Nose", "cone", "RocketGreen", (0, 0.8, 0), (0.22, 0.36, 0.22))]
        + fins("RocketGreen", count=4, y=-0.5, reach=0.15, size=(0.03, 0.26, 0.2)),
        # 4: gold
        classic("RocketGold", "RocketGold", "RocketWhite", band="RocketWhite"),
        # 5: black and orange, with a glass eye
        classic("RocketBlack", "RocketOrange", "RocketOrange")
        + [part("Eye", "sphere", "RocketGlass", (0, 0.2, 0.14), (0.12, 0.12, 0.08))],
        # 6: a round purple bomb on a short body
        [part("Body", "cylinder", "RocketPurple", (0, -0.1, 0), (0.3, 0.35, 0.3)),
         part("Nose", "sphere", "RocketPink", (0, 0.32, 0), (0.42, 0.42, 0.42))]
        + fins("RocketPurple", y=-0.38),
        # 7: candy stripes
        [part("Body", "cylinder", "RocketWhite", (0, 0, 0), (0.3, 0.5, 0.3)),
         part("Nose", "cone", "RocketRed", (0, 0.68, 0), (0.3, 0.36, 0.3))]
        + [part("Stripe%d" % i, "cylinder", "RocketRed", (0, -0.35 + i * 0.25, 0), (0.31, 0.05, 0.31))
           for i in range(4)] + fins("RocketRed"),
        # 8: a little shuttle with wings
        [part("Body", "capsule", "RocketWhite", (0, 0, 0), (0.3, 0.5, 0.3)),
         part("WingL", "box", "RocketBlack", (-0.25, -0.25, 0), (0.4, 0.35, 0.04), rot=(0, 0, 20)),
         part("WingR", "box", "RocketBlack", (0.25, -0.25, 0), (0.4, 0.35, 0.04), rot=(0, 0, -20)),
         part("Window", "sphere", "RocketGlass", (0, 0.35, 0.12), (0.14, 0.14, 0.1))],
        # 9: a firework: striped tube on a stick
        [part("Tube", "cylinder", "RocketPink", (0, 0.15, 0), (0.28, 0.35, 0.28)),
         part("Ring", "cylinder", "RocketCyan", (0, 0.15, 0), (0.29, 0.08, 0.29)),
         part("Tip", "cone", "RocketCyan", (0, 0.68, 0), (0.28, 0.36, 0.28)),
         part("Stick", "cylinder", "RocketYellow", (0, -0.55, 0), (0.05, 0.4, 0.05))],
    ]
    assert len(s) == SKINS
    return [obj("Skin%d" % i, active=False, children=kids) for i, kids in enumerate(s)]


def rocket():
    controller = comp("RocketController", ExplosionDrop="ExplosionBlast", ExplodeEffect="RocketBurst",
                      MyCam="MyCam", RocketModels=["Models/Skin%d" % i for i in range(SKINS)],
                      ScatterPop="ScatterPop")
    # Child order matters: the shooter switches on child 1, the finishing-shot glow.
    return obj("Rocket", tag="Rocket", layer=IGNORE_RAY, comps=[
        controller,
        # Kinematic, so that the trigger also hears the ground and buildings, which have no body.
        comp("Rigidbody", isKinematic=True, useGravity=False),
        # Wide enough that a step of the fastest rocket cannot pass through a roof slab.
        comp("SphereCollider", isTrigger=True, radius=0.9),
    ], children=[
        obj("Models", children=skin_models()),
        obj("FinishingShot", active=False, children=[
            part("Aura", "sphere", "RocketGlow", (0, 0.1, 0), (1.1, 1.6, 1.1)),
            obj("Sparkles", pos=(0, -0.5, 0), comps=[comp(
                "ParticleSystem", burstCount=12, rate=70, lifetime=0.7, speed=1.5, size=0.3, endSize=0.05,
                startColor="#FFF1A8", endColor="#FFB52E00", drag=1.0, playOnAwake=True)]),
        ]),
        obj("MyCam", pos=(0, -2.2, 0), rot=(-90, 0, 0), comps=[
            # A view from the rocket for later use; switched off so that it never draws over the
            # level camera.
            {"type": "Camera", "enabled": False, "fieldOfView": 60, "nearClipPlane": 0.1}]),
        obj("Exhaust", pos=(0, -0.62, 0), children=[
            part("Flame", "cone", "RocketFlame", (0, -0.15, 0), (0.22, 0.35, 0.22), rot=(180, 0, 0)),
            part("Core", "cone", "RocketFlameCore", (0, -0.08, 0), (0.12, 0.2, 0.12), rot=(180, 0, 0)),
            obj("Smoke", comps=[comp(
                "ParticleSystem", burstCount=4, rate=45, lifetime=0.8, speed=0.6, size=0.35, endSize=1.1,
                startColor="#F2F2F2C0", endColor="#B0B0B000", drag=1.5, playOnAwake=True)]),
        ]),
    ])


def rocket_burst():
    # The rocket's own share of a detonation: dust thrown along the ground and a few shards; the
    # blast template brings the fire and smoke.
    return obj("RocketBurst", comps=[comp("BlastVisual", lifeSeconds=1.6)], children=[
        obj("Dust", comps=[comp("ParticleSystem", burstCount=24, lifetime=1.2, speed=9, upwardSpeed=0.5,
                                size=1.2, endSize=3.2, startColor="#D9CBB5D0", endColor="#D9CBB500",
                                drag=2.4)]),
        obj("Shards", comps=[comp("ParticleSystem", burstCount=16, lifetime=1.0, speed=12, upwardSpeed=8,
                                  size=0.25, endSize=0.2, startColor="#5A5A5A", endColor="#3A3A3A00",
                                  gravity=25, drag=0.3)]),
    ])


# ------------------------------------------------------------------ the rig


def camera_components():
    """The camera module's components for the camera object (look-at, shake, the opening)."""
    if camera_feature is not None and hasattr(camera_feature, "camera_components"):
        return list(camera_feature.camera_components())
    return []


def main_camera():
    # With the camera module present its opening animation switches the controls on at its end;
    # without it nothing would, so the controls start on and the level stays playable.
    cam_comps = camera_components()
    controls_on = not cam_comps
    shoot = comp("ShootController", Rocket="Rocket",
                 ShootFrom=CAMERA_PATH + "/ShootFrom", ShootFromLeft=CAMERA_PATH + "/ShootFromLeft",
                 ShootFromMiddle=CAMERA_PATH + "/ShootFromMiddle",
                 TargetCurrentPos="AimArea/Aimer/TargetCurrentPos", SplitPos1="AimArea/Aimer/SplitPos1",
                 SplitPos2="AimArea/Aimer/SplitPos2", CrossHair="ProbeBall/CrossHair", RayBall="ProbeBall")
    move = comp("MoveCam", Aimer="AimArea/Aimer", SensitivityAdjust=round(SENSITIVITY, 3),
                MaxBottom=NEAR_EDGE_PIXELS, MaxBottomX=NEAR_EDGE_PIXELS,
                MaxHieght=-AIM_RANGE_PIXELS, MaxHieghtX=-AIM_RANGE_PIXELS)
    if not controls_on:
        shoot["enabled"] = False
        move["enabled"] = False

    # Launch points below the view, turned so that their up axis is the camera's forward: a
    # rocket that has reached its target's height flies on into the ground, never into the sky.
    def launch(name, x):
        return obj(name, pos=(x, -3.4, 3), rot=(90, 0, 0))

    return obj(CAMERA, tag="MainCamera", pos=CAMERA_POS, rot=CAMERA_ROT, comps=[
        comp("Camera", fieldOfView=60, backgroundColor="#CFEFFF", farClipPlane=800), move, shoot,
    ] + cam_comps, children=[launch("ShootFrom", 0), launch("ShootFromLeft", -2.6),
                             launch("ShootFromMiddle", 2.6)])


def aim_area():
    sx, sy, _ = AIM_SCALE
    split = 4.0 / sx  # the three-way shot lands four world units either side of the aim
    return obj("AimArea", pos=AIM_ORIGIN, scale=AIM_SCALE, children=[
        obj("Aimer", layer=IGNORE_RAY, children=[
            obj("TargetCurrentPos", layer=IGNORE_RAY),
            obj("SplitPos1", layer=IGNORE_RAY, pos=(-split, 0, 0)),
            obj("SplitPos2", layer=IGNORE_RAY, pos=(split, 0, 0)),
            # High above the tallest roof, looking straight down.
            obj("AimRay", layer=IGNORE_RAY, pos=(0, 50 / sy, 0), rot=(90, 0, 0),
                comps=[comp("FinalAimChecker", RayBall="ProbeBall")]),
        ]),
    ])


def flat(name, sprite, size, pos=(0, 0, 0), yaw=0):
    """A sprite lying on the ground (its picture's top towards +Z after `yaw`)."""
    return obj(name, layer=IGNORE_RAY, pos=pos, rot=(90, yaw, 0),
               comps=[comp("SpriteRenderer", sprite=sprite, size=[size[0], size[1]], billboard=False)])


def cross_hair():
    parts = [flat("Ring", "CrossHairRing", (2.2, 2.2))]
    for i, yaw in enumerate((0, 90, 180, 270)):
        a = math.radians(yaw)
        parts.append(flat("Tick%d" % i, "CrossHairTick", (0.38, 0.95),
                          pos=(1.55 * math.sin(a), 0, 1.55 * math.cos(a)), yaw=yaw))
    parts.append(flat("Dot", "CrossHairDot", (0.55, 0.55), pos=(0, 0.01, 0)))
    return obj("CrossHair", layer=IGNORE_RAY, active=False, pos=(0, 0.14, 0), children=parts)


def blast_disc():
    # One unit across its radius: BlastDisc scales it to the blast's radius.
    return obj("BlastDisc", layer=IGNORE_RAY, pos=(0, 0.1, 0), comps=[comp("BlastDisc")], children=[
        flat("Fill", "BlastDiscFill", (2, 2)),
        flat("Edge", "BlastDiscEdge", (2, 2), pos=(0, 0.005, 0)),
    ])


def aim_marker():
    return obj("AimMarker", layer=IGNORE_RAY, comps=[
        comp("AimMarker", Probe="ProbeBall", Look="AimMarker/Look", TopPanel="Canvas/TopPanel"),
    ], children=[obj("Look", layer=IGNORE_RAY, children=[
        flat("Ring", "AimMarkerRing", (2.6, 2.6)),
        flat("Dot", "AimMarkerDot", (0.6, 0.6), pos=(0, 0.01, 0)),
    ])])


def probe_ball():
    r = PROBE_RADIUS
    return obj("ProbeBall", layer=IGNORE_RAY, active=False, pos=(0, -20, 0), comps=[
        comp("RayBallChecker"),
        # A body, so that the volume also hears criminals, which have none.
        comp("Rigidbody", isKinematic=True, useGravity=False),
        comp("SphereCollider", isTrigger=True, radius=r),
    ], children=[blast_disc(), cross_hair()])


def rocket_catcher():
    # Under the whole ground: a rocket fast enough to step through the ground's thickness between
    # two physics steps still ends in here instead of flying on for ever and holding the launcher.
    return obj("RocketCatcher", pos=(0, -11, 0), comps=[comp("BoxCollider", size=[400, 20, 400])])


def _replace_scene_camera():
    # The scene script builds a plain camera of its own; this module owns the camera object, so
    # the script's one is left out of the scene in favour of the rig's.
    for name in ("__main__", "make_main_mode"):
        m = sys.modules.get(name)
        if m is None or not hasattr(m, "world") or not hasattr(m, "main_mode"):
            continue
        if getattr(m.world, "_rig_camera", False):
            continue
        plain = m.world

        def world(plain=plain):
            return [o for o in plain() if o.get("name") != CAMERA]
        world._rig_camera = True
        m.world = world


def extend(parts):
    materials()
    sprites()
    write_json("templates/Rocket.json", rocket())
    write_json("templates/RocketBurst.json", rocket_burst())
    _replace_scene_camera()
    cam = main_camera()
    if camera_feature is not None and hasattr(camera_feature, "rigged"):
        cam = camera_feature.rigged(cam)
    parts["world"] += [cam, aim_area(), probe_ball(), aim_marker(), rocket_catcher()]
