"""The way from the main game into survival mode.

Adds to parts["bottom_panel"] the button "LoadSurvivalModeButton" (it leaves with the bottom
panel at tap-to-play), to parts["canvas"] the cover that grows over the screen when it is pressed
and opens the survival scene at the end of its animation, and to parts["level"] the menu changer
that the main game shares with survival mode (here it only listens for the space key).
"""

from ui_kit import animator, button, comp, image, label, obj, rect, ui


def entry_cover():
    return ui("SurvivalEntry", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), comp("CanvasGroup"),
              comp("LoadSurvivalMode"), animator("SurvivalEntry"), active=False, children=[
        image("Back", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), sprite="Dim", color="#1B1B2F"),
        label("Caption", rect((0.5, 0.5), (900, 300), (0, 0)), "SURVIVAL\nMODE", size=130, color="#FFD23F",
              outline=8, extra=[comp("GetTextLocal", WhichMessage=21)]),
    ])


def entry_button():
    return button("LoadSurvivalModeButton", rect((1, 0.5), (300, 170), (-180, 0)), "LoadSurvivalModeButton",
                  "Canvas/SurvivalEntry", sprite="ButtonRed", component="LoadSurvivalMode",
                  extra=[animator("Pulse")], children=[
        label("Caption", rect(stretch=((0, 0), (1, 1)), size=(-24, -10)), "SURVIVAL\nMODE", size=44,
              extra=[comp("GetTextLocal", WhichMessage=21), comp("GetSize", Regular=44, SmallSize=38,
                                                                  SmallSize2=38)]),
    ])


def extend(parts):
    parts["bottom_panel"].append(entry_button())
    parts["canvas"].append(entry_cover())
    parts["level"].append(obj("SModeMenuChanger", comps=[comp("SModeMenuChanger")]))
