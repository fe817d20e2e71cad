"""Small builders for scene-file objects, so that generated scenes stay readable and consistent.

Every function returns the plain dictionaries the scene format uses (see src/platform/content.h).
UI lengths are reference pixels of the 1080 x 1920 canvas.
"""

import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")


def write_json(rel_path, data):
    path = os.path.join(CONTENT, rel_path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def obj(name, *, tag=None, layer=None, active=None, pos=None, rot=None, scale=None, comps=None,
        children=None, template=None):
    o = {}
    if template:
        o["template"] = template
    o["name"] = name
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = list(pos)
    if rot is not None:
        o["rotation"] = list(rot)
    if scale is not None:
        o["scale"] = list(scale) if isinstance(scale, (list, tuple)) else scale
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def comp(type_name, **fields):
    c = {"type": type_name}
    c.update(fields)
    return c


def mesh(kind, *materials, shadows=True):
    c = comp("MeshRenderer", mesh=kind, materials=list(materials))
    if not shadows:
        c["castShadows"] = False
    return c


# ------------------------------------------------------------------ UI

def rect(anchor=(0.5, 0.5), size=(100, 100), pos=(0, 0), pivot=(0.5, 0.5), stretch=None):
    """A RectTransform: anchored at one point with a fixed size, or stretched between two."""
    if stretch:
        amin, amax = stretch
        return comp("RectTransform", anchorMin=list(amin), anchorMax=list(amax), pivot=list(pivot),
                    anchoredPosition=list(pos), sizeDelta=list(size))
    return comp("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor), pivot=list(pivot),
                anchoredPosition=list(pos), sizeDelta=list(size))


def ui(name, rt, *comps, active=None, children=None):
    return obj(name, active=active, comps=[rt] + list(comps), children=children)


def label(name, rt, text, size=60, color="#FFFFFF", align="MiddleCenter", outline=4,
          outline_color="#1B1B2F", extra=None, active=None):
    t = comp("Text", text=text, fontSize=size, color=color, alignment=align, bold=True,
             outlineWidth=outline, outlineColor=outline_color)
    comps = [t] + (extra or [])
    return ui(name, rt, *comps, active=active)


def image(name, rt, sprite=None, color="#FFFFFF", extra=None, children=None, active=None,
          raycast=True, **image_fields):
    im = comp("Image", color=color)
    if sprite:
        im["sprite"] = sprite
    if not raycast:
        im["raycastTarget"] = False
    im.update(image_fields)
    return ui(name, rt, im, *(extra or []), children=children, active=active)


def button(name, rt, method, target, sprite="ButtonGreen", arg=None, children=None, active=None,
           component=None, extra=None, color="#FFFFFF"):
    binding = {"object": target, "method": method}
    if component:
        binding["component"] = component
    if arg is not None:
        binding["arg"] = arg
    b = comp("Button", onClick=[binding], transition="ColorTint",
             normalColor="#FFFFFF", pressedColor="#C8C8C8", disabledColor="#8A8A8A80")
    return image(name, rt, sprite=sprite, color=color, extra=[b] + (extra or []), children=children,
                 active=active)


def animator(controller, enabled=True):
    a = comp("Animator", controller=controller)
    if not enabled:
        a["enabled"] = False
    return a


# ------------------------------------------------------------------ capture looks

CAPTURE_WHITE = "CaptureWhite"


def white(role="building", slots=1):
    """The capture look of one piece of the city (a SwitchMaterial), to put beside its renderer.

    role "building" (buildings and decorations: white in the all-white look), "road" (anything
    flat on the ground: white in both white looks) or "sprite" (a flat picture: hidden in the
    all-white look). A mesh with several material slots names how many to whiten."""
    c = comp("SwitchMaterial", AllWhiteMaterial=CAPTURE_WHITE)
    if role == "road":
        c["IsARoadBit"] = True
    elif role == "sprite":
        c["JustHideSprite"] = True
    if slots > 1:
        c["Mulit"] = True
        c["MultiAmount"] = slots
    return c


# ------------------------------------------------------------------ animation


def clip(length, curves, loop=False, events=None):
    c = {"length": length, "loop": loop, "curves": curves}
    if events:
        c["events"] = events
    return c


def one_state_controller(state, c):
    return {"parameters": {},
            "layers": [{"name": "Base", "default": state, "states": {state: {"clip": state}}}],
            "clips": {state: c}}
