"""Feedback where it happens: rewards that pop at the spot and fly to the coin counter, the
call-out of several kills in one blast, the note that a purchase is out of reach, and the level's
impact sounds.

Adds to parts["canvas"] the reward layer (RewardFeedback, with its call-out label), to
parts["overlay"] the refusal note (drawn over every panel, the shop included) and to
parts["level"] the object that plays the sounds of destruction. Writes the templates RewardPop
and FlyingCoin and the sprite NoteBack. UI lengths are reference pixels of the 1080 x 1920 canvas.
"""

from ui_kit import comp, image, label, obj, rect, ui, write_json

COUNTER = "Canvas/TopPanel/CoinCount/TotalCoinsText"
COIN_ICON = "Canvas/TopPanel/CoinCount/CoinIcon"
LAYER = "Canvas/RewardFeedback"
NOTE = "Canvas/RefusalNote"

GOLD = "#FFD23F"
INK = "#1B1B2F"


def sprites():
    write_json("sprites/feedback.json", {
        "NoteBack": {"kind": "rounded", "color": "#1B1B2FE6", "outline": "#FF5A4A", "width": 760, "height": 120,
                     "radius": 40},
    })


def templates():
    # Big and outlined: it is read over a busy blast at phone size, for under a second.
    write_json("templates/RewardPop.json",
               label("RewardPop", rect((0, 0), (360, 120)), "+1", size=84, color=GOLD, outline=7,
                     outline_color=INK))
    write_json("templates/FlyingCoin.json",
               image("FlyingCoin", rect((0, 0), (76, 76)), sprite="IconCoin", raycast=False))


def reward_layer():
    return ui("RewardFeedback", rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
              comp("RewardFeedback", Counter=COUNTER, CoinTarget=COIN_ICON, RewardPop="RewardPop",
                   FlyingCoin="FlyingCoin", PopLayer=LAYER + "/Pops", CoinLayer=LAYER + "/Coins",
                   Callout=LAYER + "/Callout", PopSound="pop"),
              comp("AudioSource"), children=[
        # Coins first, so the amounts are drawn over them.
        ui("Coins", rect(stretch=((0, 0), (1, 1)), size=(0, 0))),
        ui("Pops", rect(stretch=((0, 0), (1, 1)), size=(0, 0))),
        # Just under the top panel: above the blast, which is where the player is looking.
        label("Callout", rect((0.5, 0.5), (1000, 150), (0, 480)), "2 IN ONE BLAST!", size=92,
              color="#FF8A2B", outline=8, outline_color=INK, active=False),
    ])


def refusal_note():
    return ui("RefusalNote", rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
              comp("RefusalNote", Note=NOTE + "/Note", DenySound="deny"), comp("AudioSource"), children=[
        # Over the lower city, above the bottom panel: near the thumb that tapped either shop.
        image("Note", rect((0.5, 0.5), (760, 120), (0, -250)), sprite="NoteBack", raycast=False, active=False,
              extra=[comp("Text", text="Not enough coins", fontSize=54, color="#FFFFFF", alignment="MiddleCenter",
                          bold=True, outlineWidth=4, outlineColor=INK)]),
    ])


def impact_sounds():
    return obj("ImpactSounds", comps=[
        comp("ImpactSounds", Boom="blast", Crumble="crumble", Glass="glass", Crunch="crunch"),
        comp("AudioSource")])


def extend(parts):
    sprites()
    templates()
    parts["canvas"].append(reward_layer())
    parts["overlay"].append(refusal_note())
    parts["level"].append(impact_sounds())
