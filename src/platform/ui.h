#pragma once
// The user interface: canvases of anchored rectangles holding labels, pictures and buttons,
// and what the pointer is doing to them. Layouts are authored in reference pixels of a
// 1080 x 1920 screen (see Canvas). The UI runs the same with or without a window: each frame
// it hands the renderer a list of quads (platform/ui/draw_list.h).
#include "platform/object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/shine_effect.h"
#include "platform/ui/text.h"

namespace rc::UI {

/// The pointer is over a raycast-target element of an active canvas (through no canvas group
/// that lets touches pass).
bool IsPointerOverUI();
/// Some button is selected (it was pressed last, and nothing else has been pressed since).
bool IsSelected();
/// The selected button's object, or nullptr.
GameObject* CurrentSelected();
/// Selects a button's object (nullptr deselects).
void SetSelected(GameObject* obj);
/// The element's rectangle on the screen in pixels (origin bottom left); false when it is not
/// part of an active canvas.
bool ScreenRect(const GameObject& obj, UiRect* out);

}  // namespace rc::UI
