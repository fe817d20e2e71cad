#include "platform/ui/ui_module.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "platform/content.h"
#include "platform/ui/bitmap_io.h"
#include "platform/ui/font_set.h"
#include "platform/ui/sprite_art.h"

namespace rc {

namespace {

struct Alignment {
  ui::HAlign h = ui::HAlign::Center;
  int v = 1;  // 0 upper, 1 middle, 2 lower
};

bool ParseAlignment(const std::string& s, Alignment* out) {
  static const char* const kV[] = {"Upper", "Middle", "Lower"};
  static const char* const kH[] = {"Left", "Center", "Right"};
  for (int v = 0; v < 3; ++v)
    for (int h = 0; h < 3; ++h)
      if (s == std::string(kV[v]) + kH[h]) {
        out->v = v;
        out->h = static_cast<ui::HAlign>(h);
        return true;
      }
  return false;
}

float Clamp01f(float v) { return std::isnan(v) ? 0.0f : v < 0 ? 0.0f : v > 1 ? 1.0f : v; }

std::shared_ptr<const ui::Bitmap> WhitePixels() {
  static std::shared_ptr<const ui::Bitmap> white = [] {
    auto b = std::make_shared<ui::Bitmap>();
    b->width = b->height = 64;
    b->rgba.assign(64 * 64 * 4, 255);
    b->version = ui::NextBitmapVersion();
    return b;
  }();
  return white;
}

// Sweep angle of a pixel, 0..1 of a full turn, measured from the fill origin in the fill's
// direction (on screen, with y up).
float SweepShare(float dx, float dy, int origin, bool clockwise) {
  static const float kStart[] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
  float start = kStart[((origin % 4) + 4) % 4];
  float deg = std::atan2(dy, dx) * 57.2957795f;
  float rel = clockwise ? start - deg : deg - start;
  rel = std::fmod(rel, 360.0f);
  if (rel < 0) rel += 360.0f;
  return rel / 360.0f;
}

}  // namespace

// --- canvases

void UiModule::AddCanvas(Canvas& c) {
  for (auto& r : canvases_)
    if (r.Get() == &c) return;
  canvases_.push_back(c.SelfRef<Canvas>());
}

void UiModule::RemoveCanvas(Canvas& c) {
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                 [&](const Ref<Canvas>& r) { return !r || r.Get() == &c; }),
                  canvases_.end());
}

void UiModule::Collect(const Engine& e, std::vector<Node>& out) const {
  out.clear();
  roots_.clear();
  for (const auto& r : canvases_) {
    Canvas* c = r.Get();
    if (!c || !c->IsActiveAndEnabled() || c->Owner().IsRemovalPending()) continue;
    bool nested = false;
    for (GameObject* p = c->Owner().Parent(); p && !nested; p = p->Parent())
      if (auto* pc = p->GetComponent<Canvas>(); pc && pc->Enabled()) nested = true;
    if (!nested) roots_.push_back(c);
  }
  std::stable_sort(roots_.begin(), roots_.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->Owner().Id() < b->Owner().Id();
  });
  int sw = std::max(1, e.Config().screenWidth), sh = std::max(1, e.Config().screenHeight);
  for (Canvas* c : roots_) {
    float scale = c->ScaleFactor(sw, sh);
    UiRect screenRef{{0, 0}, {sw / scale, sh / scale}};
    Walk(c->Owner(), screenRef, Vec2(0), Vec2(scale), scale, 1.0f, true, true, true, out);
  }
}

const std::vector<UiModule::Node>& UiModule::Query(const Engine& e) const {
  Collect(e, queryNodes_);
  return queryNodes_;
}

