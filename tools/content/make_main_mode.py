#!/usr/bin/env python3
"""Generates the boot scene, the main-mode scene, its level-screen UI and animations. The levels
themselves are hand-edited files under content/levels/.

Run from anywhere: python3 tools/content/make_main_mode.py. The files it writes are committed;
edit this script, not them.
"""

import glob
import importlib
import os
import sys

from ui_kit import (animator, button, clip, comp, image, label, mesh, obj, one_state_controller, rect, ui, white,
                    write_json)

# Features add their own objects through modules in features/: each may define
# extend(parts), where parts holds the lists "world" (scene roots of the 3D city), "level"
# (controller objects), "maps" (scene roots only the main mode shows: the worlds' maps and objects
# of the world to come), "canvas" (children of the level screen's canvas, drawn in order),
# "bottom_panel" (children of the bottom panel), "overlay" (children of the canvas drawn over every
# panel) and "game_manager" (the controller's fields).
# A feature writes its own templates, materials and sprites with write_json.
sys.path.insert(0, os.path.dirname(__file__))
FEATURES = [importlib.import_module("features." + os.path.basename(f)[:-3])
            for f in sorted(glob.glob(os.path.join(os.path.dirname(__file__), "features", "*.py")))
            if not f.endswith("__init__.py")]

LANGS = ["en", "fr", "ru", "zh_Hans", "zh_Hant", "ja", "ko"]

# ------------------------------------------------------------------ materials


def materials():
    m = {
        "CitySky": {"shader": "sky", "color": "#6EC3FF", "colors": {"_ColorBot": "#E6F6FF"}},
        "CityGround": {"color": "#8FD46A"},
        "CityPark": {"color": "#6FC25A"},
        "CityRoad": {"color": "#5E6B82"},
        "CityLine": {"color": "#F4F1E6"},
        "CityPavement": {"color": "#E9E4D8"},
        "CityPlaza": {"color": "#D9D2C3"},
        "CityTrunk": {"color": "#8A5A3B"},
        "CityLeaves": {"color": "#4DBB5E"},
        "CityRoof": {"color": "#F0705A"},
        "CityGlass": {"color": "#A8DCF5"},
        "CityWall": {"color": "#F6F1E7"},
        "CityCoral": {"color": "#FF7F6A"},
        "CityTeal": {"color": "#3CC2C2"},
        "CitySun": {"color": "#FFC94D"},
        "CityLilac": {"color": "#A88BEB"},
        "CityMint": {"color": "#7EDDB4"},
        "CityCream": {"color": "#FFE3B3"},
        "CriminalSuit": {"color": "#3B3F4C"},
        "CriminalRed": {"color": "#D84A4A"},
        "CriminalSkin": {"color": "#F2C29B"},
        "CriminalMask": {"color": "#1F1F26"},
        "Confetti": {"shader": "unlit", "color": "#FFFFFF"},
    }
    write_json("materials/city.json", m)


# ------------------------------------------------------------------ sprites


