#include "platform/ui/ui_module.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <sstream>
#include <unordered_map>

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

// A plain image (no sprite) is drawn with white pixels; its fills and shine cut these.
constexpr int kWhiteSide = 64;
// A radial fill's share is rounded to this many steps, so that a countdown recuts its pixels
// only when the sweep visibly moves.
constexpr int kRadialSteps = 1024;
constexpr float kTwoPi = 6.2831853f;
constexpr float kDegreesPerRadian = 57.2957795f;
// The shine band needs only a modest resolution; larger pictures are sampled down to this.
constexpr int kShineMaxSide = 256;
constexpr float kShineMinHalfWidth = 0.01f;  // of the image's width

float Clamp01f(float v) { return std::isnan(v) ? 0.0f : v < 0 ? 0.0f : v > 1 ? 1.0f : v; }

std::shared_ptr<const ui::Bitmap> WhitePixels() {
  static std::shared_ptr<const ui::Bitmap> white = [] {
    auto b = std::make_shared<ui::Bitmap>();
    b->width = b->height = kWhiteSide;
    b->rgba.assign(static_cast<size_t>(kWhiteSide) * kWhiteSide * 4, 255);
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
  float deg = std::atan2(dy, dx) * kDegreesPerRadian;
  float rel = clockwise ? start - deg : deg - start;
  rel = std::fmod(rel, 360.0f);
  if (rel < 0) rel += 360.0f;
  return rel / 360.0f;
}

// The largest rectangle of the sprite's aspect inside `r`, centred.
UiRect FitAspect(const UiRect& r, const Sprite& sp) {
  Vec2 size = r.Size();
  float aspect = sp.width / sp.height;
  Vec2 fit = size.x / size.y > aspect ? Vec2(size.y * aspect, size.y) : Vec2(size.x, size.x / aspect);
  Vec2 c = r.Center();
  return {c - fit * 0.5f, c + fit * 0.5f};
}

// Label pixels outlive the labels: every level is a fresh load of the same scene, whose
// labels would otherwise all be drawn again at its first frame. Entries unused for a whole
// scene load go at the next one.
struct LabelKey {
  const ui::FontSet* fonts;
  ui::TextRequest request;
  bool operator==(const LabelKey&) const = default;
};

struct LabelKeyHash {
  size_t operator()(const LabelKey& k) const {
    const ui::TextRequest& r = k.request;
    size_t h = std::hash<std::string>{}(r.text);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<const void*>{}(k.fonts));
    mix(std::hash<int>{}(r.pixelSize));
    mix(std::hash<int>{}(r.wrapWidth));
    mix(std::hash<int>{}(r.outlinePixels));
    mix(static_cast<size_t>(r.align) * 2 + (r.bold ? 1 : 0));
    for (int i = 0; i < 4; ++i) {
      mix(std::hash<float>{}(r.color[i]));
      mix(std::hash<float>{}(r.outlineColor[i]));
    }
    mix(std::hash<float>{}(r.lineSpacing));
    return h;
  }
};

struct CachedLabel {
  std::shared_ptr<const ui::Bitmap> bitmap;
  uint64_t usedInLoad = 0;
};

struct LabelCache {
  std::unordered_map<LabelKey, CachedLabel, LabelKeyHash> entries;
  uint64_t load = 0;
};

LabelCache& Labels() {
  static LabelCache cache;
  return cache;
}

// A label whose text changes every frame (a counter) must not grow the cache without end.
constexpr size_t kMaxCachedLabels = 2048;

std::shared_ptr<const ui::Bitmap> RenderLabel(ui::FontSet& fonts, const ui::TextRequest& req) {
  LabelCache& cache = Labels();
  LabelKey key{&fonts, req};
  if (auto it = cache.entries.find(key); it != cache.entries.end()) {
    it->second.usedInLoad = cache.load;
    return it->second.bitmap;
  }
  if (cache.entries.size() >= kMaxCachedLabels) {
    for (auto it = cache.entries.begin(); it != cache.entries.end();)
      it = it->second.usedInLoad == cache.load ? std::next(it) : cache.entries.erase(it);
    if (cache.entries.size() >= kMaxCachedLabels) cache.entries.clear();
  }
  std::shared_ptr<const ui::Bitmap> bmp = fonts.Render(req);
  cache.entries.emplace(std::move(key), CachedLabel{bmp, cache.load});
  return bmp;
}

