"""The coin economy's two sights in the main scene: the upgrade panel and the bank cars.

Writes:
  sprites/upgrades.json        buy-button artwork, the three upgrade icons and the video badge
  materials/cars.json          car paints, glass, tyres, lights, burnt shells and coins
  templates/Car<Colour>.json   bank cars in several colours (tag "Car", kinematic until wrecked)
  templates/CarWreck.json      the burnt shell a wrecked car leaves (already counted as used)
  templates/CarCoins.json      the coins a wrecked car drops, thrown once by their own push
  templates/CarStreet.json     a two-lane spawner pair for any level that wants cars

and adds the upgrade shop to the level screen: its controller object, and a row of three buy
buttons above the bottom panel, so that the row leaves with the panel at tap-to-play.

Cars are modelled with their nose towards local -Z because they drive along their local -Z.
World units throughout; UI lengths are reference pixels of the 1080 x 1920 canvas.
"""

from ui_kit import comp, image, label, mesh, obj, rect, ui, white, write_json

# ------------------------------------------------------------------ upgrade panel

BUTTON_ON = "#47A8FF"
BUTTON_OFF = "#8C8FA3"
FREE = "#FFAA2B"

# (button, shop method, title's index in the string table, icon, level label, price label,
#  video badge); the string table runs Level, Speed, Power, Earnings, ...
UPGRADES = [
    ("BuySpeedButton", "BuySpeedUpgrade", 1, "UpgradeIconSpeed", "SpeedLevel", "SpeedPrice",
     "SpeedVideoIcon"),
    ("BuyPowerButton", "BuyBlastUpgrade", 2, "UpgradeIconPower", "PowerLevel", "PowerPrice",
     "PowerVideoIcon"),
    ("BuyEarningButton", "BuyEarningsUpgrade", 3, "UpgradeIconEarnings", "EarningLevel",
     "EarningPrice", "EarningVideoIcon"),
]

PANEL = "Canvas/BottomPanel/UpgradePanel"


def upgrade_sprites():
    def icon(name, color, size=112):
        return {"kind": "icon", "text": name, "color": color, "outline": "#1B1B2F",
                "width": size, "height": size}

    write_json("sprites/upgrades.json", {
        # White, so that the shop's on / off / free colours tint it.
        "UpgradeButton": {"kind": "rounded", "color": "#FFFFFF", "outline": "#1B1B2F", "width": 330,
                          "height": 140, "radius": 34, "shadow": 0.35, "gloss": 0.25},
        "UpgradeIconSpeed": icon("rocket", "#FF6B5A"),
        "UpgradeIconPower": {"kind": "text", "text": "\u2739", "color": "#FFD23F", "outline": "#1B1B2F",
                             "width": 112, "height": 112},
        "UpgradeIconEarnings": icon("coin", "#FFD23F"),
        "UpgradeCoin": icon("coin", "#FFD23F", 56),
        "UpgradeVideo": {"kind": "icon", "text": "camera", "color": "#FFFFFF", "outline": "#1B1B2F",
                         "width": 76, "height": 76},
        "UpgradeBadge": {"kind": "circle", "color": "#FF5A4E", "outline": "#1B1B2F", "width": 84,
                         "height": 84},
    })


def fitted(lbl, smallest=18):
    # Upgrade names run long in some languages; one line that shrinks beats a wrapped one.
    text = lbl["components"][1]
    text.update(wrap=False, bestFit=True, minSize=smallest, maxSize=text["fontSize"])
    return lbl


def buy_button(i, name, method, title_index, icon, level_name, price_name, video_name):
    x = (i - 1) * 350
    return image(name, rect((0.5, 0.5), (330, 140), (x, 0)), sprite="UpgradeButton", color=BUTTON_OFF, extra=[
        comp("Button", onClick=[{"object": "UpGradeManager", "component": "UpGradeManager", "method": method}],
             transition="ColorTint", normalColor="#FFFFFF", pressedColor="#C8C8C8",
             disabledColor="#8A8A8A80"),
        comp("Animator", controller="BuyButton"),
        comp("AudioSource", clip="buy"),
    ], children=[
        image("Icon", rect((0, 0.5), (100, 100), (62, 4)), sprite=icon, raycast=False),
        fitted(label("Title", rect((0, 1), (210, 46), (222, -28)), "", size=38,
                     extra=[comp("GetTextLocal", WhichMessage=title_index)])),
        fitted(label(level_name, rect((0, 1), (210, 40), (222, -68)), "", size=32, color="#FFF4C2")),
        ui("Price", rect((0, 0), (210, 50), (222, 30)), children=[
            image("Coin", rect((0, 0.5), (44, 44), (30, 0)), sprite="UpgradeCoin", raycast=False),
            label(price_name, rect((0, 0.5), (160, 50), (132, 0)), "", size=42, color="#FFD23F",
                  align="MiddleLeft"),
            # Drawn over the coin: a free step costs a video, not coins.
            image(video_name, rect((0, 0.5), (62, 62), (30, 0)), sprite="UpgradeBadge", raycast=False,
                  active=False, children=[
                image("Camera", rect((0.5, 0.5), (46, 46)), sprite="UpgradeVideo", raycast=False)]),
        ]),
    ])


