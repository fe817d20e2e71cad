"""The way from the main game into survival mode.

Adds to parts["bottom_panel"] the button "LoadSurvivalModeButton" (it leaves with the bottom
panel at tap-to-play), to parts["canvas"] the cover that grows over the screen when it is pressed
and opens the survival scene at the end of its animation, and to parts["level"] the menu changer
that the main game shares with survival mode (here it only listens for the space key).
"""

from ui_kit import animator, button, comp, image, label, obj, rect, ui  # noqa: F401


def entry_cover():
    return ui("SurvivalEntry", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), comp("CanvasGroup"),
              comp("LoadSurvivalMode"), animator("SurvivalEntry"), active=False, children=[
        image("Back", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), color="#1B1B2F"),
        label("Caption", rect((0.5, 0.5), (900, 300), (0, 0)), "SURVIVAL\nMODE", size=130, color="#FFD23F",
              outline=8, extra=[comp("GetTextLocal", WhichMessage=21)]),
    ])


def entry_button():
    # Beside the bottom panel's "SURVIVAL MODE" title, which is its caption.
    return button("LoadSurvivalModeButton", rect((1, 0.5), (170, 170), (-140, 0)), "LoadSurvivalModeButton",
                  "Canvas/SurvivalEntry", sprite="ButtonRed", component="LoadSurvivalMode",
                  extra=[animator("Pulse")], children=[
        image("Play", rect((0.5, 0.5), (110, 110), (6, 0)), sprite="IconPlay", raycast=False)])


def extend(parts):
    parts["bottom_panel"].append(entry_button())
    parts["canvas"].append(entry_cover())
    parts["level"].append(obj("SModeMenuChanger", comps=[comp("SModeMenuChanger")]))
