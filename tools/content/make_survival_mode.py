#!/usr/bin/env python3
"""Generates the survival scene: a yard with a tall fence across it, three hostages on the near
side, zombies that pour over the far wall in six growing gangs, and the survival panels on top of
the level screen of the main mode.

Run from anywhere: python3 tools/content/make_survival_mode.py (make_main_mode.py runs it too).
The files it writes are committed; edit this script, not them.

Zombies are twice a criminal's size. Their probes are three world units long whatever the
figure's size, so at this size a zombie reaches for the fence about an arm's length in front of
it, and the ground probe, cast from the top of the head, finds the ground just as the feet reach
it: on top of the fence, on another zombie's head, or on the yard after the drop.
"""

import copy
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))

import make_main_mode as main  # noqa: E402
from features import aiming, camera, colours, feedback, targets, upgrades  # noqa: E402
from ui_kit import (animator, button, clip, comp, image, label, mesh, obj, one_state_controller, rect, ui,  # noqa: E402
                    write_json)

CHARACTERS = 9
IGNORE_RAY = 2
ZOMBIE_SCALE = 2.0

FENCE_Z = 4.0           # the near face of the fence
FENCE_HEIGHT = 5.0
FENCE_HALF_WIDTH = 30.0
WALL_Z = 32.0           # the far wall the zombies come over
WALL_HEIGHT = 4.0
HOSTAGE_Z = -14.0
# Closer and lower than the city's camera, so that the climbing reads at a glance.
PLAY_POS, PLAY_ROT = (0, 21, -38), (30, 0, 0)
TITLE_POS, TITLE_ROT = (-14, 30, -60), (24, 16, 0)
# The aim rectangle runs from the hostages to the foot of the far wall.
AIM_ORIGIN = (-10, 0, -16)
AIM_SCALE = (8.0, 11.6, 17.4)

MATERIALS = {
    "YardGround": {"color": "#9DB86A"},
    "YardPath": {"color": "#C9B48A"},
    "YardWall": {"color": "#8E8AA0"},
    "YardWallTop": {"color": "#6F6B82"},
    "FenceMesh": {"color": "#5A6270"},
    "FenceBar": {"color": "#3D434F"},
    "FenceWarning": {"color": "#F2C230"},
    "HostageShirt": {"color": "#47A8FF"},
    "HostageShirtRed": {"color": "#FF7F6A"},
    "HostageShirtGreen": {"color": "#7EDDB4"},
    "HostageTrousers": {"color": "#35507E"},
    "ZombieSkin": {"color": "#8FBF6A"},
    "ZombieSkinPale": {"color": "#A7C49A"},
    "ZombieShirt": {"color": "#7A6A9C"},
    "ZombieShirtBrown": {"color": "#8A6A4A"},
    "ZombieRags": {"color": "#4E5D6C"},
    "ZombieHair": {"color": "#3A3A2A"},
}

ZOMBIE = dict(body="ZombieShirt", legs="ZombieRags", skin="ZombieSkin", scale=ZOMBIE_SCALE,
              looks={"LookHair": targets.hair("ZombieHair"), "LookBald": [],
                     "LookCap": targets.hat_cap("ZombieShirtBrown")})


# ------------------------------------------------------------------ zombies