def sprites():
    def rounded(color, w, h, outline="#1B1B2F", radius=None, **extra):
        s = {"kind": "rounded", "color": color, "outline": outline, "width": w, "height": h,
             "shadow": 0.35, "gloss": 0.25}
        if radius is not None:
            s["radius"] = radius
        s.update(extra)
        return s

    def icon(name, color, size=128, outline="#1B1B2F"):
        return {"kind": "icon", "text": name, "color": color, "outline": outline,
                "width": size, "height": size}

    s = {
        "ButtonGreen": rounded("#5BD35B", 520, 150),
        "ButtonOrange": rounded("#FFAA2B", 620, 170),
        "ButtonBlue": rounded("#47A8FF", 140, 140, radius=36),
        "ButtonRed": rounded("#FF5A4E", 120, 120, radius=34),
        "PanelDark": {"kind": "rounded", "color": "#1B1B2FCC", "width": 460, "height": 330,
                      "radius": 40},
        "BarBack": {"kind": "rounded", "color": "#1B1B2F99", "width": 620, "height": 48,
                    "radius": 24},
        "BarFill": {"kind": "rounded", "color": "#FFD23F", "outline": "#B8860B", "width": 600,
                    "height": 36, "radius": 18, "gloss": 0.35},
        "StripDark": {"kind": "rect", "color": "#1B1B2F66", "width": 64, "height": 64},
        "GoalCardBack": {"kind": "rounded", "color": "#1B1B2FE0", "width": 720, "height": 130,
                         "radius": 40},
        "Dim": {"kind": "rect", "color": "#0B0B1AB0", "width": 64, "height": 64},
        "IconCoin": icon("coin", "#FFD23F"),
        "IconRocket": icon("rocket", "#FF6B5A"),
        "IconGear": icon("gear", "#FFFFFF"),
        "IconVideo": icon("camera", "#FFFFFF", 110),
        "IconPlay": icon("play", "#FFFFFF", 110),
        "IconCheck": icon("check", "#5BD35B", 96),
        "IconStar": icon("star", "#FFD23F", 96),
        "IconCar": icon("car", "#47A8FF", 120),
        "ToggleOff": {"kind": "text", "text": "\u2715", "color": "#FF5A4E", "outline": "#3A0D0D",
                      "width": 96, "height": 96},
        "IconVibrate": {"kind": "text", "text": "((\u2022))", "color": "#FFFFFF",
                        "outline": "#1B1B2F", "width": 150, "height": 90},
        "IconShake": icon("camera", "#FFFFFF", 96),
        "StageDot": {"kind": "circle", "color": "#FFFFFF", "outline": "#1B1B2F", "width": 56,
                     "height": 56},
        "StageBonus": icon("star", "#FFFFFF", 64),
        "HintRing": {"kind": "ring", "color": "#FFFFFFCC", "width": 220, "height": 220,
                     "thickness": 14},
    }
    # The world-unlock pictures (WorldPicture0 to 7) come from features/worlds.py.
    write_json("sprites/level_screen.json", s)


# ------------------------------------------------------------------ animations


