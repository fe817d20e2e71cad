"""The capture set-up: the menu that prepares the game for recording footage, the white of its
white looks, and the collapse scene it can start.

Writes:
  materials/capture.json    the one white material every SwitchMaterial of the city shares
  sprites/capture_menu.json the menu's plain buttons, tinted by their state
  scenes/CPIMenu.json       the capture menu (build index 2)
  scenes/CollapseMode.json  a set piece of tall buildings full of criminals (build index 3),
                            played like a level, with its loop maps shown in turn
and adds the UAGlobals component, which tunes the white live, to the main scene.

The pieces of the city carry their capture look themselves (ui_kit.white beside their renderer).
"""

import copy

from ui_kit import (CAPTURE_WHITE, button, comp, image, label, mesh, obj, rect, ui, white,
                    write_json)

OFF_COLOUR = "#FF6F61"
ON_COLOUR = "#5BD35B"
WORLDS = 8


def materials():
    write_json("materials/capture.json", {CAPTURE_WHITE: {"color": "#FFFFFF"}})


def sprites():
    # White, so the state colour the menu gives the button is the colour the player sees.
    write_json("sprites/capture_menu.json", {
        "CaptureButton": {"kind": "rounded", "color": "#FFFFFF", "outline": "#1B1B2F", "width": 400,
                          "height": 150, "shadow": 0.35, "gloss": 0.25},
        "CaptureSquare": {"kind": "rounded", "color": "#FFFFFF", "outline": "#1B1B2F", "width": 150,
                          "height": 150, "radius": 36, "shadow": 0.35, "gloss": 0.25},
        "CaptureBackdrop": {"kind": "rect", "color": "#23243A", "width": 64, "height": 64},
        "CaptureCard": {"kind": "rounded", "color": "#FFFFFF14", "width": 960, "height": 400,
                        "radius": 40},
    })


def globals_object():
    return obj("UAGlobals", comps=[comp("UAGlobals", AllWhiteMaterial=CAPTURE_WHITE)])


# ------------------------------------------------------------------ the menu

MENU = "CPIManager"


def start_button(method, caption, y, colour, hint):
    return button(method, rect((0.5, 1), (860, 180), (0, y)), method, MENU, sprite="CaptureButton",
                  color=colour, children=[
        label("Caption", rect((0.5, 0.5), (800, 90), (0, 30)), caption, size=64),
        label("Hint", rect((0.5, 0.5), (800, 50), (0, -36)), hint, size=34, outline=0, color="#1B1B2F"),
    ])


def toggle(row, field, caption_field, method, name, y):
    return ui(row, rect((0.5, 1), (860, 150), (0, y)), children=[
        label("Name", rect((0, 0.5), (480, 110), (240, 0)), name, size=60, align="MiddleLeft"),
        button(field, rect((1, 0.5), (260, 130), (-130, 0)), method, MENU, sprite="CaptureButton",
               color=OFF_COLOUR, children=[
            label(caption_field, rect(stretch=((0, 0), (1, 1)), size=(0, 0)), "OFF", size=60)]),
    ])


def world_button(k):
    col, row = (k - 1) % 4, (k - 1) // 4
    return button("World%d" % k, rect((0.5, 1), (170, 170), ((col - 1.5) * 200, -150 - row * 190)),
                  "SelectStartWorld", MENU, sprite="CaptureSquare", arg=k,
                  color=ON_COLOUR if k == 1 else OFF_COLOUR, children=[
        label("Number", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), str(k), size=80)])


def menu_canvas():
    worlds = ui("Worlds", rect((0.5, 1), (900, 440), (0, -1300), pivot=(0.5, 1)), children=[
        label("Heading", rect((0.5, 1), (860, 80), (0, 0), pivot=(0.5, 1)), "Starting world", size=50,
              color="#FFD23F")] + [world_button(k) for k in range(1, WORLDS + 1)])
    return obj("Canvas", comps=[comp("Canvas")], children=[
        image("Backdrop", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), sprite="CaptureBackdrop", raycast=False),
        label("Title", rect((0.5, 1), (1000, 130), (0, -110)), "Capture set-up", size=84, color="#FFD23F"),
        label("Note", rect((0.5, 1), (1000, 60), (0, -185)), "99999 coins, every rocket, level 1 of the world",
              size=34, outline=0, color="#B8BCD6"),
        start_button("StartNormalMode", "Normal", -320, "#5BD35B", "the city as players see it"),
        start_button("StartNormalModeWhiteFloor", "White floor", -515, "#47A8FF", "white roads and ground"),
        start_button("StartNormalModeAllWhite", "All white", -710, "#8FB8FF", "a white city, no signs"),
        start_button("CrumbleMode", "Crumble", -905, "#FFAA2B", "tall towers coming down"),
        toggle("Masks", "MaskToggleButton", "MaskToggleText", "ToggleMasks", "Masks", -1075),
        toggle("Rapid", "RapidFireButton", "RapidToggleText", "ToggleRapid", "Rapid fire", -1215),
        worlds,
    ])