def zombie():
    fig = targets.load_figure()
    targets.paint(fig, ZOMBIE)
    head = targets.find(fig, targets.HEAD)
    picks = []
    for look, parts in ZOMBIE["looks"].items():
        head["children"].append(obj(look, children=parts))
        picks.append(targets.HEAD + "/" + look)
    # Arms held out in front, the way zombies walk.
    for arm in ("LeftArm", "RightArm"):
        targets.find(fig, targets.HIPS + "/Spine/Chest/" + arm)["rotation"] = [-80, 0, 0]
    fig["name"] = "Zombie"
    fig["tag"] = "Criminal"
    fig["layer"] = CHARACTERS
    fig["scale"] = ZOMBIE_SCALE
    # Marker heights in the figure's own units (1.8 tall). The forward and top probes start in
    # the back of the body, low and at the crown, inside its own capsule, which they therefore
    # never see. The ground probe is a wide ball from above the head: wide enough to still feel
    # the top of a fence the zombie has just reached for, and high enough that its three units
    # end at the soles.
    fig["children"] += [
        obj("RayMid", pos=[0, 0.25, -0.32]),
        obj("RayTop", pos=[0, 1.62, -0.2]),
        obj("RayDown", pos=[0, 2.62, 0]),
    ]
    fig["components"] = fig.get("components", []) + [
        comp("Rigidbody", mass=80, isKinematic=True, useGravity=False),
        comp("CapsuleCollider", radius=0.35, height=1.8, center=[0, 0.9, 0]),
        comp("CheckHit", AnimatedPlayerPick=picks, PlusCoins="CoinLabel", Body=targets.TORSO,
             MiddleSpin=targets.HIPS, Bandanna="FaceMask", SpawnableRagDol="RagdollZombie"),
        comp("ClimbingMan", runSpeed=4, fallRunSpeed=3, rayRadius=2.4, raycastPos="RayMid",
             raycastTopPos="RayTop", raycastDownPos="RayDown", climbingUpDelay=0.9,
             ragdollCharacter="RagdollZombie", OnFence=True, fallDownDelay=0.55, fallForwardSpeed=5,
             fallDownSpeed=8, dontFallDelay=0.3),
    ]
    return fig


# Each gang: rows of zombies on the ground behind the far wall, relative to the spawn point
# (which faces the hostages). Every zombie climbs the wall, drops into the yard and runs at the
# fence; the rows further back come over later, so a wave arrives in bursts.
def rows(*spec):
    out = []
    for depth, xs in spec:
        out += [(x, -depth) for x in xs]
    return out


GANGS = [
    rows((0, [-9, 0, 9])),
    rows((0, [-10, 2]), (8, [-4, 9])),
    rows((0, [-11, 0, 11]), (9, [-6, 6])),
    rows((0, [-10, 1]), (7, [-4, 10]), (14, [-11, 0, 8])),
    rows((0, [-11, 0, 11]), (7, [-6, 6]), (14, [-10, 1, 10])),
    rows((0, [-11, -2, 7]), (6, [-7, 3, 11]), (12, [-10, 0, 10]), (18, [-5, 5])),
]


def gang(n, places):
    return obj("ZombieGang%d" % n, children=[
        obj("Zombie%d" % i, template="Zombie", pos=(x, 0, z)) for i, (x, z) in enumerate(places)])


# ------------------------------------------------------------------ the yard


def slab(name, pos, size, material, layer=None, collider=True):
    comps = [mesh("box", material)]
    if collider:
        comps.append(comp("BoxCollider"))
    return obj(name, layer=layer, pos=pos, scale=size, comps=comps)


def fence():
    # One solid panel to climb; the bars are its look, so what happens behind the fence stays in
    # sight. Not a "Fence": blasts do not knock this one down.
    w, h = FENCE_HALF_WIDTH * 2, FENCE_HEIGHT
    parts = [obj("TopRail", pos=(0, h - 0.15, 0.2), scale=(w, 0.3, 0.3), comps=[mesh("box", "FenceBar")]),
             obj("MidRail", pos=(0, h * 0.55, 0.2), scale=(w, 0.18, 0.18), comps=[mesh("box", "FenceBar")]),
             obj("Stripe", pos=(0, 0.5, 0.2), scale=(w, 0.4, 0.22), comps=[mesh("box", "FenceWarning")])]
    bars = int(w / 0.9)
    for i in range(bars + 1):
        x = -FENCE_HALF_WIDTH + i * w / bars
        post = i % 5 == 0
        parts.append(obj("Bar%d" % i, pos=(x, h / 2, 0.2), scale=(0.3 if post else 0.1, h, 0.3 if post else 0.1),
                         comps=[mesh("box", "FenceBar" if post else "FenceMesh", shadows=post)]))
    return obj("YardFence", pos=(0, 0, FENCE_Z), children=parts, comps=[
        comp("BoxCollider", size=[w, h, 0.4], center=[0, h / 2, 0.2])])


def far_wall():
    w = 60
    return obj("FarWall", pos=(0, 0, WALL_Z), children=[
        slab("Wall", (0, WALL_HEIGHT / 2, 0.5), (w, WALL_HEIGHT, 1), "YardWall"),
        slab("Coping", (0, WALL_HEIGHT + 0.15, 0.5), (w + 0.4, 0.3, 1.4), "YardWallTop", collider=False),
    ])