def animations():
    # Enabled at tap-to-play; their first state sends them off screen.
    leave_up = clip(0.45, [
        {"path": "", "property": "localPosition.y", "interp": "smooth", "keys": [[0, 0], [0.45, 700]]},
        {"path": "", "property": "CanvasGroup.alpha", "keys": [[0, 1], [0.45, 0]]},
    ])
    leave_down = clip(0.4, [
        {"path": "", "property": "localPosition.y", "interp": "smooth", "keys": [[0, 0], [0.4, -760]]},
        {"path": "", "property": "CanvasGroup.alpha", "keys": [[0, 1], [0.4, 0]]},
    ])
    fade_out = clip(0.3, [{"path": "", "property": "CanvasGroup.alpha", "keys": [[0, 1], [0.3, 0]]}])
    write_json("anims/LeaveUp.json", one_state_controller("Leave", leave_up))
    write_json("anims/LeaveDown.json", one_state_controller("Leave", leave_down))
    write_json("anims/FadeOut.json", one_state_controller("Leave", fade_out))

    top = {"parameters": {},
           "layers": [{"name": "Base", "default": "Shown",
                       "states": {"Shown": {"clip": "Shown"}, "TopPanelUp": {"clip": "TopPanelUp"}}}],
           "clips": {
               "Shown": clip(1, [{"path": "", "property": "localPosition.y", "keys": [[0, 0]]}], loop=True),
               "TopPanelUp": clip(0.45, [{"path": "", "property": "localPosition.y", "interp": "smooth",
                                          "keys": [[0, 0], [0.45, 420]]}]),
           }}
    write_json("anims/TopPanel.json", top)

    pulse = clip(1.2, [{"path": "", "property": "localScale", "interp": "smooth",
                        "keys": [[0, [1, 1, 1]], [0.6, [1.08, 1.08, 1]], [1.2, [1, 1, 1]]]}], loop=True)
    write_json("anims/Pulse.json", one_state_controller("Pulse", pulse))

    # The bonus-stage banner says its piece at tap-to-play and then gets out of the way, long
    # before a win panel could open over it.
    bonus_banner = clip(3.0, [
        {"path": "", "property": "localScale", "interp": "smooth",
         "keys": [[0, [1, 1, 1]], [0.6, [1.08, 1.08, 1]], [1.2, [1, 1, 1]], [1.8, [1.08, 1.08, 1]],
                  [2.4, [1, 1, 1]]]},
        {"path": "", "property": "CanvasGroup.alpha", "keys": [[0, 1], [2.4, 1], [3.0, 0]]},
    ])
    write_json("anims/BonusBanner.json", one_state_controller("Banner", bonus_banner))

    pop = clip(0.35, [{"path": "", "property": "localScale", "interp": "smooth",
                       "keys": [[0, [0.6, 0.6, 1]], [0.22, [1.06, 1.06, 1]], [0.35, [1, 1, 1]]]},
                      {"path": "", "property": "CanvasGroup.alpha", "keys": [[0, 0], [0.15, 1]]}])
    write_json("anims/PopIn.json", one_state_controller("PopIn", pop))

    spin = clip(2.4, [{"path": "Ring", "property": "localEulerAngles.z", "keys": [[0, 0], [2.4, -360]]},
                      {"path": "Dot", "property": "localPosition.x", "interp": "smooth",
                       "keys": [[0, -90], [1.2, 90], [2.4, -90]]}], loop=True)
    write_json("anims/DragHint.json", one_state_controller("Spin", spin))

    # The boot screen's short opening: the title drops in, then the game starts.
    boot = clip(1.6, [
        {"path": "Canvas/Title", "property": "localScale", "interp": "smooth",
         "keys": [[0, [0.7, 0.7, 1]], [0.5, [1.05, 1.05, 1]], [0.7, [1, 1, 1]]]},
        {"path": "Canvas/Title", "property": "CanvasGroup.alpha", "keys": [[0, 0], [0.4, 1]]},
    ], events=[{"time": "end", "method": "BootLevel", "component": "Boot"}])
    write_json("anims/BootIntro.json", one_state_controller("Intro", boot))


# ------------------------------------------------------------------ level screen UI


def goal_card():
    # What the level asks, from the title screen until play is under way: the criminals to take
    # out (the mark they wear over their heads) and the rockets given; on the bonus stage, what a
    # wrecked car pays. Between the tap-to-play prompt and the bottom panel, clear of both.
    try:
        from features import camera
        controls_off = camera.OPENING_SECONDS
    except (ImportError, AttributeError):
        controls_off = 0
    card = "Canvas/GoalCard"
    return image("GoalCard", rect((0.5, 0.5), (720, 130), (0, -420)), sprite="GoalCardBack", raycast=False,
                 extra=[comp("CanvasGroup", blocksRaycasts=False),
                        comp("LevelGoal", Card=card, CriminalsText=card + "/Criminals/Count",
                             RocketsText=card + "/Rockets/Count", CriminalsGroup=card + "/Criminals",
                             BonusGroup=card + "/Bonus", ControlsOffSeconds=controls_off)], children=[
        ui("Criminals", rect((0.5, 0.5), (300, 130), (-170, 0)), children=[
            image("Mark", rect((0.5, 0.5), (100, 100), (-80, 0)), sprite="TargetArrow", raycast=False),
            label("Count", rect((0.5, 0.5), (160, 110), (50, 0)), "\u00d70", size=72, align="MiddleLeft")]),
        ui("Bonus", rect((0.5, 0.5), (340, 130), (-190, 0)), active=False, children=[
            image("Car", rect((0.5, 0.5), (100, 100), (-90, 0)), sprite="IconCar", raycast=False),
            label("Pay", rect((0.5, 0.5), (240, 110), (80, 0)), "+100", size=64, color="#FFD23F",
                  align="MiddleLeft")]),
        ui("Rockets", rect((0.5, 0.5), (300, 130), (190, 0)), children=[
            image("Icon", rect((0.5, 0.5), (96, 96), (-80, 0)), sprite="IconRocket", raycast=False),
            label("Count", rect((0.5, 0.5), (160, 110), (50, 0)), "\u00d70", size=72, align="MiddleLeft")]),
    ])