void NextLabelGeneration() {
  LabelCache& cache = Labels();
  for (auto it = cache.entries.begin(); it != cache.entries.end();)
    it = it->second.usedInLoad < cache.load ? cache.entries.erase(it) : std::next(it);
  ++cache.load;
}

}  // namespace

// --- canvases

void UiModule::AddCanvas(Canvas& c) {
  for (auto& r : canvases_)
    if (r.Get() == &c) return;
  canvases_.push_back(c.SelfRef<Canvas>());
  queryValid_ = false;
}

void UiModule::RemoveCanvas(Canvas& c) {
  queryValid_ = false;
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                 [&](const Ref<Canvas>& r) { return !r || r.Get() == &c; }),
                  canvases_.end());
}

void UiModule::Collect(const Engine& e, std::vector<Node>& out, bool includeInactive) const {
  ++walks_;
  out.clear();
  roots_.clear();
  for (const auto& r : canvases_) {
    Canvas* c = r.Get();
    if (!c || c->Owner().IsRemovalPending()) continue;
    if (!includeInactive && !c->IsActiveAndEnabled()) continue;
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
    Walk(c->Owner(), screenRef, Vec2(0), Vec2(scale), scale, 1.0f, true, true, true, includeInactive, out);
  }
}

bool UiModule::QueryIsCurrent(const Engine& e) const {
  if (!queryValid_ || queryStamp_ != e.StructureStamp() || queryWidth_ != e.Config().screenWidth ||
      queryHeight_ != e.Config().screenHeight)
    return false;
  // Moving or scaling an element (or any parent of it) moves its version.
  for (const Node& n : queryNodes_)
    if (n.obj->PlacementVersion() != n.placement) return false;
  return true;
}

const std::vector<UiModule::Node>& UiModule::Query(const Engine& e) const {
  if (QueryIsCurrent(e)) return queryNodes_;
  Collect(e, queryNodes_);
  queryValid_ = true;
  queryStamp_ = e.StructureStamp();
  queryWidth_ = e.Config().screenWidth;
  queryHeight_ = e.Config().screenHeight;
  return queryNodes_;
}

void UiModule::Walk(GameObject& o, const UiRect& parent, Vec2 offset, Vec2 stretch, float scale, float alpha,
                    bool inter, bool blocks, bool isRoot, bool includeInactive, std::vector<Node>& out) const {
  if (o.IsRemovalPending() || (!includeInactive && !o.ActiveInHierarchy())) return;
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
    auto* g = ComponentAs<CanvasGroup>(comp.get());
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
  n.placement = o.PlacementVersion();
  if (auto* im = o.GetComponent<Image>(); im && (includeInactive || im->Enabled())) n.image = im;
  if (auto* tx = o.GetComponent<Text>(); tx && (includeInactive || tx->Enabled())) n.text = tx;
  out.push_back(n);
  for (const auto& ch : o.Children())
    Walk(*ch, local, offset, stretch, scale, alpha, inter, blocks, false, includeInactive, out);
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
  // Kept labels are keyed by their font chain's address, which a new chain may take over.
  Labels().entries.clear();
}

ui::FontSet& UiModule::Fonts() {
  // The shared chain lives for the whole process; a non-owning pointer keeps one type here.
  if (!fonts_) fonts_ = std::shared_ptr<ui::FontSet>(std::shared_ptr<ui::FontSet>(), &ui::FontSet::Shared());
  return *fonts_;
}

void UiModule::ReportOnce(Engine& e, const std::string& message) {
  // Drawing ahead of time says nothing: a problem is reported when the element is shown.
  if (drawingAhead_) return;
  if (reported_.insert(message).second) e.ReportError(message);
}

// --- engine hooks

void UiModule::OnEngineStart(Engine& e) {
  drawing_ = e.Config().drawUi;
  Engine* engine = &e;
  e.locateUiElement = [this, engine](const std::string& name) { return Locate(*engine, name); };
}

void UiModule::OnEngineStop(Engine& e) {
  e.locateUiElement = nullptr;
  canvases_.clear();
  queryNodes_.clear();
  queryValid_ = false;
  pressed_.Reset();
  selected_.Reset();
  ui::FrameDrawList().Clear();
}

