// Panels that the service stand-ins put on screen (adverts, the mediation test screen, the
// rate prompt), built at run time from the engine's UI widgets.
#pragma once
#include <functional>
#include <string>

#include "platform/math.h"

namespace rc {
class Engine;
class GameObject;
class Text;
}  // namespace rc

namespace rc::services {

/// Canvases of the service panels sort above every game canvas.
inline constexpr int kPanelSortingOrder = 30000;

/// A root object with its own canvas on the 1080 x 1920 layout, kept across scene loads so that
/// a scene change under an open advert does not take the advert away.
GameObject* MakePanelCanvas(Engine& e, const std::string& name, int sortingOrderOffset);
/// A coloured rectangle under `parent`, anchored between `anchorMin` and `anchorMax` (fractions
/// of the parent) and grown by `sizeDelta` reference pixels. It stops touches.
GameObject* MakeRect(Engine& e, GameObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                     Vec2 sizeDelta, Color color);
/// A label filling `parent`; `fontSize` in reference pixels.
Text* MakeLabel(Engine& e, GameObject* parent, const std::string& text, int fontSize, Color color = {1, 1, 1, 1});
/// A button with a caption; `onClick` runs on the main thread from the UI's pre-update.
GameObject* MakeButton(Engine& e, GameObject* parent, const std::string& name, const std::string& caption,
                       Vec2 anchorMin, Vec2 anchorMax, Color color, std::function<void()> onClick);

}  // namespace rc::services