def level_canvas(parts):
    top = ui("TopPanel", rect(stretch=((0, 1), (1, 1)), size=(0, 360), pivot=(0.5, 1)),
             comp("CanvasGroup"), animator("TopPanel", enabled=False), children=[
        image("Shade", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), sprite="StripDark", raycast=False),
        label("LevelNumber", rect((0.5, 1), (560, 100), (0, -75)), "Level 1", size=66,
              extra=[comp("GetSize", Regular=66, SmallSize=58, SmallSize2=58)]),
        image("ProgressBack", rect((0.5, 1), (620, 48), (0, -150)), sprite="BarBack", raycast=False,
              children=[image("ProgressSlider", rect(stretch=((0, 0), (1, 1)), size=(-12, -12)),
                              sprite="BarFill", raycast=False, fillMethod="Horizontal", fillAmount=0)]),
        # The shine is switched on while a three-way or cluster reward runs.
        image("RocketIcon", rect((0, 1), (96, 96), (90, -245)), sprite="IconRocket", raycast=False,
              extra=[dict(comp("ShineEffect"), enabled=False)]),
        label("RocketsLeftNumber", rect((0, 1), (200, 90), (240, -245)), "0", size=64, align="MiddleLeft"),
        # Room for six digits: a long run (or the capture set-up's balance) passes 99999.
        ui("CoinCount", rect((1, 1), (340, 96), (-190, -75)), children=[
            image("CoinIcon", rect((0, 0.5), (88, 88), (44, 0)), sprite="IconCoin", raycast=False),
            # Rolls up as coins land, with a tick that climbs (features/feedback.py sends them).
            label("TotalCoinsText", rect((0, 0.5), (250, 90), (220, 0)), "0", size=54, align="MiddleLeft",
                  extra=[comp("CoinCounter", Tick="tick"), comp("AudioSource")]),
        ]),
        # Element 0 is the way into the world, elements 1 to 7 its stages (4 the bonus); the
        # power-up controller colours those passed and the current one.
        ui("ProgressionPanel", rect((0.5, 1), (540, 70), (40, -245)), children=[
            image("Stage%d" % i, rect((0.5, 0.5), (34, 34) if i == 0 else (50, 50), ((i - 3.5) * 64, 0)),
                  sprite="StageBonus" if i == 4 else "StageDot", raycast=False)
            for i in range(8)]),
    ])

    settings_options = image("SettingsOptions", rect((0, 1), (460, 330), (40, -220), pivot=(0, 1)),
                             sprite="PanelDark", active=False, extra=[
        comp("HapticOnCamOn", HapticButton="Canvas/SettingsOptions/HapticButton",
             CamSHakeButton="Canvas/SettingsOptions/CamSHakeButton",
             Haptics=["IconCheck", "ToggleOff"], CamShakes=["IconCheck", "ToggleOff"])], children=[
        image("HapticIcon", rect((0, 1), (150, 90), (110, -95)), sprite="IconVibrate", raycast=False),
        button("HapticButton", rect((1, 1), (120, 120), (-110, -95)), "SwitchHaptic",
               "Canvas/SettingsOptions", sprite="IconCheck", component="HapticOnCamOn"),
        image("ShakeIcon", rect((0, 1), (96, 96), (110, -235)), sprite="IconShake", raycast=False),
        button("CamSHakeButton", rect((1, 1), (120, 120), (-110, -235)), "SwitchShakes",
               "Canvas/SettingsOptions", sprite="IconCheck", component="HapticOnCamOn"),
    ])

    win = ui("WinPanel", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), comp("CanvasGroup"),
             animator("PopIn"), active=False, children=[
        image("Dim", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), sprite="Dim"),
        image("Heading", rect((0.5, 0.5), (900, 260), (0, 560)), sprite="Localised_MissionComplete_en",
              raycast=False),
        image("RewardCoin", rect((0.5, 0.5), (120, 120), (-195, 250)), sprite="IconCoin", raycast=False),
        label("CoinAwaredText", rect((0.5, 0.5), (360, 130), (60, 250)), "+50", size=96, align="MiddleLeft",
              color="#FFD23F"),
        button("TakeTimesByThree", rect((0.5, 0.5), (620, 170), (0, -60)), "TakeTimesByThree", "GameManager",
               sprite="ButtonOrange", children=[
            image("Video", rect((0, 0.5), (110, 110), (90, 0)), sprite="IconVideo", raycast=False),
            label("Time3AwardedText", rect((0.5, 0.5), (300, 120), (20, 0)), "+150", size=78),
            label("Times", rect((1, 0.5), (130, 120), (-80, 0)), "x3", size=64, color="#1B1B2F",
                  outline=0),
        ]),
        obj("Fanfare", comps=[comp("AudioSource", clip="fanfare", playOnAwake=True)]),
        button("ContinueButton", rect((0.5, 0.5), (520, 150), (0, -320)), "ContinueToNextLevel", "GameManager",
               active=False, extra=[animator("PopIn"), comp("CanvasGroup")], children=[
            label("Caption", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), "Continue", size=64,
                  extra=[comp("GetTextLocal", WhichMessage=10), comp("GetSize", Regular=64, SmallSize=52,
                                                                     SmallSize2=52, PlayButton=True)]),
        ]),
    ])

    lose = ui("LosePanel", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), comp("CanvasGroup"),
              animator("PopIn"), active=False, children=[
        image("Dim", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), sprite="Dim"),
        image("Heading", rect((0.5, 0.5), (860, 220), (0, 480)), sprite="Localised_Unlucky_en", raycast=False),
        image("TryAgain", rect((0.5, 0.5), (700, 160), (0, 160)), sprite="Localised_TryAgain_en", raycast=False),
        obj("Sting", comps=[comp("AudioSource", clip="sting", playOnAwake=True)]),
        button("RestartScene", rect((0.5, 0.5), (520, 150), (0, -180)), "RestartScene", "GameManager",
               children=[
            image("Play", rect((0, 0.5), (100, 100), (80, 0)), sprite="IconPlay", raycast=False),
            label("Caption", rect((0.5, 0.5), (360, 130), (40, 0)), "Retry", size=64,
                  extra=[comp("GetTextLocal", WhichMessage=26),
                         comp("GetSize", Regular=64, SmallSize=52, SmallSize2=52, TryAgain=True)]),
        ]),
    ])

    unlock = ui("UnlockedNewWorld", rect((0.5, 1), (1000, 260), (0, -250)), comp("CanvasGroup"),
                animator("PopIn"), active=False, children=[
        image("Icon0", rect((0, 0.5), (200, 200), (110, 0)), sprite="WorldPicture0", raycast=False),
        label("UnlockWorldText", rect((0.5, 0.5), (560, 240), (0, 0)), "Paris\nUnlocked", size=64,
              color="#FFD23F"),
        image("Icon1", rect((1, 0.5), (200, 200), (-110, 0)), sprite="WorldPicture0", raycast=False),
    ])

    # Above the banner advert, which takes the bottom 150 reference pixels.
    bottom = ui("BottomPanel", rect(stretch=((0, 0), (1, 0)), size=(0, 300), pivot=(0.5, 0), pos=(0, 150)),
                comp("CanvasGroup"), animator("LeaveDown", enabled=False), children=[
        image("Shade", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), sprite="StripDark", raycast=False),
        label("SurvivalTitleText", rect((0.5, 0.5), (800, 200), (0, 0)), "SURVIVAL\nMODE", size=56,
              color="#FFD23F", extra=[comp("GetTextLocal", WhichMessage=21), comp("CanvasGroup"),
                                      animator("FadeOut", enabled=False)]),
    ] + parts["bottom_panel"])

    canvas_children = [
        top,
        button("SettingsButton", rect((0, 1), (140, 140), (110, -110)), "ToggleOptions", "GameManager",
               sprite="ButtonBlue", children=[
            image("Gear", rect((0.5, 0.5), (96, 96)), sprite="IconGear", raycast=False)]),
        # Below the coin count, which a capture run's balance fills to the screen's edge.
        button("CPIExitButton", rect((1, 1), (120, 120), (-80, -245)), "BackToCpiMenu", "GameManager",
               sprite="ButtonRed", active=False, children=[
            label("Cross", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), "\u2715", size=64)]),
        ui("TheTitle", rect((0.5, 0.5), (960, 420), (0, 420)), comp("CanvasGroup"),
           animator("LeaveUp", enabled=False), children=[
            image("Art", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), sprite="Localised_GameTitle_Latin",
                  raycast=False)]),
        label("LevelText2", rect((0.5, 0.5), (800, 140), (0, 150)), "Level 1", size=96,
              extra=[comp("GetSize", Regular=96, SmallSize=80, SmallSize2=80)]),
        ui("Rotator", rect((0.5, 0.5), (220, 220), (0, -60)), comp("CanvasGroup"),
           animator("FadeOut", enabled=False), children=[
            ui("Spinner", rect((0.5, 0.5), (220, 220)), animator("DragHint"), children=[
                image("Ring", rect((0.5, 0.5), (220, 220)), sprite="HintRing", raycast=False),
                image("Dot", rect((0.5, 0.5), (70, 70)), sprite="StageDot", raycast=False, color="#FFD23F")])]),
        image("TapToPlay", rect((0.5, 0.5), (860, 150), (0, -250)), sprite="Localised_TapToPlay_en",
              raycast=False, extra=[animator("Pulse")]),
        goal_card(),
        image("BonusMessage", rect((0.5, 0.5), (820, 200), (0, 520)), sprite="Localised_Bonus_en",
              raycast=False, active=False, extra=[comp("CanvasGroup"), animator("BonusBanner")]),
        sys.modules["features.powerups"].rapid_counter() if "features.powerups" in sys.modules else
        label("RapidCounter", rect((0.5, 1), (400, 110), (0, -400)), "30", size=80, color="#FFD23F",
              active=False),
        # Opened before play, when the title art is still up: it must draw over the art.
        settings_options,
        bottom,
    ] + parts["canvas"] + [
        unlock,
        win,
        lose,
    ] + parts["overlay"]
    return obj("Canvas", comps=[comp("Canvas")], children=canvas_children)


