/*
 * Keeps one draw list, built on first use, which callers share by reference.
 */
#include "platform/ui/draw_list.h"

namespace rc::ui {

DrawList& FrameDrawList() {
  static DrawList list;
  return list;
}

}  // namespace rc::ui