HOSTAGE_SHIRTS = {"HostageLeft": "HostageShirtRed", "HostageMiddle": "HostageShirt",
                  "HostageRight": "HostageShirtGreen"}


def hostage_template(name):
    fig = targets.load_figure()
    targets.paint(fig, dict(body=HOSTAGE_SHIRTS[name], legs="HostageTrousers", skin="TargetSkin"))
    targets.find(fig, targets.HEAD)["children"] += targets.hair()
    fig["name"] = name + "Figure"
    fig["components"] = [comp("Animator", controller="Hostage")]
    return fig


def hostage_figure(name):
    return obj("Figure", template=name + "Figure", scale=1.5)


def hostages():
    # The middle hostage carries the reach that zombies stop in (a trigger the probes cannot see)
    # and resets the other two; each hostage has a solid body the zombies must not climb.
    body = comp("CapsuleCollider", radius=0.55, height=2.7, center=[0, 1.35, 0])
    out = []
    for name, x, others in (("HostageLeft", -3.2, None), ("HostageMiddle", 0, ["HostageLeft", "HostageRight"]),
                            ("HostageRight", 3.2, None)):
        comps = [comp("Hostage", anim=name + "/Figure", DoOthers=others is not None, Other2=others or [])]
        children = [hostage_figure(name), obj("Body", tag="Hostage", layer=CHARACTERS, comps=[dict(body)])]
        if others:
            comps += [comp("Rigidbody", isKinematic=True, useGravity=False),
                      comp("CapsuleCollider", isTrigger=True, radius=4, height=10, center=[0, 2, 0])]
        out.append(obj(name, tag="Hostage", layer=IGNORE_RAY if others else CHARACTERS,
                       pos=(x, 0, HOSTAGE_Z), rot=(0, 180, 0), comps=comps, children=children))
    return out


def look_target():
    (x, y, z), (pitch, _, _) = PLAY_POS, PLAY_ROT
    return (x, 0, round(z + y / math.tan(math.radians(pitch)), 3))


def camera_opening():
    ctl = copy.deepcopy(camera.opening_controller((TITLE_POS, TITLE_ROT), (PLAY_POS, PLAY_ROT)))
    ctl["comment"] = "The survival camera: the title view, then the swoop down to the play view at tap-to-play."
    return ctl


def survival_camera():
    cam = aiming.main_camera()
    cam["position"], cam["rotation"] = list(PLAY_POS), list(PLAY_ROT)
    for c in cam["components"]:
        if c["type"] == "Animator":
            c["controller"] = "SurvivalCameraOpening"
    return cam


def world():
    cam = camera.rigged(survival_camera())
    aim = aiming.aim_area()
    aim["position"] = list(AIM_ORIGIN)
    aim["scale"] = list(AIM_SCALE)
    return [
        cam,
        obj(camera.TARGET, pos=look_target()),
        aim, aiming.probe_ball(), aiming.rocket_catcher(),
    ] + main.light_and_sky(shadow_distance=70, fog_start=70, fog_end=240) + [
        obj("Ground", pos=(0, -0.5, 0), scale=(400, 1, 400), comps=[
            mesh("box", "YardGround", shadows=False), comp("BoxCollider")]),
        obj("Path", pos=(0, 0.01, -6), scale=(9, 0.02, 44), comps=[mesh("box", "YardPath", shadows=False)]),
        fence(),
        far_wall(),
        obj("HostageLocation", tag="HostageLocation", pos=(0, 0, HOSTAGE_Z)),
        # Where each gang is made: behind the far wall, facing the hostages.
        obj("Spawnpoint", pos=(0, 0, WALL_Z + 4), rot=(0, 180, 0)),
        targets.kill_volume(),
    ] + hostages() + [
        main.tree("Tree%d" % i, x, z, s) for i, (x, z, s) in enumerate([
            (-16, -12, 1.3), (16, -10, 1.2), (-18, 18, 1.4), (18, 20, 1.3), (-14, 44, 1.5), (14, 44, 1.5)])]


# ------------------------------------------------------------------ the survival panels


def wave_banner():
    return ui("WaveBanner", rect((0.5, 1), (900, 160), (0, -470)), comp("CanvasGroup"), animator("WaveBanner"),
              active=False, children=[
        label("WaveText", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), "WAVE 1", size=110, color="#FFD23F",
              outline=6)])


