/*
 * Moves bitmaps between memory and image files by way of SDL surfaces. In memory the pixels are
 * tightly packed RGBA, so a row takes width times 4 bytes. Saving wraps that buffer without
 * copying it, while loading converts to the same layout and copies row by row. Failures return
 * false and fill the error text if the caller passed one.
 */
#include "platform/ui/bitmap_io.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace rc::ui {

uint64_t NextBitmapVersion() {
  static uint64_t next = 1;
  return next++;
}

bool SavePng(const Bitmap& bmp, const std::string& path, std::string* error) {
  if (bmp.width <= 0 || bmp.height <= 0) {
    if (error) *error = "empty bitmap";
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(bmp.rgba.data()), bmp.width, bmp.height, 32,
                                                      bmp.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok && error) *error = IMG_GetError();
  // Frees only the wrapper; the pixels still belong to the bitmap.
  SDL_FreeSurface(s);
  return ok;
}

bool LoadImageFile(const std::string& path, Bitmap& out, std::string* error) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) {
    if (error) *error = std::string("cannot read image ") + path + ": " + IMG_GetError();
    return false;
  }
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!c) {
    if (error) *error = std::string("cannot convert image ") + path + ": " + SDL_GetError();
    return false;
  }
  out.width = c->w;
  out.height = c->h;
  out.rgba.resize(static_cast<size_t>(c->w) * c->h * 4);
  SDL_LockSurface(c);
  // SDL may pad rows, so pitch can exceed width times 4 and one bulk copy would skew the picture.
  for (int y = 0; y < c->h; ++y)
    std::memcpy(&out.rgba[static_cast<size_t>(y) * c->w * 4], static_cast<uint8_t*>(c->pixels) + y * c->pitch,
                static_cast<size_t>(c->w) * 4);
  SDL_UnlockSurface(c);
  SDL_FreeSurface(c);
  out.version = NextBitmapVersion();
  return true;
}

}  // namespace rc::ui
