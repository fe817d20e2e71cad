"""The rocket shop: a panel of rocket skins bought with coins and chosen for firing.

Adds to parts["bottom_panel"] the shop button (it leaves with the bottom panel at tap-to-play)
and to parts["canvas"] the shop itself: a full-screen dim below the top panel, so the coin
balance stays in view, and a window of nine skin buttons named "1" to "9" after the skin they
sell (RocketBuyButton reads the number from the name), each with its picture, price, owned and
chosen looks, and a close button. The shop's Animator shows or hides the window; the buttons
call GameManager.OpenShop / CloseShop beside it, so a touch in the open shop never starts play.

Writes sprites/rocket_shop.json. UI lengths are reference pixels of the 1080 x 1920 canvas.
"""

import json

from ui_kit import comp, image, label, obj, rect, ui, write_json

SHOP = "Canvas/RocketShop"
WINDOW = SHOP + "/Panel/Window"

# Skin number -> (price in coins, body colour, trim colour, build). Skin 1 is every player's from
# the start. Each picture is drawn like the skin's model (features/aiming.py skin_models), so
# the shop shows rockets that differ in shape, not only in colour. Builds: 0 classic, 1 banded,
# 2 long missile, 3 with a window, 4 round bomb, 5 striped, 6 winged shuttle, 7 firework.
SKINS = {
    1: (0, "#F4F4F0", "#E8453C", 1), 2: (400, "#3A7BE0", "#FFD23F", 1), 3: (600, "#6B7A3A", "#4FA64A", 2),
    4: (800, "#E8B730", "#F4F4F0", 1), 5: (1000, "#2A2A33", "#FF8A2B", 3), 6: (1500, "#8A5BD6", "#FF6FB5", 4),
    7: (2000, "#F4F4F0", "#E8453C", 5), 8: (2500, "#F4F4F0", "#2A2A33", 6), 9: (3000, "#FF6FB5", "#3CD6E0", 7),
}

SELECTED_COL = "#5BD35B"
OWNED_COL = "#47A8FF"
CAN_BUY_COL = "#FFAA2B"
CAN_NOT_BUY_COL = "#8C8FA3"

# String table indices of the two state captions.
TEXT_SELECTED = 4
TEXT_OWNED = 5

SLOT_W, SLOT_H = 290, 340


def sprites():
    s = {
        # White, so the state colours tint it.
        "ShopSlot": {"kind": "rounded", "color": "#FFFFFF", "outline": "#1B1B2F", "width": SLOT_W,
                     "height": SLOT_H, "radius": 36, "shadow": 0.35, "gloss": 0.2},
        "ShopWindow": {"kind": "rounded", "color": "#2B2D4AEE", "outline": "#1B1B2F", "width": 1000,
                       "height": 1320, "radius": 56},
        "ShopDim": {"kind": "rect", "color": "#0B0B1AB0", "width": 64, "height": 64},
        "ShopCoin": {"kind": "icon", "text": "coin", "color": "#FFD23F", "outline": "#1B1B2F",
                     "width": 56, "height": 56},
        "ShopCheck": {"kind": "icon", "text": "check", "color": "#FFFFFF", "outline": "#1B1B2F",
                      "width": 72, "height": 72},
        "ShopHeading": {"kind": "icon", "text": "rocket", "color": "#FF6B5A", "outline": "#1B1B2F",
                        "width": 150, "height": 150},
        "ShopClose": {"kind": "text", "text": "\u2715", "color": "#FFFFFF", "outline": "#3A0D0D",
                      "width": 80, "height": 80},
        "ShopOpenIcon": {"kind": "icon", "text": "rocket", "color": "#FFFFFF", "outline": "#1B1B2F",
                         "width": 110, "height": 110},
    }
    for n, (_, body, trim, build) in SKINS.items():
        s["ShopRocket%d" % n] = {"kind": "icon", "text": "skin", "color": body, "accent": trim, "style": build,
                                 "outline": "#1B1B2F", "width": 170, "height": 170}
    write_json("sprites/rocket_shop.json", s)


def calls(*bindings):
    return comp("Button", onClick=list(bindings), transition="ColorTint", normalColor="#FFFFFF",
                pressedColor="#C8C8C8", disabledColor="#8A8A8A80")


def shop_call(method):
    return {"object": "GameManager", "component": "GameManager", "method": method}


def window_call(state):
    return {"object": SHOP, "component": "Animator", "method": "Play", "arg": state}


