#pragma once
// What criminals and their ragdolls share about the figure rig: where its head is, how a face
// mask sits on it, and how a figure fades out.
#include <vector>

#include "platform/assets.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/render.h"

namespace rc::FigureRig {

/// The head joint: children 0, 0, 0, 2, 0, 1, 0 from the rig's root; nullptr if the rig lacks it.
GameObject* FindHead(GameObject& root);

/// Puts a copy of `mask` on the head of the rig under `root`, turned like the root, at the fixed
/// offset masks are modelled for. Returns the head (nullptr, and no mask, if the rig has none).
GameObject* FitMask(GameObject& root, TemplateRef mask);

/// Colour of slot 0 of the mesh renderer on `body` (white when it has none).
Color BodyColor(const GameObject* body);
/// Paints slot 0 of the mesh renderer on `body` with its own copy of the material.
void PaintBody(GameObject* body, Color c);

/// Lowers the alpha of `body`'s material by `seconds` (not clamped) and gives every other part
/// under `figureRoot` the same alpha: our figures are drawn by many parts rather than by one
/// skinned mesh, and a fading torso between solid limbs would look broken. The parts' dark
/// rims go with the first step of the fade. Returns the body's alpha after the step (1 when
/// there is no body to fade). `parts` is the caller's to keep, empty at first: the fade's first
/// step fills it with the other parts, so that later steps need not walk the figure.
float FadeFigure(GameObject* body, GameObject* figureRoot, float seconds, std::vector<Ref<MeshRenderer>>& parts);

}  // namespace rc::FigureRig