void UiModule::Walk(GameObject& o, const UiRect& parent, Vec2 offset, Vec2 stretch, float scale, float alpha,
                    bool inter, bool blocks, bool isRoot, std::vector<Node>& out) const {
  if (!o.ActiveInHierarchy() || o.IsRemovalPending()) return;
  UiRect local = parent;
  if (!isRoot) {
    auto* rt = o.GetComponent<RectTransform>();
    if (rt) local = rt->RectIn(parent);
    Vec3 lp = o.LocalPosition(), ls = o.LocalScale();
    local.min += Vec2(lp.x, lp.y);
    local.max += Vec2(lp.x, lp.y);
    // Scaling about the pivot P: parent = P + (x - P) * s, folded into the map to the screen.
    Vec2 pv = rt ? rt->pivot : Vec2(0.5f);
    Vec2 p = local.min + local.Size() * pv;
    Vec2 s(ls.x, ls.y);
    offset += stretch * p * (Vec2(1) - s);
    stretch *= s;
  }
  for (const auto& comp : o.Components()) {
    auto* g = dynamic_cast<CanvasGroup*>(comp.get());
    if (!g || !g->Enabled()) continue;
    alpha *= Clamp01f(g->alpha);
    inter = inter && g->interactable;
    blocks = blocks && g->blocksRaycasts;
  }
  Node n;
  n.obj = &o;
  n.rect = {glm::min(offset + stretch * local.min, offset + stretch * local.max),
            glm::max(offset + stretch * local.min, offset + stretch * local.max)};
  n.local = local;
  n.offset = offset;
  n.stretch = stretch;
  n.scale = scale;
  n.alpha = alpha;
  n.interactable = inter;
  n.blocksRaycasts = blocks;
  if (auto* im = o.GetComponent<Image>(); im && im->Enabled()) n.image = im;
  if (auto* tx = o.GetComponent<Text>(); tx && tx->Enabled()) n.text = tx;
  out.push_back(n);
  for (const auto& ch : o.Children()) Walk(*ch, local, offset, stretch, scale, alpha, inter, blocks, false, out);
}

const UiModule::Node* UiModule::Hit(const std::vector<Node>& nodes, Vec2 p) const {
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    if (!it->blocksRaycasts) continue;
    bool target = (it->image && it->image->raycastTarget) || (it->text && it->text->raycastTarget);
    if (target && it->rect.Contains(p)) return &*it;
  }
  return nullptr;
}

Button* UiModule::ButtonAt(const std::vector<Node>& nodes, Vec2 p) const {
  const Node* n = Hit(nodes, p);
  if (!n) return nullptr;
  // The front-most element decides: a label or icon on a button presses that button, and a
  // panel in front of a button shields it.
  for (GameObject* o = n->obj; o; o = o->Parent())
    for (auto* b : o->GetComponents<Button>())
      if (b->Enabled()) return b->IsInteractable() ? b : nullptr;
  return nullptr;
}

bool UiModule::PointerOverUI(const Engine& e) const { return Hit(Query(e), e.Input().pos) != nullptr; }

GameObject* UiModule::Selected() const {
  GameObject* s = selected_.Get();
  return s && s->ActiveInHierarchy() ? s : nullptr;
}

void UiModule::Select(GameObject* obj) { selected_ = obj ? obj->SelfRef() : Ref<GameObject>(); }

std::optional<Vec2> UiModule::Locate(const Engine& e, const std::string& name) const {
  const auto& nodes = Query(e);
  // "Panel/Button" names an element by the tail of its path.
  std::vector<std::string> parts;
  std::stringstream ss(name);
  for (std::string part; std::getline(ss, part, '/');) parts.push_back(part);
  if (parts.empty()) return std::nullopt;
  for (const Node& n : nodes) {
    const GameObject* o = n.obj;
    bool match = true;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it, o = o ? o->Parent() : nullptr)
      if (!o || o->Name() != *it) {
        match = false;
        break;
      }
    if (match) return n.rect.Center();
  }
  return std::nullopt;
}

// --- fonts and messages

