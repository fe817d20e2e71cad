"""Power-ups of the main mode: the four offer buttons, the rapid-fire countdown, a continue
panel, the stage bar's colours and the cluster rocket's small rockets.

Writes:
  sprites/powerups.json        offer-button artwork, the three rocket-icon pictures
  anims/OfferButton.json       countdown and out-animation of the three in-play offers
  anims/RapidFireButton.json   the rapid-fire offer's way off screen (enabled on reward or time-out)
  anims/OfferTimer.json        the rapid-fire offer's countdown bar
  anims/RapidCountdown.json    the 30-second rapid-fire countdown shown at tap-to-play
  anims/ContinueCountdown.json the continue panel's countdown
  templates/ScatterPop.json    the cluster: small rockets fanned out around the release point
  templates/ScatterBurst.json  a small rocket's own puff (the blast brings the fire)

and adds the offer buttons and the continue panel to the level screen, the rapid-fire offer to
the bottom panel (so that it leaves with the panel at tap-to-play), and ProgressionManager.

World units throughout; UI lengths are reference pixels of the 1080 x 1920 canvas.
"""

import math

from ui_kit import animator, button, clip, comp, image, label, mesh, obj, one_state_controller, rect, ui, write_json

# String-table indices of the captions.
TEXT_CLUSTER, TEXT_RAPID, TEXT_30S, TEXT_WAY3, TEXT_CONTINUE = 6, 7, 8, 9, 10

# Seconds an in-play offer stays up, and the rapid-fire offer on the start screen.
OFFER_SECONDS = 6.0
RAPID_OFFER_SECONDS = 10.0
RAPID_FIRE_SECONDS = 30.0
CONTINUE_SECONDS = 5.0

IGNORE_RAY = 2

# The cluster: small rockets fanned round the release point at these headings (degrees from
# +Z, the way shots fly from the launcher), leaving it this far out and pitched this much down so
# that the fan opens over the city. The sector straight ahead stays empty: the rocket flies on
# through it at six times their speed and would catch a small rocket there. At this distance the
# volumes touch neither each other nor the rocket's at release.
SCATTER_HEADINGS = (60, 120, 180, 240, 300)
SCATTER_OFFSET = 3.0
SCATTER_PITCH = 20
SCATTER_RADIUS = 0.35
SCATTER_PITCH = 20


def sprites():
    def icon(name, color, size=128):
        return {"kind": "icon", "text": name, "color": color, "outline": "#1B1B2F", "width": size,
                "height": size}

    write_json("sprites/powerups.json", {
        "OfferPurple": {"kind": "rounded", "color": "#8A5CFF", "outline": "#1B1B2F", "width": 330,
                        "height": 280, "radius": 44, "shadow": 0.35, "gloss": 0.3},
        "OfferTeal": {"kind": "rounded", "color": "#26B8A6", "outline": "#1B1B2F", "width": 330,
                      "height": 280, "radius": 44, "shadow": 0.35, "gloss": 0.3},
        "OfferRed": {"kind": "rounded", "color": "#FF5A4E", "outline": "#1B1B2F", "width": 330,
                     "height": 280, "radius": 44, "shadow": 0.35, "gloss": 0.3},
        "OfferTimerBack": {"kind": "rounded", "color": "#1B1B2F99", "width": 240, "height": 24,
                           "radius": 12},
        "OfferTimerFill": {"kind": "rounded", "color": "#FFFFFF", "width": 232, "height": 16,
                           "radius": 8},
        "OfferBadge": {"kind": "circle", "color": "#FFAA2B", "outline": "#1B1B2F", "width": 84,
                       "height": 84},
        "OfferVideo": icon("camera", "#FFFFFF", 60),
        "OfferSpark": {"kind": "circle", "color": "#FFD23F", "outline": "#1B1B2F", "width": 40, "height": 40},
        "RocketIconTriple": icon("rocket", "#47C8FF"),
        "RocketIconCluster": icon("rocket", "#B58BFF"),
        "OfferRocket": icon("rocket", "#FFFFFF", 110),
    })