def menu_scene():
    manager = comp(
        "CPIManager", MaskButtonOffCol=OFF_COLOUR, MaskButtonOnCol=ON_COLOUR,
        MaskToggleButton="Canvas/Masks/MaskToggleButton",
        MaskToggleText="Canvas/Masks/MaskToggleButton/MaskToggleText",
        RapidFireButton="Canvas/Rapid/RapidFireButton",
        RapidToggleText="Canvas/Rapid/RapidFireButton/RapidToggleText",
        LevelButtons=[None] + ["Canvas/Worlds/World%d" % k for k in range(1, WORLDS + 1)])
    write_json("scenes/CPIMenu.json", {"objects": [
        obj("Main Camera", tag="MainCamera", comps=[comp("Camera", backgroundColor="#23243A")]),
        obj(MENU, comps=[manager]),
        obj("Localise", comps=[comp("Localise")]),
        # Started straight into the menu, the run still gets its one ad controller.
        obj("AdsManager", template="AdsManager"),
        menu_canvas(),
    ]})


# ------------------------------------------------------------------ the collapse scene

# Towers (x, z, floors, paint) and who stands where: criminals on every roof and at the foot of
# the towers. They stand about a blast's reach apart, so each rocket brings down a tower or two
# and the set piece falls in a few shots rather than in one heap.
TOWERS = [(-7, -1, 5, "Mint"), (7, -2, 6, "Lilac"), (0, 10, 9, "Sun"), (-7, 21, 8, "Coral"), (8, 21, 8, "Teal")]
STREET = [("Criminal", -3, -6), ("CriminalThug", 10, 3), ("CriminalRunner", -4, 12), ("Criminal", -10, 15),
          ("CriminalThug", 4, 16), ("Criminal", 3, 4)]
ROOF_KINDS = ["CriminalBoss", "Criminal", "CriminalThug", "Criminal", "CriminalRunner"]


def set_piece(section_building):
    children = []
    for i, (x, z, floors, paint) in enumerate(TOWERS):
        children.append(section_building("Tower%d" % i, x, z, floors, paint))
        children.append(obj("Roof%d" % i, template=ROOF_KINDS[i], pos=(x, 3.0 * floors, z), rot=(0, 180, 0)))
    for i, (kind, x, z) in enumerate(STREET):
        children.append(obj("Street%d" % i, template=kind, pos=(x, 0, z), rot=(0, 180, 0)))
    return obj("Towers", children=children)


def flat(name, pos, size, material):
    return obj(name, pos=pos, scale=size, comps=[mesh("box", material, shadows=False), white("road")])


def loop_maps():
    # Two grounds under the same towers: a crossroads downtown and a square by the water.
    downtown = obj("Downtown", active=False, children=[
        flat("Avenue", (0, 0.02, 8), (12, 0.04, 140), "CityRoad"),
        flat("CrossStreet", (0, 0.025, -10), (140, 0.04, 10), "CityRoad"),
        flat("Pavement", (0, 0.012, 10), (40, 0.02, 44), "CityPavement"),
    ] + [flat("Line%d" % i, (0, 0.05, -30 + i * 10), (0.5, 0.02, 4), "CityLine") for i in range(9)])
    waterside = obj("Waterside", active=False, children=[
        flat("Square", (0, 0.012, 9), (36, 0.02, 36), "CityPlaza"),
        flat("Quay", (0, 0.02, -14), (140, 0.04, 6), "CityPavement"),
        flat("Water", (0, 0.015, -30), (160, 0.02, 26), "CityGlass"),
        flat("Lawn", (-30, 0.012, 20), (24, 0.02, 40), "CityPark"),
        flat("LawnEast", (30, 0.012, 20), (24, 0.02, 40), "CityPark"),
    ])
    return [downtown, waterside]


def collapse_scene(parts, world, level, canvas, section_building):
    keep = {"Sun", "RenderSettings", "SkyCylinder", "Ground"}
    scenery = [copy.deepcopy(o) for o in world if o.get("name") in keep]
    for o in scenery:
        if o["name"] == "SkyCylinder":
            o["active"] = True  # no level is spawned here, and spawning is what shows the sky
    maps = loop_maps()
    controllers = copy.deepcopy(level)
    for o in controllers:
        if o.get("name") == "SpawnManager":
            o["components"] = [comp("SpawnManager", isCollapseMode=True,
                                    LoopMaps=["LoopMaps/" + m["name"] for m in maps])]
    write_json("scenes/CollapseMode.json", {"objects": scenery + copy.deepcopy(parts["world"]) + [
        obj("LoopMaps", children=maps), set_piece(section_building)] + controllers + [copy.deepcopy(canvas)]})


# ------------------------------------------------------------------ hooks

def extend(parts):
    materials()
    sprites()
    parts["level"].append(globals_object())


def scenes(parts, world, level, canvas):
    """Called with the main scene's pieces once they are assembled."""
    from features import colours
    menu_scene()
    collapse_scene(parts, world, level, canvas, colours.section_building)
