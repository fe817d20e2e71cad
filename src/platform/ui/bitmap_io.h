#pragma once
// Small helpers around ui::Bitmap shared by the text and artwork code and by tools.
#include <cstdint>
#include <string>

#include "platform/ui/draw_list.h"

namespace rc::ui {

/// A fresh version number: unique across all bitmaps, so the renderer may key textures by it.
uint64_t NextBitmapVersion();
/// Writes the bitmap as a PNG; false (with `error`) when it cannot.
bool SavePng(const Bitmap& bmp, const std::string& path, std::string* error = nullptr);
/// Reads a PNG (or any format the image library knows) into RGBA8; false with `error`.
bool LoadImageFile(const std::string& path, Bitmap& out, std::string* error = nullptr);

}  // namespace rc::ui