def drain(path, seconds):
    return {"path": path, "property": "Image.fillAmount", "keys": [[0, 1], [seconds, 0]]}


def animations():
    pop_in = [{"path": "", "property": "localScale", "interp": "smooth",
               "keys": [[0, [0.5, 0.5, 1]], [0.25, [1.08, 1.08, 1]], [0.4, [1, 1, 1]]]},
              {"path": "", "property": "CanvasGroup.alpha", "keys": [[0, 0], [0.15, 1]]}]
    # Out: shrink and fade, then switch off so that an offer nobody took stops catching taps.
    out = clip(0.35, [
        {"path": "", "property": "localScale", "interp": "smooth", "keys": [[0, [1, 1, 1]], [0.35, [0.3, 0.3, 1]]]},
        {"path": "", "property": "CanvasGroup.alpha", "keys": [[0, 1], [0.3, 0]]},
        {"path": "", "property": "active", "interp": "step", "keys": [[0, True], [0.35, False]]},
    ])
    write_json("anims/OfferButton.json", {
        "parameters": {},
        "layers": [{"name": "Base", "default": "Countdown",
                    "states": {"Countdown": {"clip": "Countdown"}, "FrenzyButtonOut": {"clip": "FrenzyButtonOut"}}}],
        "clips": {
            "Countdown": clip(OFFER_SECONDS, pop_in + [drain("Timer/Fill", OFFER_SECONDS)],
                              events=[{"time": "end", "method": "ReachedEndOfCountDown",
                                       "component": "FrenzyCountOver"}]),
            "FrenzyButtonOut": out,
        }})
    write_json("anims/RapidFireButton.json", one_state_controller("Leave", out))

    def countdown(seconds, curves, method, component):
        return one_state_controller("Countdown", clip(seconds, curves, events=[
            {"time": "end", "method": method, "component": component}]))

    write_json("anims/OfferTimer.json", countdown(RAPID_OFFER_SECONDS, [drain("Timer/Fill", RAPID_OFFER_SECONDS)],
                                                  "ReachedEndOfCountDown", "FrenzyCountOver"))
    write_json("anims/RapidCountdown.json", countdown(RAPID_FIRE_SECONDS, pop_in + [drain("Bar/Fill", RAPID_FIRE_SECONDS)],
                                                      "RapidModeFinished", "RapidModeOver"))
    write_json("anims/ContinueCountdown.json", countdown(CONTINUE_SECONDS, [drain("Panel/Timer/Fill", CONTINUE_SECONDS)],
                                                         "ContinueTimerOver", "ContinueTimer"))


def timer_bar(pos, width=240):
    return image("Timer", rect((0.5, 0.5), (width, 24), pos), sprite="OfferTimerBack", raycast=False, children=[
        image("Fill", rect(stretch=((0, 0), (1, 1)), size=(-8, -8)), sprite="OfferTimerFill", raycast=False,
              fillMethod="Horizontal", fillAmount=1)])


def fitted(name, rt, text, text_index, size, color="#FFFFFF"):
    """A caption from the string table that shrinks to its box: translations run long."""
    o = label(name, rt, text, size=size, color=color, extra=[comp("GetTextLocal", WhichMessage=text_index)])
    for c in o["components"]:
        if c["type"] == "Text":
            c.update(bestFit=True, minSize=18, maxSize=size, wrap=False)
    return o


def caption(text_index, text, pos=(0, -58), size=44, width=250):
    return fitted("Caption", rect((0.5, 0.5), (width, 64), pos), text, text_index, size)


def video_badge():
    # Inside the top-left corner: the buttons sit at the right edge of the screen.
    return image("Video", rect((0, 1), (76, 76), (34, -34)), sprite="OfferBadge", raycast=False, children=[
        image("Icon", rect((0.5, 0.5), (54, 54)), sprite="OfferVideo", raycast=False)])