def wave_win_panel():
    return ui("WinWavePanel", rect((0.5, 0.5), (820, 560), (0, 260)), comp("CanvasGroup"),
              animator("WaveWin", enabled=False), active=False, children=[
        image("Back", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), sprite="PanelDark", raycast=False),
        image("Heading", rect((0.5, 1), (760, 200), (0, -120)), sprite="Localised_WaveComplete_en", raycast=False),
        image("CoinIcon", rect((0.5, 0.5), (110, 110), (-170, -30)), sprite="IconCoin", raycast=False),
        label("CoinsReward", rect((0.5, 0.5), (300, 120), (30, -30)), "+5", size=88, color="#FFD23F",
              align="MiddleLeft"),
        image("RocketIcon", rect((0.5, 0.5), (110, 110), (-170, -170)), sprite="IconRocket", raycast=False),
        label("PlusRocketsText", rect((0.5, 0.5), (300, 120), (30, -170)), "+6", size=88, align="MiddleLeft"),
    ])


def caption(name, text, which, size=64):
    return label(name, rect(stretch=((0, 0), (1, 1)), size=(-40, 0)), text, size=size,
                 extra=[comp("GetTextLocal", WhichMessage=which),
                        comp("GetSize", Regular=size, SmallSize=size - 12, SmallSize2=size - 12)])


def replay_panel():
    return ui("ReplayPanel", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), comp("CanvasGroup"), animator("PopIn"),
              active=False, children=[
        image("Dim", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), sprite="Dim"),
        label("RetryWave", rect((0.5, 0.5), (940, 200), (0, 430)), "Retry Wave?", size=104, color="#FFD23F",
              outline=6, extra=[comp("GetTextLocal", WhichMessage=25),
                                comp("GetSize", Regular=104, SmallSize=84, SmallSize2=84)]),
        button("ReplayThisWave", rect((0.5, 0.5), (620, 170), (0, 120)), "ReplayThisWave", "SurvivalSpawner",
               sprite="ButtonOrange", extra=[animator("Pulse")], children=[
            image("Video", rect((0, 0.5), (110, 110), (90, 0)), sprite="IconVideo", raycast=False),
            label("Caption", rect((0.5, 0.5), (380, 130), (50, 0)), "Retry", size=72,
                  extra=[comp("GetTextLocal", WhichMessage=26),
                         comp("GetSize", Regular=72, SmallSize=56, SmallSize2=56)])]),
        # Declining goes straight to the end of the run.
        button("NoThanks", rect((0.5, 0.5), (440, 120), (0, -130)), None, None, sprite="StripDark",
               children=[caption("Caption", "No Thanks", 27, 56)]),
    ])


def lose_panel():
    return ui("SurvivalLosePanel", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), comp("CanvasGroup"),
              animator("PopIn"), active=False, children=[
        image("Dim", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), sprite="Dim"),
        image("Heading", rect((0.5, 0.5), (860, 220), (0, 520)), sprite="Localised_Unlucky_en", raycast=False),
        image("RewardCoin", rect((0.5, 0.5), (120, 120), (-150, 300)), sprite="IconCoin", raycast=False),
        label("CoinsRewardAmountText", rect((0.5, 0.5), (360, 130), (60, 300)), "+25", size=96,
              align="MiddleLeft", color="#FFD23F"),
        button("TakeTimesByThree", rect((0.5, 0.5), (620, 170), (0, 60)), "TakeTimesByThree", "GameManager",
               sprite="ButtonOrange", extra=[animator("Pulse")], children=[
            image("Video", rect((0, 0.5), (110, 110), (90, 0)), sprite="IconVideo", raycast=False),
            # The video pays the tally shown above it; without it the run's tally is not paid.
            image("Coin", rect((0.5, 0.5), (110, 110), (60, 0)), sprite="IconCoin", raycast=False)]),
        button("ReturnToMainGame", rect((0.5, 0.5), (520, 150), (0, -200)), "ReturnToMainGame", "SurvivalSpawner",
               children=[
            image("Play", rect((0, 0.5), (100, 100), (80, 0)), sprite="IconPlay", raycast=False),
            label("Caption", rect((0.5, 0.5), (360, 130), (40, 0)), "Continue", size=64,
                  extra=[comp("GetTextLocal", WhichMessage=10),
                         comp("GetSize", Regular=64, SmallSize=52, SmallSize2=52, PlayButton=True)])]),
    ])