void UiModule::UseFonts(std::shared_ptr<ui::FontSet> fonts) {
  fonts_ = std::move(fonts);
  fontsChecked_ = false;
}

ui::FontSet& UiModule::Fonts() {
  // The shared chain lives for the whole process; a non-owning pointer keeps one type here.
  if (!fonts_) fonts_ = std::shared_ptr<ui::FontSet>(std::shared_ptr<ui::FontSet>(), &ui::FontSet::Shared());
  return *fonts_;
}

void UiModule::ReportOnce(Engine& e, const std::string& message) {
  if (reported_.insert(message).second) e.ReportError(message);
}

// --- engine hooks

void UiModule::OnEngineStart(Engine& e) {
  Engine* engine = &e;
  e.locateUiElement = [this, engine](const std::string& name) { return Locate(*engine, name); };
}

void UiModule::OnEngineStop(Engine& e) {
  e.locateUiElement = nullptr;
  canvases_.clear();
  pressed_.Reset();
  selected_.Reset();
  ui::FrameDrawList().Clear();
}

void UiModule::OnSceneUnload(Engine&) {
  pressed_.Reset();
  selected_.Reset();
}

void UiModule::OnPreUpdate(Engine& e) {
  const auto& in = e.Input();
  if (Button* b = pressed_.Get(); b && !b->IsActiveAndEnabled()) {
    b->pressedLook_ = false;
    pressed_.Reset();
  }
  if (!in.down && !in.up && !pressed_) return;
  Collect(e, frameNodes_);
  const auto& nodes = frameNodes_;
  if (in.down) {
    // A press anywhere else (a non-button element, an inert button, the 3D view) deselects.
    Button* b = ButtonAt(nodes, in.pos);
    pressed_ = b ? b->SelfRef<Button>() : Ref<Button>();
    selected_ = b ? b->Owner().SelfRef() : Ref<GameObject>();
  }
  if (Button* b = pressed_.Get()) b->pressedLook_ = in.held && ButtonAt(nodes, in.pos) == b;
  if (in.up) {
    Button* b = pressed_.Get();
    pressed_.Reset();
    if (b) {
      b->pressedLook_ = false;
      if (ButtonAt(nodes, in.pos) == b) b->Click();
    }
  }
}

void UiModule::OnFrameEnd(Engine& e) {
  ui::DrawList& out = ui::FrameDrawList();
  out.Clear();
  Collect(e, frameNodes_);
  const auto& nodes = frameNodes_;

  // Button states first: a button may show its state on a picture drawn before it.
  looks_.clear();
  for (const Node& n : nodes)
    for (const auto& comp : n.obj->Components()) {
      auto* b = dynamic_cast<Button*>(comp.get());
      if (!b || !b->Enabled()) continue;
      Image* target = b->targetGraphic.Get();
      if (!target) target = n.obj->GetComponent<Image>();
      if (!target) continue;
      bool disabled = !b->interactable || !n.interactable;
      Look look;
      look.image = target;
      if (b->transition == "ColorTint") {
        look.tint = disabled ? b->disabledColor : b->pressedLook_ ? b->pressedColor : b->normalColor;
      } else if (b->transition == "SpriteSwap") {
        look.sprite = disabled ? b->disabledSprite : b->pressedLook_ ? b->pressedSprite : nullptr;
      } else if (b->transition != "None") {
        ReportOnce(e, "Button on \"" + n.obj->Name() + "\": unknown transition \"" + b->transition +
                          "\" (ColorTint, SpriteSwap or None)");
      }
      looks_.push_back(look);
    }

  static const SpriteRef kNoSprite;
  for (const Node& n : nodes) {
    if (n.image) {
      const Look* look = nullptr;
      for (const Look& l : looks_)
        if (l.image == n.image) look = &l;
      DrawImage(e, n, out, look ? look->tint : Color(1), look ? look->sprite : kNoSprite);
    }
    if (n.text) DrawText(e, n, out);
  }
}

