"""Gangs: the walking gang member, three candidate gangs in ten colours, the walk that follows
the member's navigation agent, and the gangs' walks that a level places among its buildings.

The member, the candidates and the walks are templates of their own so that every world's
levels can use them: a level file names a walk in its "objects", placed on the block it goes
round ({"name": "Gangs", "template": "GangsRoundBlock", "at": [x, z]}).
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from ui_kit import comp, obj, write_json  # noqa: E402
from features import targets  # noqa: E402

TORSO = targets.TORSO

# Ten gang colours, each far enough from the others (and from the suits of the plain criminals)
# to tell two gangs apart at a glance from the camera's height.
GANG_COLOURS = ["#E53935", "#FB8C00", "#FDD835", "#7CB342", "#00897B",
                "#00B8D4", "#1E63E9", "#7E3FD1", "#E91E8C", "#F5F5F5"]

MATERIALS = {"GangVest": {"color": "#F5F5F5"}}

# Members of a candidate: offsets from the gang's spot, so they set off as a knot of figures.
CANDIDATES = {
    "GangCrewA": [(0, 0), (1.2, 0.7), (-1.2, 0.7)],
    "GangCrewB": [(0, 0), (1.1, -0.8), (-0.2, 1.3)],
    "GangCrewC": [(0, 0), (-1.1, -0.8), (1.3, 0.4), (0.1, -1.5)],
}


def walk_controller():
    # Stands still when its agent does, walks at a pace that follows the agent's speed.
    return {
        "comment": "Gang members: the walk plays at WalkSpeed times its pace while Speed (the agent's) is above a stroll.",
        "parameters": {"Speed": "float", "WalkSpeed": {"type": "float", "default": 1}},
        "layers": [{"name": "Base", "default": "Idle",
                    "states": {"Idle": {"clip": "Figure/Idle"},
                               "Walk": {"clip": "Figure/Walk", "speedParameter": "WalkSpeed"}},
                    "transitions": [
                        {"from": "Idle", "to": "Walk", "conditions": [{"param": "Speed", "greater": 0.25}],
                         "duration": 0.15},
                        {"from": "Walk", "to": "Idle", "conditions": [{"param": "Speed", "less": 0.1}],
                         "duration": 0.25}]}],
    }


def gang_member():
    # A criminal in a white vest (the gang paints the vest) and bare arms, kept upright by a
    # kinematic body that its agent carries about; its ragdoll is painted from the vest.
    v = dict(targets.VARIANTS["Criminal"])
    v["body"] = "GangVest"
    v["sleeves"] = "TargetSkin"
    # One look for all of them: caps and beanies in their own colours drew the eye away from the
    # vests, which are what tells one gang from the other.
    v["looks"] = {"LookShades": targets.hair() + targets.shades()}
    fig, _ = targets.criminal("GangMember", v)
    for c in fig["components"]:
        if c["type"] == "Animator":
            c["controller"] = "GangWalk"
        elif c["type"] == "Rigidbody":
            c["isKinematic"] = True
        elif c["type"] == "CheckHit":
            c["SpawnableRagDol"] = "RagdollGang"
    fig["components"] += [
        comp("NavMeshAgent", speed=2.2, acceleration=6, angularSpeed=300, stoppingDistance=1.2, radius=0.45,
             height=1.8),
        comp("FollowThisPath", MyBody=TORSO),
        comp("AgentWalkCycle", StridePace=1.6),
    ]
    rag = targets.ragdoll("RagdollGang", v, targets.LOOK_SCALE)
    return fig, rag


def candidate(name, spots):
    members = [obj("Member%d" % i, template="GangMember", pos=(x, 0, z)) for i, (x, z) in enumerate(spots)]
    return obj(name, active=False, comps=[comp(
        "GangCrew", GangMembers=[m["name"] for m in members], GangColors=GANG_COLOURS)], children=members)


# The corners of the walk round one block of flats (6 x 6), from the block's middle: far enough
# out that a gang of broad figures passes the walls without brushing them.
CORNER = 4.2


def round_the_block():
    """Gangs walking round a block of flats: a level places it on the block's middle. The three
    candidates start at three corners; PickTwo switches two of them on."""
    corners = [(-CORNER, -CORNER), (CORNER, -CORNER), (CORNER, CORNER), (-CORNER, CORNER)]
    points = [obj("W%d" % i, pos=(x, 0, z)) for i, (x, z) in enumerate(corners)]
    crews = []
    for (name, _), (x, z) in zip(CANDIDATES.items(), [corners[0], corners[2], corners[1]]):
        crews.append(obj(name, template=name, pos=(x, 0, z), comps=[comp(
            "GangCrew", FollowObject=["Route/" + p["name"] for p in points])]))
    return obj("GangsRoundBlock", comps=[comp("PickTwo", TheGangs=[c["name"] for c in crews])],
               children=[obj("Route", children=points)] + crews)


def write_all():
    write_json("materials/gangs.json", MATERIALS)
    write_json("anims/GangWalk.json", walk_controller())
    member, rag = gang_member()
    write_json("templates/GangMember.json", member)
    write_json("templates/RagdollGang.json", rag)
    for name, spots in CANDIDATES.items():
        write_json("templates/%s.json" % name, candidate(name, spots))
    write_json("templates/GangsRoundBlock.json", round_the_block())


def extend(parts):
    write_all()
    # Where the walkable surface is built: the streets round the aim rectangle, where gangs walk,
    # not the whole green: the build time grows with the area.
    parts["world"].append(obj("NavMeshBounds", pos=(0, 5, 8), comps=[comp("NavMeshBounds", size=[44, 30, 48])]))


if __name__ == "__main__":
    write_all()