def level_objects(parts):
    # Worlds 2 to 8, their maps and the objects of the world to come are features/worlds.py's.
    world_maps = [None] + ["World%dMap" % w for w in range(1, 9)]
    next_world = [None] + ["NextWorld%d" % i for i in range(1, 9)]
    localise = comp(
        "Localise",
        GameTitle="Canvas/TheTitle/Art", TapToPlay="Canvas/TapToPlay", Unlucky="Canvas/LosePanel/Heading",
        MissionComplete="Canvas/WinPanel/Heading", TryAgain="Canvas/LosePanel/TryAgain",
        BonusImage="Canvas/BonusMessage",
        GameTitleLocals=["Localised_GameTitle_Latin", "Localised_GameTitle_zh_Hans", "Localised_GameTitle_zh_Hant"],
        TapToPlayLocals=["Localised_TapToPlay_" + l for l in LANGS],
        UnluckyLocals=["Localised_Unlucky_" + l for l in LANGS],
        MissionCompleteLocals=["Localised_MissionComplete_" + l for l in LANGS],
        TryAgainLocals=["Localised_TryAgain_" + l for l in LANGS],
        BonusLocals=["Localised_Bonus_" + l for l in LANGS],
        WaveCompleteSprite=["Localised_WaveComplete_" + l for l in LANGS])
    game_manager = comp(
        "GameManager",
        LevelNumber="Canvas/TopPanel/LevelNumber", RocketsLeftNumber="Canvas/TopPanel/RocketsLeftNumber",
        ProgressSlider="Canvas/TopPanel/ProgressBack/ProgressSlider", TopPanel="Canvas/TopPanel",
        TotalCoinsText="Canvas/TopPanel/CoinCount/TotalCoinsText", LosePanel="Canvas/LosePanel",
        WinPanel="Canvas/WinPanel", CameraWinFx="CameraWinFx", DistanceFX="DistanceFX",
        Rotator="Canvas/Rotator", BottomPanel="Canvas/BottomPanel", TheTitle="Canvas/TheTitle",
        TapToPlay="Canvas/TapToPlay", LevelText2="Canvas/LevelText2",
        SurvivalTitleText="Canvas/BottomPanel/SurvivalTitleText",
        CoinAwaredText="Canvas/WinPanel/CoinAwaredText",
        Time3AwardedText="Canvas/WinPanel/TakeTimesByThree/Time3AwardedText",
        ContinueButton="Canvas/WinPanel/ContinueButton", BonusMessage="Canvas/BonusMessage",
        CPIExitButton="Canvas/CPIExitButton", RapidCounter="Canvas/RapidCounter",
        SettingsButton="Canvas/SettingsButton", SettingsOptions="Canvas/SettingsOptions",
        UnlockedNewWorld="Canvas/UnlockedNewWorld", UnlockWorldText="Canvas/UnlockedNewWorld/UnlockWorldText",
        UnlockWorldIcons=["Canvas/UnlockedNewWorld/Icon0", "Canvas/UnlockedNewWorld/Icon1"],
        UnlockWorldSprites=["WorldPicture%d" % i for i in range(8)],
        CoinCount="Canvas/TopPanel/CoinCount", ProgressionPanel="Canvas/TopPanel/ProgressionPanel",
        **parts["game_manager"])
    spawn = comp("SpawnManager", NextWorldSprites=next_world, WorldMaps=world_maps, SkyClinder="SkyCylinder",
                 **{"World%dLevels" % w: [None] + ["World%dStage%d" % (w, s) for s in range(1, 8)]
                    for w in range(1, 9)})

    # Streamers of the win: they fade out as they fall rather than settling on the city.
    def confetti(name, pos, start, end):
        return obj(name, active=False, pos=pos, comps=[comp(
            "ParticleSystem", burstCount=90, lifetime=2.2, speed=8, upwardSpeed=8, size=0.7, endSize=0.4,
            startColor=start, endColor=end, gravity=6, drag=0.8, playOnAwake=True)])

    return parts["level"] + [
        obj("GameManager", comps=[game_manager]),
        obj("SpawnManager", comps=[spawn]),
        obj("Localise", comps=[localise]),
        confetti("CameraWinFx", (0, 18, -8), "#FFD23F", "#FFFFFF00"),
        confetti("DistanceFX", (0, 6, 14), "#7BE35A", "#47A8FF00"),
    ]