// --- drawing

void UiModule::DrawImage(Engine& e, const Node& n, ui::DrawList& out, Color tint, const SpriteRef& spriteOverride) {
  Image& im = *n.image;
  const SpriteRef& sp = spriteOverride ? spriteOverride : im.sprite;
  if (sp != im.drawnSprite_ || (sp && !im.drawnBitmap_)) {
    im.drawnSprite_ = sp;
    im.drawnBitmap_ = nullptr;
    if (sp) {
      std::string err;
      im.drawnBitmap_ = ui::SpriteBitmap(*sp, e.Content().Dir(), &err);
      if (!err.empty()) ReportOnce(e, err);
    }
  }
  const std::shared_ptr<const ui::Bitmap>& bmp = im.drawnBitmap_;
  UiRect r = n.rect;
  if (im.preserveAspect && sp && sp->width > 0 && sp->height > 0) {
    Vec2 size = r.Size();
    float aspect = sp->width / sp->height;
    Vec2 fit = size.x / size.y > aspect ? Vec2(size.y * aspect, size.y) : Vec2(size.x, size.x / aspect);
    Vec2 c = r.Center();
    r = {c - fit * 0.5f, c + fit * 0.5f};
  }
  Color col = im.color * tint;
  col.a *= n.alpha;
  if (col.a <= 0.0f) return;

  ui::Quad q;
  q.min = r.min;
  q.max = r.max;
  q.color = col;
  q.bitmap = bmp;
  float f = Clamp01f(im.fillAmount);
  const std::string& m = im.fillMethod;
  if (m == "Horizontal" || m == "Vertical") {
    if (f <= 0) return;
    bool horizontal = m == "Horizontal";
    int axis = horizontal ? 0 : 1;
    float len = (r.max[axis] - r.min[axis]) * f;
    // Texture v runs top to bottom, so the bottom of the screen rectangle is v = 1.
    bool fromLow = im.fillOrigin == 0;
    if (fromLow) q.max[axis] = r.min[axis] + len;
    else q.min[axis] = r.max[axis] - len;
    if (horizontal) {
      if (fromLow) q.uvMax.x = f;
      else q.uvMin.x = 1 - f;
    } else {
      if (fromLow) q.uvMin.y = 1 - f;
      else q.uvMax.y = f;
    }
  } else if (m == "Radial") {
    if (f <= 0) return;
    if (f < 1) {
      std::shared_ptr<const ui::Bitmap> base = bmp ? bmp : WhitePixels();
      int steps = 1024;
      int qf = static_cast<int>(f * steps + 0.5f);
      Image::RadialFor key{base->version, qf, im.fillOrigin, im.fillClockwise};
      if (!(key == im.radialFor_) || !im.radial_) {
        // A countdown changes its share every frame: refill the same pixels rather than
        // allocating a copy each time.
        if (!im.radial_ || im.radial_->width != base->width || im.radial_->height != base->height)
          im.radial_ = std::make_shared<ui::Bitmap>(*base);
        else
          im.radial_->rgba = base->rgba;
        ui::Bitmap* cut = im.radial_.get();
        float share = static_cast<float>(qf) / steps;
        float cx = cut->width * 0.5f, cy = cut->height * 0.5f;
        for (int y = 0; y < cut->height; ++y)
          for (int x = 0; x < cut->width; ++x) {
            float dx = x + 0.5f - cx, dy = cy - (y + 0.5f);
            float s = SweepShare(dx, dy, im.fillOrigin, im.fillClockwise);
            // Soften the sweep's leading edge over about a pixel at this radius.
            float radius = std::sqrt(dx * dx + dy * dy);
            float edge = (share - s) * 6.2831853f * std::max(radius, 1.0f) + 0.5f;
            float k = std::clamp(edge, 0.0f, 1.0f);
            uint8_t& a = cut->rgba[(static_cast<size_t>(y) * cut->width + x) * 4 + 3];
            a = static_cast<uint8_t>(a * k + 0.5f);
          }
        cut->version = ui::NextBitmapVersion();
        im.radialFor_ = key;
      }
      q.bitmap = im.radial_;
    }
  } else if (m != "None") {
    ReportOnce(e, "Image on \"" + n.obj->Name() + "\": unknown fillMethod \"" + m + "\" (None, Horizontal, Vertical or Radial)");
  }
  out.quads.push_back(q);

  auto* shine = n.obj->GetComponent<ShineEffect>();
  if (!shine || !shine->Enabled()) return;
  float centre = shine->BandCentre(e.UnscaledNow());
  float half = std::max(0.01f, shine->width * 0.5f);
  float reach = half + std::abs(shine->slant);
  if (centre < -reach || centre > 1 + reach) return;
  std::shared_ptr<const ui::Bitmap> base = q.bitmap ? q.bitmap : WhitePixels();
  // The band only needs a modest resolution; large panels are sampled down.
  int w = std::min(base->width, 256), h = std::min(base->height, 256);
  if (!im.shine_ || im.shine_->width != w || im.shine_->height != h) {
    im.shine_ = std::make_shared<ui::Bitmap>();
    im.shine_->width = w;
    im.shine_->height = h;
    im.shine_->rgba.assign(static_cast<size_t>(w) * h * 4, 255);
  }
  auto& px = im.shine_->rgba;
  for (int y = 0; y < h; ++y) {
    int sy = y * base->height / h;
    float v = (y + 0.5f) / h;
    for (int x = 0; x < w; ++x) {
      int sx = x * base->width / w;
      float u = (x + 0.5f) / w + shine->slant * (1 - v);
      float d = std::abs(u - centre) / half;
      float band = d >= 1 ? 0 : (1 - d) * (1 - d) * (3 - 2 * (1 - d));
      float a = base->rgba[(static_cast<size_t>(sy) * base->width + sx) * 4 + 3] / 255.0f;
      px[(static_cast<size_t>(y) * w + x) * 4 + 3] = static_cast<uint8_t>(band * a * 255.0f + 0.5f);
    }
  }
  im.shine_->version = ui::NextBitmapVersion();
  ui::Quad s = q;
  s.bitmap = im.shine_;
  s.color = shine->color;
  s.color.a *= n.alpha * tint.a;
  out.quads.push_back(s);
}