def upgrade_panel():
    # Just above the bottom strip, clear of the tap-to-play prompt; a child of the bottom panel
    # so that it leaves the screen with it when play starts.
    return ui("UpgradePanel", rect((0.5, 1), (1040, 140), (0, 2), pivot=(0.5, 0)), children=[
        buy_button(i, *u) for i, u in enumerate(UPGRADES)])


def shop_controller():
    fields = {}
    for name, _, _, _, level_name, price_name, video_name in UPGRADES:
        fields[name] = "%s/%s" % (PANEL, name)
        fields[level_name] = "%s/%s/%s" % (PANEL, name, level_name)
        fields[price_name] = "%s/%s/Price/%s" % (PANEL, name, price_name)
        fields[video_name] = "%s/%s/Price/%s" % (PANEL, name, video_name)
    return obj("UpGradeManager", comps=[comp("UpGradeManager", ButtonOn=BUTTON_ON, ButtonOff=BUTTON_OFF,
                                             FreeColor=FREE, **fields)])


# ------------------------------------------------------------------ bank cars

PAINTS = {"Red": "#E8483F", "Blue": "#3C7FE0", "Yellow": "#F6C431", "Green": "#3FB35E"}


def car_materials():
    m = {"Car" + name: {"color": c} for name, c in PAINTS.items()}
    m.update({
        "CarGlass": {"color": "#A9D8F0", "emission": 0.1},
        "CarTyre": {"color": "#24262E"},
        "CarHub": {"color": "#C9CDD6"},
        "CarHeadlight": {"color": "#FFF6C8", "emission": 0.7},
        "CarTaillight": {"color": "#FF3B30", "emission": 0.5},
        "CarTrim": {"color": "#F4F1E6"},
        "CarBurnt": {"color": "#3A3532"},
        "CarBurntDark": {"color": "#1E1B1A"},
        "CarCoinGold": {"color": "#FFD23F", "emission": 0.2},
    })
    write_json("materials/cars.json", m)


def box(name, pos, size, material, rot=None):
    return obj(name, pos=pos, rot=rot, scale=size, comps=[mesh("box", material)])


def wheels(tyre="CarTyre", hub="CarHub"):
    out = []
    for i, (x, z) in enumerate([(-1.02, -1.45), (1.02, -1.45), (-1.02, 1.45), (1.02, 1.45)]):
        out.append(obj("Wheel%d" % i, pos=(x, 0.42, z), rot=(0, 0, 90), scale=(0.84, 0.14, 0.84),
                       comps=[mesh("cylinder", tyre)]))
        out.append(obj("Hub%d" % i, pos=(x * 1.1, 0.42, z), rot=(0, 0, 90), scale=(0.4, 0.03, 0.4),
                       comps=[mesh("cylinder", hub)]))
    return out


def car_shell(paint, glass="CarGlass", trim="CarTrim", front="CarHeadlight", back="CarTaillight"):
    """A boxy bank van: body, cabin set towards the nose, windows, a trim stripe, lights."""
    return [
        box("Body", (0, 0.9, 0), (2.1, 0.95, 4.5), paint),
        box("Cabin", (0, 1.75, 0.35), (1.9, 0.8, 3.2), paint),
        box("Windscreen", (0, 1.72, -1.27), (1.7, 0.6, 0.06), glass),
        box("SideWindowL", (-0.96, 1.78, -0.6), (0.04, 0.45, 1.0), glass),
        box("SideWindowR", (0.96, 1.78, -0.6), (0.04, 0.45, 1.0), glass),
        box("Stripe", (0, 1.05, 0), (2.14, 0.16, 4.3), trim),
        box("HeadlightL", (-0.68, 0.95, -2.26), (0.42, 0.22, 0.04), front),
        box("HeadlightR", (0.68, 0.95, -2.26), (0.42, 0.22, 0.04), front),
        box("TaillightL", (-0.7, 0.95, 2.26), (0.36, 0.22, 0.04), back),
        box("TaillightR", (0.7, 0.95, 2.26), (0.36, 0.22, 0.04), back),
        box("Bumper", (0, 0.5, -2.27), (2.0, 0.22, 0.1), "CarHub"),
    ] + wheels()


