"""The look of the rocket and cluster blasts.

Writes templates/ExplosionBlast.json and templates/ExplosionBlastSmall.json (the blasts a rocket
and a cluster rocket drop where they go off) and materials/blasts.json.

A blast reads in its first frames: a white flash for about three frames, a fireball that grows
for 0.15 s and burns out, a shock ring running out to the blast's reach, then fire, smoke and
dust thrown low along the ground that hang on for two to three seconds, and a scorch mark that
stays. The rocket blast is drawn for the starting blast radius and scaled in the game by the
radius the upgrades give.
"""

from ui_kit import comp, mesh, obj, write_json

# The blast radius of a fresh game; the rocket blast's sizes are drawn for it.
BASE_RADIUS = 12.0

MATERIALS = {
    "BlastWhite": {"shader": "unlit", "color": "#FFFBEAF2", "emission": 1},
    "BlastFire": {"shader": "unlit", "color": "#FFD873EB", "emission": 1},
    "BlastRing": {"shader": "unlit", "color": "#FFF1D2CC", "emission": 1},
    "BlastScorch": {"shader": "unlit", "color": "#2B242090"},
}


def particles(name, **fields):
    return obj(name, comps=[comp("ParticleSystem", **fields)])


def blast(name, scatter):
    # k scales the authored sizes: a cluster blast has a small fixed radius of its own.
    k = 0.35 if scatter else 1.0
    r = BASE_RADIUS * k
    fx = obj("Fx", comps=[comp(
        "BlastVisual", flash="Fx/Flash", flashSize=round(0.85 * r, 3), flashSeconds=0.05,
        fireball="Fx/Fireball", fireballSize=round(0.55 * r, 3), fireballGrowSeconds=0.15, fireballSeconds=0.55,
        shockRing="Fx/ShockRing", ringSize=round(2 * r, 3), ringSeconds=0.35,
        scorch="Fx/Scorch", scorchSize=round(0.4 * r, 3), scorchReach=4.0,
        baseRadius=0 if scatter else BASE_RADIUS, lifeSeconds=3.2)], children=[
        obj("Flash", comps=[mesh("sphere", "BlastWhite", shadows=False)]),
        obj("Fireball", comps=[mesh("sphere", "BlastFire", shadows=False)]),
        obj("ShockRing", comps=[mesh("ring", "BlastRing", shadows=False)]),
        # Laid on the ground by the effect when it starts; hidden until then.
        obj("Scorch", active=False, comps=[mesh("disc", "BlastScorch", shadows=False)]),
        particles("Fire", burstCount=int(46 * k) + 4, lifetime=0.7, speed=10 * k, upwardSpeed=3 * k,
                  size=1.4 * k, endSize=2.8 * k, startColor=[1, 0.78, 0.28, 1], endColor=[0.8, 0.18, 0.04, 0],
                  drag=3.0),
        # After the fireball: dark smoke drawn over it would leave a hole in the fire.
        particles("Smoke", startDelay=0.15, burstCount=int(26 * k) + 3, lifetime=2.4, speed=4 * k, upwardSpeed=2.2 * k,
                  size=2.0 * k, endSize=5.5 * k, startColor=[0.3, 0.28, 0.27, 0.85], endColor=[0.62, 0.6, 0.58, 0],
                  drag=1.6),
        # Thrown low and slowed hard, so it rolls out and hangs over the spot.
        particles("Dust", startDelay=0.05, burstCount=int(28 * k) + 4, lifetime=2.8, speed=11 * k, upwardSpeed=0.6 * k,
                  verticalSpread=0.15, size=1.6 * k, endSize=5.0 * k, startColor=[0.72, 0.65, 0.55, 0.75],
                  endColor=[0.8, 0.76, 0.7, 0], drag=2.6),
        particles("Sparks", burstCount=int(30 * k) + 3, lifetime=0.9, speed=17 * k, upwardSpeed=6 * k,
                  size=0.3, endSize=0.12, startColor=[1, 0.95, 0.6, 1], endColor=[1, 0.5, 0.1, 0], gravity=22,
                  drag=0.6),
    ])
    return obj(name, comps=[comp("ExplosionZone", isScatterBomb=scatter)], children=[fx])


def write_all():
    write_json("materials/blasts.json", MATERIALS)
    write_json("templates/ExplosionBlast.json", blast("ExplosionBlast", False))
    write_json("templates/ExplosionBlastSmall.json", blast("ExplosionBlastSmall", True))


def extend(parts):
    write_all()