def load_cover():
    return ui("LoadCover", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), comp("CanvasGroup", blocksRaycasts=False),
              animator("LoadCover"), active=False, children=[
        image("Back", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), raycast=False, color="#1B1B2F"),
        label("Loading", rect((0.5, 0.5), (800, 160), (0, 0)), "Loading", size=90,
              extra=[comp("GetTextLocal", WhichMessage=23)]),
    ])


def survival_title():
    return ui("SurvivalTitle", rect((0.5, 0.5), (960, 420), (0, 420)), comp("CanvasGroup"),
              animator("LeaveUp", enabled=False), active=False, children=[
        label("Text", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), "SURVIVAL\nMODE", size=150, color="#FFD23F",
              outline=8, extra=[comp("GetTextLocal", WhichMessage=21),
                                comp("GetSize", Regular=150, SmallSize=120, SmallSize2=120)])])


def animations():
    banner = clip(2.4, [
        {"path": "", "property": "localScale", "interp": "smooth",
         "keys": [[0, [0.4, 0.4, 1]], [0.25, [1.12, 1.12, 1]], [0.4, [1, 1, 1]]]},
        {"path": "", "property": "CanvasGroup.alpha", "keys": [[0, 0], [0.15, 1], [1.9, 1], [2.4, 0]]},
        {"path": "", "property": "active", "interp": "step", "keys": [[0, True], [2.4, False]]},
    ])
    ctl = one_state_controller("Show", banner)
    ctl["comment"] = "The wave banner: pops in whenever it is switched on, stays a moment, fades and hides."
    write_json("anims/WaveBanner.json", ctl)
    cover = clip(0.9, [
        {"path": "", "property": "CanvasGroup.alpha", "keys": [[0, 1], [0.4, 1], [0.9, 0]]},
        {"path": "", "property": "active", "interp": "step", "keys": [[0, True], [0.9, False]]},
    ])
    ctl = one_state_controller("Lift", cover)
    ctl["comment"] = "The loading cover of survival mode: holds, then fades away and hides."
    write_json("anims/LoadCover.json", ctl)
    write_json("anims/SurvivalCameraOpening.json", camera_opening())
    keep = clip(1, [{"path": "", "property": "localScale", "keys": [[0, [1, 1, 1]]]}], loop=True)
    declined = clip(0.05, [
        {"path": "ReplayPanel", "property": "active", "interp": "step", "keys": [[0, False]]},
        {"path": "SurvivalLosePanel", "property": "active", "interp": "step", "keys": [[0, True]]},
    ])
    write_json("anims/RunEnd.json", {
        "comment": "The end of a survival run: Declined turns the replay offer into the final panel.",
        "parameters": {},
        "layers": [{"name": "Base", "default": "Waiting",
                    "states": {"Waiting": {"clip": "Waiting"}, "Declined": {"clip": "Declined"}}}],
        "clips": {"Waiting": keep, "Declined": declined}})


