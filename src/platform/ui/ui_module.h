#pragma once
// The UI service: pointer events to buttons before the components' Update, and the frame's
// draw list after the flush.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/ui/draw_list.h"

namespace rc {

namespace ui {
class FontSet;
}

class UiModule : public EngineModule {
 public:
  /// One visited element of an active canvas, in draw order.
  struct Node {
    GameObject* obj = nullptr;
    UiRect rect;      // screen pixels, the object's own and its parents' scales applied
    float scale = 1;  // the canvas's screen pixels per reference pixel
    // The element laid out unscaled (reference pixels, its parent's space), and the map of
    // that space to the screen: screen = offset + local * stretch. Labels are laid out and
    // rasterised unscaled and then stretched, so a button that pops in from scale 0 does
    // not re-wrap its caption every frame.
    UiRect local;
    Vec2 offset{0, 0}, stretch{1, 1};
    float alpha = 1;  // canvas groups' product
    bool interactable = true;
    bool blocksRaycasts = true;
    Image* image = nullptr;
    Text* text = nullptr;
    uint64_t placement = 0;  // the object's placement version when it was visited
  };

  int Order() const override { return 100; }
  void OnEngineStart(Engine& e) override;
  void OnPreUpdate(Engine& e) override;
  void OnPollInput(Engine& e) override;
  void OnFrameEnd(Engine& e) override;
  void OnSceneUnload(Engine& e) override;
  void OnSceneLoaded(Engine& e) override;
  void OnEngineStop(Engine& e) override;

  void AddCanvas(Canvas& c);
  void RemoveCanvas(Canvas& c);

  /// Every active element of every active canvas, back to front, into `out` (with
  /// `includeInactive`, the hidden ones too: what a scene may show later).
  void Collect(const Engine& e, std::vector<Node>& out, bool includeInactive = false) const;
  /// The same, kept from one call to the next within a frame while nothing it depends on has
  /// changed (the engine's structure stamp, the elements' placements, animated fields), so
  /// that drawing and every hit-test of a frame share one walk. A field written directly by
  /// code is seen from the next frame on. The reference stays valid until the next call.
  const std::vector<Node>& Query(const Engine& e) const;
  /// How many times the UI tree has been walked (for tests of the sharing above).
  uint64_t Walks() const { return walks_; }
  /// The front-most element under `screenPos` that takes touches, or nullptr.
  const Node* Hit(const std::vector<Node>& nodes, Vec2 screenPos) const;
  /// The interactable button that a touch at `screenPos` would press, or nullptr.
  Button* ButtonAt(const std::vector<Node>& nodes, Vec2 screenPos) const;

  bool PointerOverUI(const Engine& e) const;
  GameObject* Selected() const;
  void Select(GameObject* obj);
  std::optional<Vec2> Locate(const Engine& e, const std::string& name) const;

  /// Replaces the fonts labels are drawn with (tests use a chain with missing fonts).
  void UseFonts(std::shared_ptr<ui::FontSet> fonts);
  ui::FontSet& Fonts();

 private:
  void DrawImage(Engine& e, const Node& n, ui::DrawList& out, Color tint, const SpriteRef& spriteOverride);
  /// The sprite's pixels, drawn (or found in the cache) when the sprite changes.
  void ResolveSprite(Engine& e, Image& im, const SpriteRef& sprite);
  /// Cuts `q` to the image's fill; false when nothing of it is left to draw.
  bool ApplyFill(Engine& e, const Node& n, Image& im, ui::Quad& q);
  /// The radial fill's pixels: `base` with the unfilled sweep made transparent.
  static void CutRadial(Image& im, const ui::Bitmap& base, int steps);
  /// The moving highlight band of a ShineEffect over the image's quad `q`, when in view.
  void AddShine(Engine& e, const Node& n, Image& im, const ui::Quad& q, float tintAlpha, ui::DrawList& out);
  void DrawText(Engine& e, const Node& n, ui::DrawList& out);
  /// Draws every sprite and label a freshly loaded scene may show, so that a panel opening
  /// later in the level does not stall its frame drawing them.
  void DrawAhead(Engine& e);
  void ReportOnce(Engine& e, const std::string& message);
  void Walk(GameObject& o, const UiRect& parent, Vec2 offset, Vec2 stretch, float scale, float alpha, bool inter,
            bool blocks, bool isRoot, bool includeInactive, std::vector<Node>& out) const;
  bool QueryIsCurrent(const Engine& e) const;

  struct Look {
    const Image* image = nullptr;
    Color tint{1, 1, 1, 1};
    SpriteRef sprite;
  };
  // Buffers kept from frame to frame. Queries get their own, because a click handler run
  // from the event pass may ask whether the pointer is over the UI.
  std::vector<Node> frameNodes_;
  mutable std::vector<Node> queryNodes_;
  // What the kept walk was made under; it is walked again when any of it moves.
  mutable bool queryValid_ = false;
  mutable uint64_t queryStamp_ = 0;
  mutable int queryWidth_ = 0, queryHeight_ = 0;
  mutable uint64_t walks_ = 0;
  bool drawing_ = true;
  bool drawingAhead_ = false;
  mutable std::vector<Canvas*> roots_;
  std::vector<Look> looks_;

  std::vector<Ref<Canvas>> canvases_;
  Ref<Button> pressed_;
  Ref<GameObject> selected_;
  std::shared_ptr<ui::FontSet> fonts_;
  bool fontsChecked_ = false;
  std::unordered_set<std::string> reported_;
};

}  // namespace rc