void UiModule::OnSceneUnload(Engine&) {
  pressed_.Reset();
  selected_.Reset();
  queryNodes_.clear();
  queryValid_ = false;
}

void UiModule::OnSceneLoaded(Engine& e) {
  NextLabelGeneration();
  if (drawing_) DrawAhead(e);
}

void UiModule::OnPollInput(Engine&) {
  // Code may have written element fields (a canvas's sorting order, a group's alpha) since the
  // last frame, past every stamp; within a frame, only animation writes them, and it counts.
  queryValid_ = false;
}

void UiModule::OnPreUpdate(Engine& e) {
  const auto& in = e.Input();
  if (Button* b = pressed_.Get(); b && !b->IsActiveAndEnabled()) {
    b->pressedLook_ = false;
    pressed_.Reset();
  }
  if (!in.down && !in.up && !pressed_) return;
  // A copy: a click handler may change the UI and ask about it, which walks it again.
  frameNodes_ = Query(e);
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
  if (!drawing_) return;
  ui::DrawList& out = ui::FrameDrawList();
  out.Clear();
  const auto& nodes = Query(e);

  // Button states first: a button may show its state on a picture drawn before it.
  looks_.clear();
  for (const Node& n : nodes)
    for (const auto& comp : n.obj->Components()) {
      auto* b = ComponentAs<Button>(comp.get());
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
  ResolveSprite(e, im, sp);
  Color col = im.color * tint;
  col.a *= n.alpha;
  if (col.a <= 0.0f) return;

  ui::Quad q;
  const UiRect r = im.preserveAspect && sp && sp->width > 0 && sp->height > 0 ? FitAspect(n.rect, *sp) : n.rect;
  q.min = r.min;
  q.max = r.max;
  q.color = col;
  q.bitmap = im.drawnBitmap_;
  if (!ApplyFill(e, n, im, q)) return;
  out.quads.push_back(q);
  AddShine(e, n, im, q, tint.a, out);
}

void UiModule::ResolveSprite(Engine& e, Image& im, const SpriteRef& sp) {
  if (sp == im.drawnSprite_ && (!sp || im.drawnBitmap_)) return;
  im.drawnSprite_ = sp;
  im.drawnBitmap_ = nullptr;
  if (!sp) return;
  std::string err;
  im.drawnBitmap_ = ui::SpriteBitmap(*sp, e.Content().Dir(), &err);
  if (!err.empty()) ReportOnce(e, err);
}

bool UiModule::ApplyFill(Engine& e, const Node& n, Image& im, ui::Quad& q) {
  const float f = Clamp01f(im.fillAmount);
  const std::string& m = im.fillMethod;
  if (m == "Horizontal" || m == "Vertical") {
    if (f <= 0) return false;
    const bool horizontal = m == "Horizontal";
    const int axis = horizontal ? 0 : 1;
    const float len = (q.max[axis] - q.min[axis]) * f;
    // Texture v runs top to bottom, so the bottom of the screen rectangle is v = 1.
    const bool fromLow = im.fillOrigin == 0;
    if (fromLow) q.max[axis] = q.min[axis] + len;
    else q.min[axis] = q.max[axis] - len;
    if (horizontal) {
      if (fromLow) q.uvMax.x = f;
      else q.uvMin.x = 1 - f;
    } else {
      if (fromLow) q.uvMin.y = 1 - f;
      else q.uvMax.y = f;
    }
  } else if (m == "Radial") {
    if (f <= 0) return false;
    if (f < 1) {
      std::shared_ptr<const ui::Bitmap> base = q.bitmap ? q.bitmap : WhitePixels();
      const int steps = static_cast<int>(f * kRadialSteps + 0.5f);
      Image::RadialFor key{base->version, steps, im.fillOrigin, im.fillClockwise};
      if (!(key == im.radialFor_) || !im.radial_) {
        CutRadial(im, *base, steps);
        im.radialFor_ = key;
      }
      q.bitmap = im.radial_;
    }
  } else if (m != "None") {
    ReportOnce(e, "Image on \"" + n.obj->Name() + "\": unknown fillMethod \"" + m +
                      "\" (None, Horizontal, Vertical or Radial)");
  }
  return true;
}

void UiModule::CutRadial(Image& im, const ui::Bitmap& base, int steps) {
  // A countdown changes its share every frame: refill the same pixels rather than allocating
  // a copy each time.
  if (!im.radial_ || im.radial_->width != base.width || im.radial_->height != base.height)
    im.radial_ = std::make_shared<ui::Bitmap>(base);
  else im.radial_->rgba = base.rgba;
  ui::Bitmap& cut = *im.radial_;
  const float share = static_cast<float>(steps) / kRadialSteps;
  const float cx = cut.width * 0.5f, cy = cut.height * 0.5f;
  for (int y = 0; y < cut.height; ++y)
    for (int x = 0; x < cut.width; ++x) {
      const float dx = x + 0.5f - cx, dy = cy - (y + 0.5f);
      const float s = SweepShare(dx, dy, im.fillOrigin, im.fillClockwise);
      // Soften the sweep's leading edge over about a pixel at this radius.
      const float radius = std::sqrt(dx * dx + dy * dy);
      const float edge = (share - s) * kTwoPi * std::max(radius, 1.0f) + 0.5f;
      uint8_t& a = cut.rgba[(static_cast<size_t>(y) * cut.width + x) * 4 + 3];
      a = static_cast<uint8_t>(a * std::clamp(edge, 0.0f, 1.0f) + 0.5f);
    }
  cut.version = ui::NextBitmapVersion();
}

void UiModule::AddShine(Engine& e, const Node& n, Image& im, const ui::Quad& q, float tintAlpha, ui::DrawList& out) {
  auto* shine = n.obj->GetComponent<ShineEffect>();
  if (!shine || !shine->Enabled()) return;
  const float centre = shine->BandCentre(e.UnscaledNow());
  const float half = std::max(kShineMinHalfWidth, shine->width * 0.5f);
  const float reach = half + std::abs(shine->slant);
  if (centre < -reach || centre > 1 + reach) return;
  std::shared_ptr<const ui::Bitmap> base = q.bitmap ? q.bitmap : WhitePixels();
  const int w = std::min(base->width, kShineMaxSide), h = std::min(base->height, kShineMaxSide);
  if (!im.shine_ || im.shine_->width != w || im.shine_->height != h) {
    im.shine_ = std::make_shared<ui::Bitmap>();
    im.shine_->width = w;
    im.shine_->height = h;
    im.shine_->rgba.assign(static_cast<size_t>(w) * h * 4, 255);
  }
  auto& px = im.shine_->rgba;
  for (int y = 0; y < h; ++y) {
    const int sy = y * base->height / h;
    const float v = (y + 0.5f) / h;
    for (int x = 0; x < w; ++x) {
      const int sx = x * base->width / w;
      const float u = (x + 0.5f) / w + shine->slant * (1 - v);
      const float d = std::abs(u - centre) / half;
      // Smoothstep across the band, so its edges have no visible line.
      const float band = d >= 1 ? 0 : (1 - d) * (1 - d) * (3 - 2 * (1 - d));
      const float a = base->rgba[(static_cast<size_t>(sy) * base->width + sx) * 4 + 3] / 255.0f;
      px[(static_cast<size_t>(y) * w + x) * 4 + 3] = static_cast<uint8_t>(band * a * 255.0f + 0.5f);
    }
  }
  im.shine_->version = ui::NextBitmapVersion();
  ui::Quad s = q;
  s.bitmap = im.shine_;
  s.color = shine->color;
  s.color.a *= n.alpha * tintAlpha;
  out.quads.push_back(s);
}

void UiModule::DrawText(Engine& e, const Node& n, ui::DrawList& out) {
  Text& t = *n.text;
  if (t.text.empty()) return;
  ui::FontSet& fonts = Fonts();
  if (!fontsChecked_ && !drawingAhead_) {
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
    t.bitmap_ = RenderLabel(fonts, req);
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

void UiModule::DrawAhead(Engine& e) {
  std::vector<Node> all;
  Collect(e, all, true);
  ui::DrawList scratch;
  drawingAhead_ = true;
  for (const Node& n : all) {
    // Into the shared sprite cache only, so that the image still reports a broken sprite
    // when it is first shown.
    if (n.image && n.image->sprite) ui::SpriteBitmap(*n.image->sprite, e.Content().Dir(), nullptr);
    if (n.text) DrawText(e, n, scratch);
  }
  drawingAhead_ = false;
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