def level_objects():
    hide = ["Canvas/TopPanel/LevelNumber", "Canvas/TopPanel/ProgressBack", "Canvas/TopPanel/ProgressionPanel",
            "Canvas/LevelText2", "Canvas/TheTitle", "Canvas/SettingsButton"]
    spawner = comp(
        "SurvivalSpawner", SkyCylinder="SkyCylinder", ZombieGangs=["ZombieGang%d" % (i + 1) for i in range(6)],
        WaveTextGameobject="Canvas/WaveBanner", WaveText="Canvas/WaveBanner/WaveText", Spawnpoint="Spawnpoint",
        ColorMan="ColorManager", WinWavePanel="Canvas/WinWavePanel",
        CoinsReward="Canvas/WinWavePanel/CoinsReward", PlusRocketsText="Canvas/WinWavePanel/PlusRocketsText",
        HostageObj="HostageMiddle", LosePanel="Canvas/RunEnd/SurvivalLosePanel", ReplayPanel="Canvas/RunEnd/ReplayPanel",
        CoinsRewardAmountText="Canvas/RunEnd/SurvivalLosePanel/CoinsRewardAmountText", BottomPanel="Canvas/BottomPanel",
        LoadCover="Canvas/LoadCover", BackUpCrim="BackUpCrim")
    game_manager = comp(
        "GameManager",
        LevelNumber="Canvas/TopPanel/LevelNumber", RocketsLeftNumber="Canvas/TopPanel/RocketsLeftNumber",
        ProgressSlider="Canvas/TopPanel/ProgressBack/ProgressSlider", TopPanel="Canvas/TopPanel",
        TotalCoinsText="Canvas/TopPanel/CoinCount/TotalCoinsText", LosePanel="Canvas/LosePanel",
        WinPanel="Canvas/WinPanel", Rotator="Canvas/Rotator", BottomPanel="Canvas/BottomPanel",
        TheTitle="Canvas/TheTitle", TapToPlay="Canvas/TapToPlay", LevelText2="Canvas/LevelText2",
        SurvivalTitleText="Canvas/SurvivalTitle", SettingsButton="Canvas/SettingsButton",
        SettingsOptions="Canvas/SettingsOptions", CoinCount="Canvas/TopPanel/CoinCount",
        ProgressionPanel="Canvas/TopPanel/ProgressionPanel")
    localise = comp("Localise", TapToPlay="Canvas/TapToPlay", Unlucky="Canvas/RunEnd/SurvivalLosePanel/Heading",
                    WaveCompleteImage="Canvas/WinWavePanel/Heading",
                    TapToPlayLocals=["Localised_TapToPlay_" + l for l in main.LANGS],
                    UnluckyLocals=["Localised_Unlucky_" + l for l in main.LANGS],
                    WaveCompleteSprite=["Localised_WaveComplete_" + l for l in main.LANGS])
    return [
        obj("GameManager", comps=[game_manager]),
        # The same upgrades as in the main game: they set the rockets' speed and blast.
        upgrades.shop_controller(),
        obj("SurvivalSpawner", comps=[spawner, comp("AudioSource", clip="explosion")]),
        feedback.impact_sounds(),
        obj("Localise", comps=[localise]),
        # Brought by the boot scene in a normal run (this copy then removes itself); here for a
        # run started straight in this scene.
        obj("AdsManager", template="AdsManager"),
        obj("ColorManager", comps=[colours.color_manager()]),
        obj("SModeMenuChanger", comps=[comp("SModeMenuChanger", UiToHide=hide, UnHide=["Canvas/SurvivalTitle"])]),
        # Counted while the scene waits for the first tap, then destroyed with the first wave.
        obj("BackUpCrim", tag="Criminal", pos=(0, 0, 300)),
        # The criminal that is always there, far beyond reach: a wave whose zombies are all dead
        # reads 1, never 0, which would end the scene as a won level.
        obj("WaveKeeper", tag="Criminal", pos=(0, 0, 320)),
    ]


def canvas():
    parts = {"world": [], "level": [], "canvas": [wave_banner(), survival_title(), wave_win_panel(),
                                                  feedback.reward_layer()],
             "bottom_panel": [upgrades.upgrade_panel()], "overlay": [feedback.refusal_note()], "game_manager": {}}
    c = main.level_canvas(parts)
    # The end of a run: the replay offer and the final panel. Declining the offer plays the
    # group's "Declined" state, which swaps the one panel for the other.
    end = obj("RunEnd", comps=[rect(stretch=((0, 0), (1, 1)), size=(0, 0)), animator("RunEnd")],
              children=[replay_panel(), lose_panel()])
    decline = end["children"][0]["children"][-1]
    for cpt in decline["components"]:
        if cpt["type"] == "Button":
            cpt["onClick"] = [{"object": "Canvas/RunEnd", "component": "Animator", "method": "Play",
                               "arg": "Declined"}]
    c["children"] += [end, load_cover()]
    return c


def build():
    write_json("materials/survival.json", MATERIALS)
    write_json("templates/Zombie.json", zombie())
    write_json("templates/RagdollZombie.json", targets.ragdoll("RagdollZombie", ZOMBIE))
    for i, places in enumerate(GANGS):
        write_json("templates/ZombieGang%d.json" % (i + 1), gang(i + 1, places))
    for name in HOSTAGE_SHIRTS:
        write_json("templates/%sFigure.json" % name, hostage_template(name))
    animations()
    write_json("scenes/SurvivalMode.json", {"objects": world() + level_objects() + [canvas()]})


if __name__ == "__main__":
    build()