def in_play_offer(name, method, sprite, art, flags):
    """One of the three offers that come up during play, at the right edge of the screen."""
    return button(name, rect((1, 0.5), (330, 280), (-185, 80)), method, "ProgressionManager",
                  sprite=sprite, component="ProgressionManager", active=False,
                  extra=[comp("CanvasGroup"), animator("OfferButton"),
                         comp("FrenzyCountOver", AnimatedParent="Canvas/" + name, **flags)],
                  children=art + [video_badge(), timer_bar((0, -118))])


def offers():
    way3 = [image("Rocket%d" % i, rect((0.5, 0.5), (90, 90), (x, 30)), sprite="OfferRocket", raycast=False)
            for i, x in enumerate((-62, 0, 62))] + [caption(TEXT_WAY3, "3 Way Shot")]
    cluster = [image("Rocket", rect((0.5, 0.5), (110, 110), (0, 34)), sprite="OfferRocket", raycast=False)] + [
        image("Spark%d" % i, rect((0.5, 0.5), (30, 30), (70 * math.cos(a), 34 + 50 * math.sin(a))),
              sprite="OfferSpark", raycast=False)
        for i, a in enumerate([math.radians(d) for d in (20, 160, 200, 340)])] + [
        caption(TEXT_CLUSTER, "Cluster Bomb")]
    add_five = [image("Rocket", rect((0.5, 0.5), (110, 110), (-60, 20)), sprite="OfferRocket", raycast=False),
                label("Plus", rect((0.5, 0.5), (150, 120), (55, 20)), "+5", size=88)]
    return [
        in_play_offer("FrenzyButton", "TurnFrenzyOn", "OfferPurple", way3, {}),
        in_play_offer("ClusterButton", "TurnClusterOn", "OfferTeal", cluster, {"isClusterButton": True}),
        in_play_offer("AddFiveButton", "AddFiveRockets", "OfferRed", add_five, {"isAddFiveButton": True}),
    ]


def rapid_fire_offer():
    # On the start screen, above the upgrade row at the left (the in-play offers take the right,
    # and a 10-rocket level has one of them up at once): rapid fire pays in full only when taken
    # before the first tap, so it is offered while the player can still take it and leaves with
    # the bottom panel when play starts (or by itself when its countdown ends).
    path = "Canvas/BottomPanel/RapidFireButton"
    return button("RapidFireButton", rect((0, 1), (330, 280), (185, 500)), "TurnOnRapidFireMode",
                  "ProgressionManager", sprite="OfferRed", component="ProgressionManager",
                  extra=[comp("CanvasGroup"), animator("RapidFireButton", enabled=False)], children=[
        image("Rocket", rect((0.5, 0.5), (100, 100), (0, 62)), sprite="OfferRocket", raycast=False),
        fitted("Caption", rect((0.5, 0.5), (250, 56), (0, -16)), "Rapid Shoot", TEXT_RAPID, 42),
        fitted("Seconds", rect((0.5, 0.5), (230, 46), (0, -66)), "30 Seconds", TEXT_30S, 34, color="#FFD23F"),
        video_badge(),
        ui("Countdown", rect((0.5, 0.5), (240, 24), (0, -118)), animator("OfferTimer"),
           comp("FrenzyCountOver", AnimatedParent=path, isRapidFireButton=True),
           children=[timer_bar((0, 0))]),
    ])


def rapid_counter():
    """The rapid-fire countdown shown at tap-to-play: its bar drains over the reward's time."""
    return ui("RapidCounter", rect((0.5, 1), (520, 150), (0, -430)), comp("CanvasGroup"),
              animator("RapidCountdown"), comp("RapidModeOver"), active=False, children=[
        fitted("Caption", rect((0.5, 0.5), (520, 80), (0, 30)), "Rapid Shoot", TEXT_RAPID, 60, color="#FFD23F"),
        image("Bar", rect((0.5, 0.5), (440, 30), (0, -36)), sprite="OfferTimerBack", raycast=False, children=[
            image("Fill", rect(stretch=((0, 0), (1, 1)), size=(-8, -8)), sprite="OfferTimerFill",
                  raycast=False, color="#FFD23F", fillMethod="Horizontal", fillAmount=1)]),
    ])


