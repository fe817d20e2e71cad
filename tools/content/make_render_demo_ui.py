#!/usr/bin/env python3
"""Adds the front end's show-and-tell UI to the render demo scene: one label per language, a
button whose click bursts the dust, and a panel whose pop-in animation fills a bar when it ends.
Run after editing; it rewrites content/scenes/RenderDemo.json in place, keeping the 3D scene."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from ui_kit import CONTENT, button, comp, image, label, obj, rect, ui, write_json  # noqa: E402

LINES = [("English", "LEVEL"), ("Français", "Niveau"), ("Русский", "Уровень"), ("简体中文", "关卡"),
         ("繁體中文", "關卡"), ("日本語", "レベル"), ("한국어", "수평")]


def demo_canvas():
    rows = [label("Lang%d" % i, rect((0.5, 1), (900, 80), (0, -60 - 88 * i)), "%s · %s" % (name, word),
                  size=52, extra=[]) for i, (name, word) in enumerate(LINES)]
    pop = {"parameters": {}, "layers": [{"name": "Base", "default": "In", "states": {"In": {"clip": "In"}}}],
           "clips": {"In": {"length": 0.6, "loop": False, "curves": [
               {"path": "", "property": "localScale", "interp": "smooth",
                "keys": [[0, [0.5, 0.5, 1]], [0.4, [1.05, 1.05, 1]], [0.6, [1, 1, 1]]]}],
               "events": [{"time": "end", "object": "Canvas/Panel/Bar/Fill", "method": "SetFillAmount",
                           "component": "Image", "arg": 1}]}}}
    panel = ui("Panel", rect((0.5, 1), (980, 760), (0, -40), pivot=(0.5, 1)),
               comp("Animator", controller=json.dumps(pop)), children=[
        image("Back", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), sprite="PanelDark", raycast=False),
    ] + rows + [
        image("Bar", rect((0.5, 0), (700, 44), (0, 40)), sprite="BarBack", raycast=False, children=[
            image("Fill", rect(stretch=((0, 0), (1, 1)), size=(-12, -12)), sprite="BarFill", raycast=False,
                  fillMethod="Horizontal", fillAmount=0)]),
    ])
    burst = button("Burst", rect((0.5, 0), (520, 150), (0, 160)), "Emit", "Dust", arg=60,
                   component="ParticleSystem", children=[
        label("Caption", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), "BOOM!", size=64)])
    return obj("Canvas", comps=[comp("Canvas")], children=[panel, burst])


def main():
    path = os.path.join(CONTENT, "scenes", "RenderDemo.json")
    with open(path, encoding="utf-8") as f:
        scene = json.load(f)
    scene["objects"] = [o for o in scene["objects"] if o.get("name") != "Canvas"] + [demo_canvas()]
    write_json("scenes/RenderDemo.json", scene)


if __name__ == "__main__":
    main()