def car(colour):
    name = "Car" + colour
    # Kinematic and upright while it drives; the wreck call frees the body and its constraints
    # for the one frame before the car is swapped for its wreck.
    return {
        "name": name, "tag": "Car",
        "components": [
            comp("BoxCollider", size=[2.2, 1.9, 4.6], center=[0, 1.1, 0]),
            comp("Rigidbody", mass=2, isKinematic=True, useGravity=False, constraints=56),
            comp("JustDrive", speed=20),
            comp("KillCar", ExplodePoint="ExplodePoint", Burnt="CarWreck", CoinsDrop="CarCoins"),
        ],
        "children": car_shell("Car" + colour) + [
            obj("ExplodePoint", active=False, pos=(0, 0.4, 0), comps=[comp("ExplosionCar")]),
        ],
    }


def wreck():
    # Tagged and marked used, so the wrecked car's own push throws it and no blast pays it again.
    # Laid along the roads the spawners drive (world X) whichever way its car was going.
    return obj("CarWreck", tag="Car", rot=(0, 90, 0), comps=[
        comp("BoxCollider", size=[2.2, 1.9, 4.6], center=[0, 1.1, 0]),
        comp("Rigidbody", mass=1.5, angularDrag=0.5),
        comp("KillCar", Used=True, Dead=True),
    ], children=car_shell("CarBurnt", glass="CarBurntDark", trim="CarBurntDark", front="CarBurntDark",
                          back="CarBurntDark") + [
        obj("Fire", pos=(0, 1.8, 0), comps=[comp(
            "ParticleSystem", burstCount=40, lifetime=0.7, speed=4, upwardSpeed=4, size=0.9, endSize=0.3,
            startColor="#FFB23F", endColor="#FF4A1F00", drag=1.5, playOnAwake=True)]),
        obj("Smoke", pos=(0, 2.2, 0), comps=[comp(
            "ParticleSystem", burstCount=6, rate=7, duration=6, lifetime=2.2, speed=0.6, upwardSpeed=3,
            size=0.9, endSize=2.4, startColor="#4A4542C0", endColor="#8A858200", drag=0.4,
            playOnAwake=True)]),
    ])


def coins():
    # Above the wreck that lands in the same place, so no coin starts inside it; the push at the
    # root sits below them and tosses them up and out.
    spots = [(-0.6, 2.3, -0.5), (0.6, 2.3, -0.5), (0, 2.3, 0.6), (-0.5, 2.9, 0.3), (0.5, 2.9, 0.3),
             (0, 2.9, -0.6)]
    # The push removes its own object once it has thrown, so it sits on a child of its own.
    return obj("CarCoins", children=[obj("Push", comps=[comp("ExplosionCoin", radius=10, power=400)])] + [
        obj("Coin%d" % i, tag="Rubble", pos=p, rot=(90 if i % 2 else 0, 0, 0), scale=(0.62, 0.06, 0.62),
            comps=[mesh("cylinder", "CarCoinGold"), comp("BoxCollider", size=[1, 2, 1]),
                   comp("Rigidbody", mass=1, angularDrag=0.3)])
        for i, p in enumerate(spots)])


def lanes(prefix, z, half_length, east, west):
    """Two spawners at the ends of an east-west road: the near lane drives east, the far one west."""
    # A car goes along its local -Z: yaw 270 sends it towards +X, yaw 90 towards -X.
    return [
        obj(prefix + "East", pos=(-half_length, 0, z - 2), rot=(0, 270, 0), comps=[comp("SpawnCars", BankCar=east)]),
        obj(prefix + "West", pos=(half_length, 0, z + 2), rot=(0, 90, 0),
            comps=[comp("SpawnCars", BankCar=west, WaitTime=3)]),
    ]


def car_templates():
    car_materials()
    for colour in PAINTS:
        write_json("templates/Car%s.json" % colour, car(colour))
    write_json("templates/CarWreck.json", wreck())
    write_json("templates/CarCoins.json", coins())
    write_json("templates/CarStreet.json", obj("CarStreet", children=[
        obj("Road", pos=(0, 0.02, 0), scale=(140, 0.04, 9), comps=[mesh("box", "CityRoad", shadows=False),
                                                                   comp("BoxCollider"), white("road")]),
    ] + lanes("Spawner", 0, 70, "CarYellow", "CarGreen")))


# ------------------------------------------------------------------ scene


def extend(parts):
    upgrade_sprites()
    car_templates()
    parts["bottom_panel"].append(upgrade_panel())
    parts["level"].append(shop_controller())
    # Cars drive only where a level places a CarStreet (the bonus stages), so that they can be aimed at.
