/*
 * Owns one SDL window and its OpenGL context, from creation through presenting frames to saving a
 * picture of them. Open builds both and Close tears them down; Open, the destructor and a failed
 * Open all go through Close, so it has to cope with a half-built state. The remaining methods work
 * on the handles kept in Impl and do nothing or report failure when these are null. Sizes exist in
 * two units, window points for input and drawable pixels for GL, and FitScreen hands each to its
 * consumer.
 */
#include "platform/frontend/window_host.h"

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>

#include <cstring>

#include "platform/engine.h"
#include "platform/render/render_module.h"

namespace rc {

struct WindowHost::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // True while this object holds one count on SDL's video subsystem, so that Close gives back
  // exactly what Open took.
  bool videoUp = false;
  bool fullscreen = false;
};

WindowHost::WindowHost() : impl_(std::make_unique<Impl>()) {}
WindowHost::~WindowHost() { Close(); }

bool WindowHost::IsOpen() const { return impl_->context != nullptr; }
void* WindowHost::NativeWindow() const { return impl_->window; }

bool WindowHost::Open(const WindowOptions& opts, std::string* error) {
  // Opening twice replaces the old window instead of leaking it.
  Close();
  // Subsystem counting keeps us from shutting down audio or controllers that others opened.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot start SDL video: ") + SDL_GetError();
    return false;
  }
  // Set before anything else can fail, so that the Close on the failure path below releases the
  // subsystem.
  impl_->videoUp = true;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (opts.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (opts.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (opts.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  impl_->fullscreen = opts.fullscreen;

  // First with 4x multisampling for clean block edges, then without: some drivers (and
  // virtual displays) offer no multisampled configuration at all.
  std::string last;
  for (int samples : {opts.multisample ? 4 : 0, 0}) {
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first, and each attempt starts again from the defaults.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, opts.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        opts.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    impl_->window = SDL_CreateWindow(opts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opts.width,
                                     opts.height, flags);
    if (!impl_->window) {
      last = std::string("cannot open a window: ") + SDL_GetError();
      continue;
    }
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (impl_->context) break;
    last = std::string(opts.gles ? "cannot create a GLES 3.0 context: " : "cannot create a GL 3.3 core context: ") +
           SDL_GetError();
    // The pixel format is fixed when a window is created, so a retry without multisampling needs a
    // new window.
    SDL_DestroyWindow(impl_->window);
    impl_->window = nullptr;
  }
  if (!impl_->context) {
    *error = last;
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  // A driver may refuse the swap interval; when vsync was wanted and refused, ask explicitly for
  // unsynchronised swaps.
  if (SDL_GL_SetSwapInterval(opts.vsync ? 1 : 0) != 0 && opts.vsync) SDL_GL_SetSwapInterval(0);
  return true;
}

void WindowHost::Close() {
  // The context goes before its window, and both before the video subsystem they depend on.
  // Clearing each member makes a second call do nothing.
  if (impl_->context) SDL_GL_DeleteContext(impl_->context);
  impl_->context = nullptr;
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  impl_->window = nullptr;
  if (impl_->videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  impl_->videoUp = false;
}

void WindowHost::DrawableSize(int* w, int* h) const {
  *w = *h = 0;
  if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, w, h);
}

void WindowHost::WindowSize(int* w, int* h) const {
  *w = *h = 0;
  if (impl_->window) SDL_GetWindowSize(impl_->window, w, h);
}

void WindowHost::FitScreen(Engine& engine, RenderModule& render) const {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  WindowSize(&ww, &wh);
  DrawableSize(&dw, &dh);
  // A window without an area leaves the engine's screen size as it was.
  if (ww > 0 && wh > 0) engine.SetScreenSize(ww, wh);
  render.ResizeWindow(dw, dh);
}

Vec2 WindowHost::ToScreen(const Engine& engine, int x, int y) const {
  int ww = 0, wh = 0;
  WindowSize(&ww, &wh);
  // Guards the divisions below; the position comes back unscaled and unflipped.
  if (ww <= 0 || wh <= 0) return Vec2(x, y);
  // For a 270 x 480 window and a 540 x 960 screen both factors are 2, so the point (100, 0) in the
  // top row becomes (200, 958).
  const float sx = static_cast<float>(engine.Config().screenWidth) / ww;
  const float sy = static_cast<float>(engine.Config().screenHeight) / wh;
  // Window rows count down from the top; screen rows count up from the bottom.
  return Vec2(x * sx, (wh - 1 - y) * sy);
}

void WindowHost::Swap() {
  if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

void WindowHost::ToggleFullscreen() {
  if (!impl_->window) return;
  impl_->fullscreen = !impl_->fullscreen;
  SDL_SetWindowFullscreen(impl_->window, impl_->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool WindowHost::ReadPixels(std::vector<uint8_t>* rgba, int* w, int* h) const {
  if (!impl_->context) return false;
  DrawableSize(w, h);
  if (*w <= 0 || *h <= 0) return false;
  const size_t row = static_cast<size_t>(*w) * 4;
  std::vector<uint8_t> raw(row * *h);
  glFinish();
  // Framebuffer 0 is the window's own. Read it before Swap, since the back buffer's contents are
  // undefined afterwards.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Rows must be exactly w * 4 bytes apart to fit raw. An alignment of 8 would pad a 3-pixel row
  // from 12 bytes to 16.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, *w, *h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // GL's rows run bottom to top; pictures run top to bottom.
  rgba->resize(raw.size());
  for (int y = 0; y < *h; ++y) std::memcpy(rgba->data() + y * row, raw.data() + (*h - 1 - y) * row, row);
  // Blending leaves arbitrary alpha in the frame buffer; the picture on screen is opaque.
  for (size_t i = 3; i < rgba->size(); i += 4) (*rgba)[i] = 255;
  return true;
}

bool WindowHost::SavePng(const std::string& file, std::string* error) const {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!ReadPixels(&px, &w, &h)) {
    *error = "cannot read the frame back from GL";
    return false;
  }
  // The surface borrows px rather than copying it, so px must outlive it, and freeing the surface
  // leaves the pixels alone. ABGR8888 names a packed 32-bit value, which on a little-endian
  // machine lies in memory as R, G, B, A.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!s) {
    *error = std::string("cannot wrap the frame: ") + SDL_GetError();
    return false;
  }
  // A .bmp name gets an uncompressed picture, which tools read without a PNG decoder.
  const bool bmp = file.size() > 4 &&
                   (file.compare(file.size() - 4, 4, ".bmp") == 0 || file.compare(file.size() - 4, 4, ".BMP") == 0);
  int rc = bmp ? SDL_SaveBMP(s, file.c_str()) : IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    *error = "cannot write " + file + ": " + (bmp ? SDL_GetError() : IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace rc
