"""The level camera's own effects: the opening move, the look-at and the shake.

camera_components() gives the components that go on the main camera object; the aiming module
puts them on the camera it builds. Without that module the camera of the scene script gets them
here instead (extend). Either way the camera starts in its title view, and at tap-to-play the
opening move carries it down to the play view, where CamANim.UnlockTheControls switches the
look-at, aim control, shooting and shake on.

Writes anims/CameraOpening.json and adds CameraTarget (the point the camera keeps facing) to
parts["world"].
"""

import math
import sys

from ui_kit import comp, obj, write_json

CAMERA = "Main Camera"
TARGET = "CameraTarget"

# The camera hangs in a rig scaled down by RIG_SCALE, and is itself scaled up by the inverse, so
# it sees the world at its true size. A shake throws the camera a fixed 10.2 of its local units
# from where it stood, fresh every frame; the rig's scale makes that about half a world unit: a
# jolt the player feels, with the blast it answers still in the middle of the picture.
RIG = "CameraRig"
RIG_SCALE = 0.05
CAMERA_PATH = RIG + "/" + CAMERA

# The play view; the aiming module places its camera here too.
PLAY_POS = (0, 32, -34)
PLAY_ROT = (44, 0, 0)
# The title view: further out and to the left, looking over the whole block.
TITLE_POS = (-22, 46, -64)
TITLE_ROT = (30, 20, 0)
OPENING_SECONDS = 1.0


def to_rig(pos):
    """A world position as the camera's local position inside the rig."""
    return [round(c / RIG_SCALE, 4) for c in pos]


def rigged(cam):
    """The rig holding `cam`, a camera object placed in world units."""
    cam = dict(cam)
    cam["position"] = to_rig(cam.get("position", (0, 0, 0)))
    cam["scale"] = round(1 / RIG_SCALE, 6)
    return obj(RIG, scale=RIG_SCALE, children=[cam])


def play_view():
    try:
        from features import aiming
        return tuple(aiming.CAMERA_POS), tuple(aiming.CAMERA_ROT)
    except (ImportError, AttributeError):
        return PLAY_POS, PLAY_ROT


def look_target():
    """Where the play view's forward meets the ground, so the look-at takes over without a jolt."""
    (x, y, z), (pitch, yaw, _) = play_view()
    p, w = math.radians(pitch), math.radians(yaw)
    reach = y / math.tan(p)
    return (round(x + reach * math.sin(w), 3), 0, round(z + reach * math.cos(w), 3))


def opening_controller(title=(TITLE_POS, TITLE_ROT), play=None):
    """The opening move from the `title` view to the `play` view, each a (world position,
    rotation) pair; the play view defaults to the aiming module's."""
    pos, rot = play or play_view()
    title_pos, title_rot = title
    hold = {"length": 1, "loop": True, "curves": [
        {"path": "", "property": "localPosition", "keys": [[0, to_rig(title_pos)]]},
        {"path": "", "property": "localEulerAngles", "keys": [[0, list(title_rot)]]},
    ]}
    swoop = {"length": OPENING_SECONDS, "loop": False, "curves": [
        {"path": "", "property": "localPosition", "interp": "smooth",
         "keys": [[0, to_rig(title_pos)], [OPENING_SECONDS, to_rig(pos)]]},
        {"path": "", "property": "localEulerAngles", "interp": "smooth",
         "keys": [[0, list(title_rot)], [OPENING_SECONDS, list(rot)]]},
    ], "events": [{"time": "end", "method": "UnlockTheControls", "component": "CamANim"}]}
    return {
        "comment": "The level camera: held in the title view, then (played by CamANim at tap-to-play) "
                   "carried down to the play view in %.1f s, handing over to the player at the end. "
                   "Positions are in the camera rig's units (world units / %g)." % (OPENING_SECONDS, RIG_SCALE),
        "parameters": {},
        "layers": [{"name": "Base", "default": "Title",
                    "states": {"Title": {"clip": "Title"}, "Opening": {"clip": "Opening"}}}],
        "clips": {"Title": hold, "Opening": swoop},
    }


def camera_components():
    """The components of the main camera object that belong to the camera effects."""
    return [
        comp("Animator", controller="CameraOpening"),
        comp("CamANim", TheCamera=CAMERA_PATH),
        # Off until the opening move ends; UnlockTheControls switches them on.
        {"type": "CamLookAT", "enabled": False, "target": TARGET},
        {"type": "CamShake", "enabled": False, "TheCam": CAMERA_PATH},
    ]


def _has_camera_effects(o):
    return any(c.get("type") == "CamANim" for c in o.get("components", []))


def _fit_scene_camera(parts):
    # Without the aiming module's rig the scene script's own camera carries the effects. The
    # check runs when the scene is assembled, after every feature has had its say.
    for name in ("__main__", "make_main_mode"):
        m = sys.modules.get(name)
        if m is None or not hasattr(m, "world") or not hasattr(m, "main_mode"):
            continue
        if getattr(m.world, "_camera_effects", False):
            continue
        inner = m.world

        def world(inner=inner):
            objs = inner()
            cams = [o for o in objs + parts["world"] if o.get("name") == CAMERA]
            if cams and not any(_has_camera_effects(c) for c in cams):
                cams[0].setdefault("components", []).extend(camera_components())
            return objs
        world._camera_effects = True
        m.world = world


def extend(parts):
    write_json("anims/CameraOpening.json", opening_controller())
    parts["world"].append(obj(TARGET, pos=look_target()))
    _fit_scene_camera(parts)