def skin_button(n):
    price = SKINS[n][0]
    path = "%s/Grid/%d" % (WINDOW, n)
    col, row = (n - 1) % 3, (n - 1) // 3
    pos = ((col - 1) * (SLOT_W + 20), -row * (SLOT_H + 24))
    buy = comp("RocketBuyButton", PriceForThisRocket=price,
               Selected=path + "/Selected", OwnedText=path + "/OwnedText", Price=path + "/Price",
               PriceText=path + "/Price/PriceText", Coin=path + "/Coin", BuyButton=path,
               SelectedCol=SELECTED_COL, OwnedCol=OWNED_COL, CanBuyCol=CAN_BUY_COL,
               CanNotBuyCol=CAN_NOT_BUY_COL, SelectSound=SHOP + "/Panel/SelectSound",
               BuySound=SHOP + "/Panel/BuySound")
    click = calls({"object": path, "component": "RocketBuyButton", "method": "BuyThisRocket"})
    return image(str(n), rect((0.5, 1), (SLOT_W, SLOT_H), pos, pivot=(0.5, 1)), sprite="ShopSlot",
                 color=CAN_NOT_BUY_COL, extra=[click, buy], children=[
        image("Picture", rect((0.5, 1), (170, 170), (0, -110)), sprite="ShopRocket%d" % n, raycast=False),
        # The chosen skin: a tick badge on the corner and the caption under the picture.
        ui("Selected", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), active=False, children=[
            image("Check", rect((1, 1), (72, 72), (-48, -44)), sprite="ShopCheck", raycast=False),
            label("Caption", rect((0.5, 0), (240, 80), (0, 60)), "Selected", size=34,
                  extra=[comp("GetTextLocal", WhichMessage=TEXT_SELECTED)]),
        ]),
        label("OwnedText", rect((0.5, 0), (240, 80), (0, 60)), "Owned", size=40, active=False,
              extra=[comp("GetTextLocal", WhichMessage=TEXT_OWNED)]),
        image("Coin", rect((0.5, 0), (52, 52), (-88, 60)), sprite="ShopCoin", raycast=False),
        ui("Price", rect((0.5, 0), (170, 80), (32, 60)), children=[
            label("PriceText", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), str(price), size=46,
                  color="#FFF4C2", align="MiddleLeft"),
        ]),
    ])


def shop_controller():
    # Two states: the window hidden, and shown with a short pop.
    return json.dumps({
        "parameters": {},
        "layers": [{"name": "Base", "default": "Closed",
                    "states": {"Closed": {"clip": "Closed"}, "Open": {"clip": "Open"}}}],
        "clips": {
            "Closed": {"length": 0.1, "curves": [
                {"path": "Panel", "property": "active", "keys": [[0, False]]}]},
            "Open": {"length": 0.25, "curves": [
                {"path": "Panel", "property": "active", "keys": [[0, True]]},
                {"path": "Panel/Window", "property": "localScale", "interp": "smooth",
                 "keys": [[0, [0.85, 0.85, 1]], [0.18, [1.03, 1.03, 1]], [0.25, [1, 1, 1]]]}]},
        },
    })


def shop_panel():
    grid = ui("Grid", rect((0.5, 1), (920, 1100), (0, -200), pivot=(0.5, 1)),
              children=[skin_button(n) for n in sorted(SKINS)])
    window = image("Window", rect((0.5, 0.5), (1000, 1320), (0, -150)), sprite="ShopWindow", children=[
        image("Heading", rect((0.5, 1), (150, 150), (0, -95)), sprite="ShopHeading", raycast=False),
        grid,
        image("CloseButton", rect((1, 1), (120, 120), (-80, -80)), sprite="ButtonRed",
              extra=[calls(shop_call("CloseShop"), window_call("Closed"))], children=[
            image("Cross", rect((0.5, 0.5), (72, 72)), sprite="ShopClose", raycast=False)]),
    ])
    panel = ui("Panel", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), active=False, children=[
        # Below the top panel only, so the balance stays readable while shopping.
        image("Dim", rect(stretch=((0, 0), (1, 1)), size=(0, -360), pos=(0, -180)), sprite="ShopDim"),
        window,
        obj("SelectSound", comps=[comp("AudioSource", clip="select")]),
        obj("BuySound", comps=[comp("AudioSource", clip="buy")]),
    ])
    return ui("RocketShop", rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
              comp("Animator", controller=shop_controller()), children=[panel])


def shop_button():
    return image("ShopButton", rect((0, 0.5), (170, 170), (120, 0)), sprite="ButtonBlue",
                 extra=[calls(shop_call("OpenShop"), window_call("Open"))], children=[
        image("Rocket", rect((0.5, 0.5), (120, 120)), sprite="ShopOpenIcon", raycast=False)])


def extend(parts):
    sprites()
    parts["bottom_panel"].append(shop_button())
    parts["canvas"].append(shop_panel())