# ------------------------------------------------------------------ the city of world 1


def tree(name, x, z, s=1.0):
    return obj(name, pos=(x, 0, z), scale=(s, s, s), comps=[mesh("tree", "CityTrunk", "CityLeaves"),
                                                                  white(slots=2)])


def slab(name, pos, size, material, shadows=False):
    return obj(name, pos=pos, scale=size, comps=[mesh("box", material, shadows=shadows),
                                                  comp("BoxCollider"), white("road")])


def world1_map():
    roads = [
        slab("RoadNorthSouth", (-14, 0.02, 10), (9, 0.04, 140), "CityRoad"),
        slab("RoadEastWest", (0, 0.025, -16), (140, 0.04, 9), "CityRoad"),
    ]
    for i in range(-6, 7):
        roads.append(obj("LineEW%d" % (i + 6), pos=(i * 10 + 4, 0.05, -16), scale=(4, 0.02, 0.5),
                         comps=[mesh("box", "CityLine", shadows=False), white("road")]))
        roads.append(obj("LineNS%d" % (i + 6), pos=(-14, 0.05, i * 10 + 14), scale=(0.5, 0.02, 4),
                         comps=[mesh("box", "CityLine", shadows=False), white("road")]))
    trees = [tree("Tree%d" % i, x, z, s) for i, (x, z, s) in enumerate([
        (-22, -4, 1.2), (-22, 8, 1.0), (-22, 22, 1.3), (-6, -24, 1.1), (8, -24, 1.0), (22, -24, 1.2),
        (24, 30, 1.3), (-6, 34, 1.0), (18, 4, 0.9), (-30, -24, 1.2), (30, -8, 1.1)])]
    return obj("World1Map", active=False, children=[
        slab("Plaza", (6, 0.01, 10), (34, 0.02, 42), "CityPavement"),
        obj("Park", pos=(-30, 0.012, 26), scale=(22, 0.02, 30), comps=[mesh("box", "CityPark", shadows=False),
                                                                                       white("road")]),
    ] + roads + trees)