void UiModule::DrawText(Engine& e, const Node& n, ui::DrawList& out) {
  Text& t = *n.text;
  if (t.text.empty()) return;
  ui::FontSet& fonts = Fonts();
  if (!fontsChecked_) {
    fontsChecked_ = true;
    for (const auto& p : fonts.Problems()) ReportOnce(e, p);
  }
  if (!fonts.Usable()) return;
  Alignment al;
  if (!ParseAlignment(t.alignment, &al))
    ReportOnce(e, "Text on \"" + n.obj->Name() + "\": unknown alignment \"" + t.alignment +
                      "\" (UpperLeft ... LowerRight); drawn centred");
  Vec2 size = n.local.Size() * n.scale;  // unscaled, in screen pixels
  // The request is compared without its text, so no string is copied for an unchanged label.
  ui::TextRequest req;
  req.text.clear();
  // Only the colour is baked into the pixels; alpha goes on the quad, so fades cost nothing.
  req.color = Color(Vec3(t.color), 1);
  req.align = al.h;
  req.wrapWidth = t.wrap ? std::max(1, static_cast<int>(size.x)) : 0;
  req.lineSpacing = t.lineSpacing > 0 ? t.lineSpacing : 1.0f;
  req.bold = t.bold;
  req.outlinePixels = static_cast<int>(std::lround(std::max(0.0f, t.outlineWidth) * n.scale));
  req.outlineColor = t.outlineColor;
  int px = static_cast<int>(std::lround(t.fontSize * n.scale));
  if (t.bestFit) {
    Text::FitFor fit{req, std::max(1, static_cast<int>(std::lround(t.minSize * n.scale))), 0, size};
    fit.maxPixels = std::max(fit.minPixels, static_cast<int>(std::lround(t.maxSize * n.scale)));
    if (!t.fitValid_ || !(fit == t.fitFor_) || t.fitText_ != t.text) {
      req.text = t.text;
      int lo = fit.minPixels, hi = fit.maxPixels;
      // The largest size that fits; below the minimum the text overflows at the minimum.
      int best = lo;
      while (lo <= hi) {
        int mid = (lo + hi) / 2;
        req.pixelSize = mid;
        ui::TextLayoutSize m = fonts.Measure(req);
        if (m.width <= size.x + 0.5f && m.height <= size.y + 0.5f) {
          best = mid;
          lo = mid + 1;
        } else {
          hi = mid - 1;
        }
      }
      req.text.clear();
      t.fitFor_ = fit;
      t.fitText_ = t.text;
      t.fitValid_ = true;
      t.fitSize_ = best;
    }
    px = t.fitSize_;
  }
  req.pixelSize = std::max(1, px);
  if (!t.bitmap_ || !(req == t.drawn_) || t.drawnText_ != t.text) {
    t.drawn_ = req;
    t.drawnText_ = t.text;
    req.text = t.text;
    t.bitmap_ = fonts.Render(req);
  }
  t.renderedSize_ = req.pixelSize;
  const auto& bmp = t.bitmap_;
  if (!bmp || bmp->width <= 0 || bmp->height <= 0) return;
  float alpha = t.color.a * n.alpha;
  if (alpha <= 0) return;
  // Placed in the element's own unscaled space, then mapped to the screen like the element.
  float w = bmp->width / n.scale, h = bmp->height / n.scale;
  const UiRect& r = n.local;
  float x = al.h == ui::HAlign::Left ? r.min.x : al.h == ui::HAlign::Right ? r.max.x - w : r.Center().x - w * 0.5f;
  float y = al.v == 0 ? r.max.y - h : al.v == 2 ? r.min.y : r.Center().y - h * 0.5f;
  Vec2 a = n.offset + n.stretch * Vec2(x, y), b = n.offset + n.stretch * Vec2(x + w, y + h);
  Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
  if (std::abs(n.stretch.x - n.scale) < 1e-4f && std::abs(n.stretch.y - n.scale) < 1e-4f) {
    // Unscaled: whole pixels keep the glyphs as sharp as they were rasterised.
    Vec2 shift = glm::round(lo) - lo;
    lo += shift;
    hi += shift;
  }
  ui::Quad q;
  q.min = lo;
  q.max = hi;
  q.bitmap = bmp;
  q.color = Color(1, 1, 1, alpha);
  out.quads.push_back(q);
}

RC_ENGINE_MODULE(UiModule)

// --- the game's view

namespace UI {

namespace {
UiModule* Module() { return Engine::HasCurrent() ? Engine::Current().Module<UiModule>() : nullptr; }
}  // namespace

bool IsPointerOverUI() {
  UiModule* m = Module();
  return m && m->PointerOverUI(Engine::Current());
}

bool IsSelected() { return CurrentSelected() != nullptr; }

GameObject* CurrentSelected() {
  UiModule* m = Module();
  return m ? m->Selected() : nullptr;
}

void SetSelected(GameObject* obj) {
  if (UiModule* m = Module()) m->Select(obj);
}

bool ScreenRect(const GameObject& obj, UiRect* out) {
  UiModule* m = Module();
  if (!m) return false;
  for (const auto& n : m->Query(Engine::Current()))
    if (n.obj == &obj) {
      if (out) *out = n.rect;
      return true;
    }
  return false;
}

}  // namespace UI

}  // namespace rc
