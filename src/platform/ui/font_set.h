#pragma once
// Text rasterisation over a chain of fonts. No single system font covers Latin, Cyrillic, CJK
// and all of Hangul, so every character is drawn with the first font of the chain that has a
// glyph for it, and the pieces are put on one baseline.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/ui/draw_list.h"

namespace rc::ui {

/// One font of the chain and where it may be found.
struct FontRole {
  std::string name;                     // for messages: "DejaVu Sans"
  std::string fileName;                 // matched against fontconfig's file list: "DejaVuSans.ttf"
  std::vector<std::string> knownPaths;  // tried first, in order
};

enum class HAlign { Left = 0, Center = 1, Right = 2 };

/// What to rasterise. Sizes are in screen pixels.
struct TextRequest {
  std::string text;  // UTF-8; "\n" breaks a line
  int pixelSize = 32;
  Color color{1, 1, 1, 1};  // rgb is baked into the pixels; alpha is left to the quad
  int wrapWidth = 0;        // 0: no wrapping
  HAlign align = HAlign::Left;
  float lineSpacing = 1.0f;
  int outlinePixels = 0;  // a border of `outlineColor` around every glyph
  Color outlineColor{0, 0, 0, 1};
  bool bold = false;  // the bold face for the first font, when it is installed

  bool operator==(const TextRequest&) const = default;
};

struct TextLayoutSize {
  int width = 0, height = 0;  // pixels
  int lines = 0;
};

class FontSet {
 public:
  /// DejaVu Sans, then DroidSansFallback (all of Hangul), then DroidSansFallbackFull.
  static std::vector<FontRole> DefaultRoles();
  /// Opens the first file found for each role: known paths first, then fontconfig's list.
  FontSet(std::vector<FontRole> roles, bool useFontconfig);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  /// The chain every label uses, opened on first use.
  static FontSet& Shared();

  /// True when at least one font of the chain was found.
  bool Usable() const;
  /// One line per font that could not be found, naming the paths searched.
  const std::vector<std::string>& Problems() const { return problems_; }
  /// The file opened for role `i`, or "" when none was found.
  const std::string& PathOf(int i) const;
  int RoleCount() const { return static_cast<int>(roles_.size()); }
  const std::string& RoleName(int i) const { return roles_[i].name; }

  /// Index of the role whose font draws `codepoint`; -1 when no font has it.
  int FontFor(char32_t codepoint);
  /// The role chosen for each character of `utf8` (line breaks included, as -1).
  std::vector<int> FontsFor(std::string_view utf8);

  /// Size the text would take, without drawing it.
  TextLayoutSize Measure(const TextRequest& req);
  /// Draws the text into a fresh bitmap sized to its ink box (empty bitmap for empty text).
  std::shared_ptr<Bitmap> Render(const TextRequest& req);
  /// How many times Render has run (for tests of what is drawn when).
  uint64_t Renders() const { return renders_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<FontRole> roles_;
  std::vector<std::string> problems_;
  uint64_t renders_ = 0;
};

/// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view s);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace rc::ui