def light_and_sky(shadow_distance=60, fog_start=60, fog_end=230):
    """The sun, the fog and the sky cylinder (shown by the sky's colour component)."""
    return [
        obj("Sun", pos=(0, 40, 0), rot=(52, 35, 0),
            comps=[comp("Light", shadowStrength=0.55, shadowDistance=shadow_distance)]),
        obj("RenderSettings", comps=[comp("RenderSettings", fog=True, fogColor="#DDF2FF", fogStart=fog_start,
                                          fogEnd=fog_end, ambientColor="#7F8799")]),
        obj("SkyCylinder", active=False, pos=(0, 80, 0), scale=(700, 160, 700),
            comps=[comp("MeshRenderer", mesh="cylinder", materials=["CitySky"], castShadows=False,
                        receiveShadows=False)]),
    ]


def world():
    return [
        obj("Main Camera", tag="MainCamera", pos=(0, 32, -34), rot=(44, 0, 0), comps=[
            comp("Camera", fieldOfView=60, backgroundColor="#CFEFFF", farClipPlane=800)]),
    ] + light_and_sky() + [
        obj("Ground", pos=(0, -0.5, 0), scale=(400, 1, 400), comps=[
            mesh("box", "CityGround", shadows=False), comp("BoxCollider"), white("road")]),
        world1_map(),
    ]