def continue_panel():
    # Scene content for a continue offer: nothing in the level flow shows it yet; when something
    # does, its countdown hands over to the failure panel.
    return ui("ContinuePanel", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), animator("ContinueCountdown"),
              comp("ContinueTimer", ThisPanel="Canvas/ContinuePanel", LosePanel="Canvas/LosePanel"),
              active=False, children=[
        image("Dim", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), sprite="Dim"),
        ui("Panel", rect((0.5, 0.5), (640, 300), (0, 0)), children=[
            fitted("Caption", rect((0.5, 0.5), (600, 120), (0, 50)), "Continue", TEXT_CONTINUE, 80),
            timer_bar((0, -60), width=480),
        ]),
    ])


def controller():
    bar = ["Canvas/TopPanel/ProgressionPanel/Stage%d" % i for i in range(8)]
    return obj("ProgressionManager", comps=[comp(
        "ProgressionManager", SubStageBar=bar, SubActive="#FFD23F", SubPassed="#7BE35A",
        FrenzyButton="Canvas/FrenzyButton", ClusterButton="Canvas/ClusterButton",
        AddFiveButton="Canvas/AddFiveButton", RapidFireButton="Canvas/BottomPanel/RapidFireButton",
        RocketUiImage="Canvas/TopPanel/RocketIcon",
        RocketImages=["IconRocket", "RocketIconTriple", "RocketIconCluster"])])


# ------------------------------------------------------------------ the cluster


def small_rocket(i):
    yaw = SCATTER_HEADINGS[i]
    a = math.radians(yaw)
    pitch = math.radians(SCATTER_PITCH)
    pos = [SCATTER_OFFSET * math.cos(pitch) * math.sin(a), -SCATTER_OFFSET * math.sin(pitch),
           SCATTER_OFFSET * math.cos(pitch) * math.cos(a)]
    return obj("Small%d" % i, layer=IGNORE_RAY, pos=[round(v, 4) for v in pos], rot=[SCATTER_PITCH, yaw, 0], comps=[
        comp("ScatterRocket", ExplosionDrop="ExplosionBlastSmall", ExplodeEffect="ScatterBurst"),
        comp("Rigidbody", isKinematic=True, mass=1),
        comp("SphereCollider", isTrigger=True, radius=SCATTER_RADIUS),
    ], children=[
        # Modelled along +Z, the way the small rocket flies.
        obj("Body", rot=[90, 0, 0], scale=[0.22, 0.3, 0.22], comps=[mesh("cylinder", "RocketWhite")]),
        obj("Nose", pos=[0, 0, 0.4], rot=[90, 0, 0], scale=[0.22, 0.2, 0.22], comps=[mesh("cone", "RocketRed")]),
        obj("Flame", pos=[0, 0, -0.42], rot=[-90, 0, 0], scale=[0.16, 0.22, 0.16],
            comps=[mesh("cone", "RocketFlame", shadows=False)]),
        obj("Trail", pos=[0, 0, -0.5], comps=[comp(
            "ParticleSystem", burstCount=2, rate=30, lifetime=0.5, speed=0.4, size=0.22, endSize=0.6,
            startColor="#F2F2F2B0", endColor="#B0B0B000", drag=1.5, playOnAwake=True)]),
    ])


def scatter_pop():
    return obj("ScatterPop", children=[small_rocket(i) for i in range(len(SCATTER_HEADINGS))])


def scatter_burst():
    return obj("ScatterBurst", comps=[comp("BlastVisual", lifeSeconds=1.0)], children=[
        obj("Dust", comps=[comp("ParticleSystem", burstCount=10, lifetime=0.8, speed=4, upwardSpeed=0.5,
                                size=0.6, endSize=1.6, startColor="#D9CBB5D0", endColor="#D9CBB500",
                                drag=2.4)]),
    ])


def extend(parts):
    sprites()
    animations()
    write_json("templates/ScatterPop.json", scatter_pop())
    write_json("templates/ScatterBurst.json", scatter_burst())
    parts["canvas"] += offers() + [continue_panel()]
    parts["bottom_panel"].append(rapid_fire_offer())
    parts["level"].append(controller())