# ------------------------------------------------------------------ levels
#
# Every level is a hand-edited file of its own, content/levels/World<w>Stage<s>.json (see
# src/level/LevelFile.h); nothing here writes them. The scene's level lists name them like any
# other template.


# ------------------------------------------------------------------ scenes


def main_mode():
    parts = {"world": [], "maps": [], "level": [], "canvas": [], "bottom_panel": [], "overlay": [],
             "game_manager": {}}
    for f in FEATURES:
        if hasattr(f, "extend"):
            f.extend(parts)
    city, level, canvas = world(), level_objects(parts), level_canvas(parts)
    write_json("scenes/MainMode.json", {"objects": city + parts["world"] + parts["maps"] + level + [canvas]})
    # Other scenes that play like a level (the capture menu's collapse scene) reuse its pieces.
    for f in FEATURES:
        if hasattr(f, "scenes"):
            f.scenes(parts, city, level, canvas)


def boot():
    title = ui("Title", rect((0.5, 0.5), (960, 420), (0, 200)), comp("CanvasGroup"), children=[
        image("Art", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), sprite="Localised_GameTitle_Latin",
              raycast=False)])
    write_json("scenes/Boot.json", {"objects": [
        obj("Main Camera", tag="MainCamera", comps=[comp("Camera", backgroundColor="#6EC3FF")]),
        obj("Boot", comps=[comp("Boot"), animator("BootIntro")], children=[
            obj("Canvas", comps=[comp("Canvas")], children=[title])]),
        obj("Localise", comps=[comp("Localise")]),
        obj("AdsManager", template="AdsManager"),
    ]})


if __name__ == "__main__":
    materials()
    sprites()
    animations()
    main_mode()
    boot()
    import make_survival_mode
    make_survival_mode.build()
