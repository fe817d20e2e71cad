/*
 * Turns UTF-8 text into RGBA label bitmaps by choosing a font for each character, laying out lines
 * and compositing the drawn text with an optional outline. The constructor finds and loads one
 * font file per role; after that the roles stay fixed, so per-character font choices can be
 * cached. Measure and Render both go through MakeLayout, which decodes the text, picks fonts with
 * FontFor and wraps the lines, so the two agree on size. Opened fonts are shared through a cache
 * in Impl that is trimmed only at the start of those two calls, before either holds a font
 * pointer.
 */
#include "platform/ui/font_set.h"

#include "platform/ui/bitmap_io.h"

#ifdef __EMSCRIPTEN__
#include "platform/browser_fonts.h"
#endif

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

namespace rc::ui {

// Malformed input never fails the call: each byte that cannot start a complete sequence becomes
// U+FFFD and decoding resumes at the next byte. A text cut off after E2 82 therefore gives two
// replacement characters.
std::vector<char32_t> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes. E2 82 AC starts as 0x2, becomes 0x82 and ends as 0x20AC.
    char32_t cp = extra <= 0 ? c : c & (0x3F >> extra);
    // Checks that the whole sequence fits before the loop reads ahead, so a truncated tail is
    // never read past the end.
    bool ok = extra >= 0 && i + extra < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

// Appends one to four bytes by the size of the code point, six bits per continuation byte: 0x20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

// Layout trims these from line ends, and they never trigger a wrap themselves, so a space may hang
// past the wrap width without starting a new line.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

// Scripts written without spaces may break between any two characters.
bool IsBreakAnywhere(char32_t c) {
  // Hangul syllables (from 0xAC00) lie outside these ranges, so Korean text wraps at its spaces.
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Closing punctuation must not start a line.
bool NoBreakBefore(char32_t c) {
  static const char32_t kClosers[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF1F, 0xFF01, 0xFF09, 0x300D, 0x300F,
                                      0x2026, 0x30FC, '!',    '?',    '.',    ',',    ')',    ':',    ';'};
  return std::find(std::begin(kClosers), std::end(kClosers), c) != std::end(kClosers);
}

// In one read: the fallback fonts are megabytes, and a stream iterator takes them a byte at a time.
std::vector<uint8_t> ReadFile(const std::string& path) {
  // Opening at the end makes tellg return the file size. An unreadable or empty file yields an
  // empty vector, which Open treats as no font.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  if (size <= 0) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
  return bytes;
}

// Every font file fontconfig knows of. The command is fixed; nothing from outside reaches it.
std::vector<std::string> FontconfigFiles() {
  std::vector<std::string> files;
  FILE* p = popen("fc-list --format '%{file}\\n' 2>/dev/null", "r");
  if (!p) return files;
  char line[4096];
  while (fgets(line, sizeof line, p)) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    if (!s.empty()) files.push_back(s);
  }
  pclose(p);
  // Sorted so that the same file is picked on each run when several directories hold one of the
  // same name.
  std::sort(files.begin(), files.end());
  return files;
}

// The font is a role index, not a handle, so a glyph stays valid if cached fonts are closed. The
// advance is in pixels at the requested size and decides only where lines wrap.
struct Glyph {
  char32_t cp;
  int font;
  int advance;
};

struct Line {
  std::vector<Glyph> glyphs;
};

// widths runs parallel to lines. It is measured from whole runs rather than summed advances, so it
// matches what gets drawn.
struct Layout {
  std::vector<Line> lines;
  std::vector<int> widths;
  int ascent = 0, descent = 0, lineSkip = 0;
  int width = 0, height = 0;
};

}  // namespace

struct FontSet::Impl {
  std::vector<std::string> paths;          // per role, "" when missing
  // Open fonts keep reading from these bytes, because SDL_RWFromConstMem does not copy them. The
  // buffers must not change or be freed while a font made from them is open.
  std::vector<std::vector<uint8_t>> data;  // per role
  std::vector<uint8_t> boldData;           // bold face of role 0, when installed
  std::vector<TTF_Font*> probes;           // per role at a fixed size, for glyph checks
  // Keyed by role, pixel size, bold and outline width. A failed open is stored as a null entry, so
  // it is not retried for every label.
  std::map<std::tuple<int, int, bool, int>, TTF_Font*> fonts;
  std::unordered_map<char32_t, int> choice;
  bool ttfReady = false;

  // Runs before the members are destroyed, so the font bytes still exist while the fonts close.
  // The library must shut down last, since closing a font needs it.
  ~Impl() {
    for (auto& [k, f] : fonts) TTF_CloseFont(f);
    for (TTF_Font* f : probes)
      if (f) TTF_CloseFont(f);
    if (ttfReady) TTF_Quit();
  }

  // The 1 hands the stream to the font library, which frees it with the font or when opening
  // fails.
  TTF_Font* Open(const std::vector<uint8_t>& bytes, int size) {
    if (bytes.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
  }

  TTF_Font* Get(int role, int size, bool bold, int outline) {
    if (role < 0 || role >= static_cast<int>(data.size()) || data[role].empty()) return nullptr;
    // Only role 0 has a bold face. The key uses this result rather than the request, so bold and
    // regular requests for another role share one font.
    bool useBold = bold && role == 0 && !boldData.empty();
    auto key = std::make_tuple(role, size, useBold, outline);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    TTF_Font* f = Open(useBold ? boldData : data[role], size);
    if (f) {
      TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
      // The outline is a setting of the font object itself, so each outline width needs its own
      // cache entry; changing a shared one would alter other labels.
      if (outline > 0) TTF_SetFontOutline(f, outline);
    }
    fonts[key] = f;
    return f;
  }

  // Labels come in a handful of sizes, but best fit and lettering try many; closing fonts only
  // between calls keeps every font a call is holding alive.
  void Trim() {
    // The limit is checked between calls, so a single call may go beyond it. The probes are not in
    // this map and stay open.
    if (fonts.size() <= 96) return;
    for (auto& [k, f] : fonts) TTF_CloseFont(f);
    fonts.clear();
  }

  Layout MakeLayout(FontSet& set, const TextRequest& req);
};

// Order is priority: FontFor takes the first role that has the glyph. The browser font code also
// picks roles by position (the front one and index 1), so reordering changes what it fetches.
std::vector<FontRole> FontSet::DefaultRoles() {
  return {
      {"DejaVu Sans",
       "DejaVuSans.ttf",
       {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf", "/usr/local/share/fonts/DejaVuSans.ttf"}},
      {"Droid Sans Fallback",
       "DroidSansFallback.ttf",
       {"/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf",
        "/usr/share/fonts/truetype/droid/DroidSansFallback.ttf", "/usr/local/share/fonts/DroidSansFallback.ttf"}},
      {"Droid Sans Fallback Full",
       "DroidSansFallbackFull.ttf",
       {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
        "/usr/share/fonts-droid-fallback/truetype/DroidSansFallbackFull.ttf",
        "/usr/local/share/fonts/DroidSansFallbackFull.ttf"}},
  };
}

FontSet::FontSet(std::vector<FontRole> roles, bool useFontconfig)
    : impl_(std::make_unique<Impl>()), roles_(std::move(roles)) {
  impl_->ttfReady = TTF_Init() == 0;
  if (!impl_->ttfReady) problems_.push_back(std::string("text: the font library did not start: ") + TTF_GetError());
  std::vector<std::string> fcFiles;
  // Separate from the list being empty, so that a machine without fontconfig runs the command once
  // and not once per missing role.
  bool fcRead = false;
  impl_->paths.assign(roles_.size(), "");
  impl_->data.resize(roles_.size());
  impl_->probes.assign(roles_.size(), nullptr);
  std::error_code ec;
  for (size_t i = 0; i < roles_.size(); ++i) {
    const FontRole& r = roles_[i];
    std::string found;
    for (const auto& p : r.knownPaths)
      if (std::filesystem::is_regular_file(p, ec)) {
        found = p;
        break;
      }
    if (found.empty() && useFontconfig) {
      if (!fcRead) {
        fcFiles = FontconfigFiles();
        fcRead = true;
      }
      for (const auto& f : fcFiles)
        if (std::filesystem::path(f).filename() == r.fileName) {
          found = f;
          break;
        }
    }
    if (!found.empty() && impl_->ttfReady) {
      impl_->data[i] = ReadFile(found);
      // The probe both proves that the file opens and later answers glyph checks. Its size does
      // not matter for those.
      impl_->probes[i] = impl_->Open(impl_->data[i], 16);
      if (!impl_->probes[i]) {
        problems_.push_back("text: font " + r.name + " at " + found + " could not be opened: " + TTF_GetError());
        // Clearing the bytes makes Get return null for this role, and the null probe makes FontFor
        // pass over it.
        impl_->data[i].clear();
        found.clear();
      }
    } else if (found.empty()) {
      std::string msg = "text: font " + r.name + " (" + r.fileName + ") not found; searched:";
      for (const auto& p : r.knownPaths) msg += " " + p;
      if (useFontconfig) msg += " and fontconfig's font list (fc-list)";
      problems_.push_back(msg);
    }
    impl_->paths[i] = found;
  }
  if (!impl_->paths.empty() && !impl_->paths[0].empty()) {
    // Looks beside the regular file: DejaVuSans.ttf leads to DejaVuSans-Bold.ttf. Without it, bold
    // requests draw with the regular face.
    std::filesystem::path bold = std::filesystem::path(impl_->paths[0]).parent_path() /
                                 (std::filesystem::path(impl_->paths[0]).stem().string() + "-Bold.ttf");
    if (std::filesystem::is_regular_file(bold, ec)) impl_->boldData = ReadFile(bold.string());
  }
  if (!Usable()) problems_.push_back("text: no font found at all; labels will stay empty");
}

// Defined here because unique_ptr needs the complete Impl type to delete it.
FontSet::~FontSet() = default;

FontSet& FontSet::Shared() {
#ifdef __EMSCRIPTEN__
  // The page holds only the fonts it packed or fetched for the player's language.
  static FontSet shared(browser::FontChain(SystemLanguage()), false);
#else
  static FontSet shared(DefaultRoles(), true);
#endif
  return shared;
}

bool FontSet::Usable() const {
  for (auto* p : impl_->probes)
    if (p) return true;
  return false;
}

const std::string& FontSet::PathOf(int i) const { return impl_->paths.at(i); }

// Returns the first role whose font has the character, or -1. Both answers are cached, which holds
// because the probes do not change after construction.
int FontSet::FontFor(char32_t cp) {
  if (auto it = impl_->choice.find(cp); it != impl_->choice.end()) return it->second;
  int chosen = -1;
  for (size_t i = 0; i < impl_->probes.size(); ++i)
    if (impl_->probes[i] && TTF_GlyphIsProvided32(impl_->probes[i], cp)) {
      chosen = static_cast<int>(i);
      break;
    }
  impl_->choice[cp] = chosen;
  return chosen;
}

std::vector<int> FontSet::FontsFor(std::string_view utf8) {
  std::vector<int> out;
  // A newline draws nothing, so it reports -1, the same value as a character no font has.
  for (char32_t c : DecodeUtf8(utf8)) out.push_back(c == '\n' ? -1 : FontFor(c));
  return out;
}

namespace {

// The first usable role draws what no font has (its "missing glyph" box at least shows).
int FallbackRole(const std::vector<TTF_Font*>& probes) {
  for (size_t i = 0; i < probes.size(); ++i)
    if (probes[i]) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Lines are broken greedily at spaces, and between characters of scripts written without
// spaces; a word wider than the whole line is cut where it overflows.
Layout FontSet::Impl::MakeLayout(FontSet& set, const TextRequest& req) {
  Impl& im = *this;
  Layout L;
  int size = std::max(1, req.pixelSize);
  int fallback = FallbackRole(im.probes);
  if (fallback < 0) return L;
  // Takes the tallest metrics over all roles, not just those the text uses, so line height does
  // not jump when a translation brings in another script.
  for (size_t r = 0; r < im.probes.size(); ++r) {
    TTF_Font* f = im.Get(static_cast<int>(r), size, req.bold, 0);
    if (!f) continue;
    L.ascent = std::max(L.ascent, TTF_FontAscent(f));
    // The library reports descent as a negative number below the baseline.
    L.descent = std::max(L.descent, -TTF_FontDescent(f));
  }
  L.lineSkip = std::max(1, static_cast<int>((L.ascent + L.descent) * req.lineSpacing + 0.5f));

  std::vector<char32_t> cps = DecodeUtf8(req.text);
  std::vector<Glyph> para;
  // Wraps one newline-delimited paragraph. An empty one still pushes an empty line, so blank lines
  // keep their height.
  auto flushPara = [&]() {
    Line cur;
    int curW = 0;
    bool wrapped = false;
    auto push = [&](Line& l) {
      while (!l.glyphs.empty() && IsSpace(l.glyphs.back().cp)) l.glyphs.pop_back();
      L.lines.push_back(l);
    };
    for (const Glyph& g : para) {
      // A line must hold a glyph before it can wrap, so even a wrap width narrower than one
      // character makes progress. A wrap width of zero or less turns wrapping off.
      if (req.wrapWidth > 0 && !cur.glyphs.empty() && !IsSpace(g.cp) && curW + g.advance > req.wrapWidth) {
        // Find the last place the line may break.
        int br = -1;
        // Index i means a break before glyph i, and i equal to the size means before the incoming
        // glyph. With "ab cd" on the line and "e" arriving, the scan stops at 3: "ab" is pushed
        // once its space is trimmed, and "cd" moves down to be joined by "e".
        for (int i = static_cast<int>(cur.glyphs.size()); i > 0; --i) {
          char32_t prev = cur.glyphs[i - 1].cp;
          char32_t next = i < static_cast<int>(cur.glyphs.size()) ? cur.glyphs[i].cp : g.cp;
          if (NoBreakBefore(next)) continue;
          if (IsSpace(prev) || IsBreakAnywhere(prev) || IsBreakAnywhere(next)) {
            br = i;
            break;
          }
        }
        Line rest;
        // When the break falls right before the incoming glyph, or there is none, nothing is
        // carried over and that glyph starts the next line.
        if (br > 0 && br < static_cast<int>(cur.glyphs.size())) {
          rest.glyphs.assign(cur.glyphs.begin() + br, cur.glyphs.end());
          cur.glyphs.resize(br);
        } else if (br < 0 && NoBreakBefore(g.cp) && cur.glyphs.size() > 1) {
          // Carry the last character over so the closer does not start a line alone.
          rest.glyphs.push_back(cur.glyphs.back());
          cur.glyphs.pop_back();
        }
        push(cur);
        wrapped = true;
        cur.glyphs.clear();
        size_t lead = 0;
        while (lead < rest.glyphs.size() && IsSpace(rest.glyphs[lead].cp)) ++lead;
        cur.glyphs.assign(rest.glyphs.begin() + lead, rest.glyphs.end());
        curW = 0;
        for (auto& r : cur.glyphs) curW += r.advance;
      }
      if (wrapped && cur.glyphs.empty() && IsSpace(g.cp)) continue;
      cur.glyphs.push_back(g);
      curW += g.advance;
    }
    push(cur);
    para.clear();
  };
  for (char32_t c : cps) {
    if (c == '\n') {
      flushPara();
      continue;
    }
    // Dropped so that a CRLF pair counts as one line break.
    if (c == '\r') continue;
    int role = set.FontFor(c);
    if (role < 0) role = fallback;
    int adv = 0;
    if (TTF_Font* f = im.Get(role, size, req.bold, 0)) {
      int minx, maxx, miny, maxy;
      // Without metrics, half the font size stands in as the advance so wrapping can still
      // proceed.
      if (TTF_GlyphMetrics32(f, c, &minx, &maxx, &miny, &maxy, &adv) != 0) adv = size / 2;
    }
    para.push_back({c, role, adv});
  }
  // The text after the last newline has no newline to flush it. A text ending in a newline
  // therefore gets an empty last line.
  flushPara();

  for (const Line& l : L.lines) {
    int w = 0;
    size_t i = 0;
    while (i < l.glyphs.size()) {
      // Neighbouring glyphs of one font are measured as a single string, so kerning counts. Render
      // splits runs the same way, and the two must stay in step or alignment drifts.
      size_t j = i;
      std::string run;
      while (j < l.glyphs.size() && l.glyphs[j].font == l.glyphs[i].font) AppendUtf8(run, l.glyphs[j++].cp);
      int rw = 0, rh = 0;
      if (TTF_Font* f = im.Get(l.glyphs[i].font, size, req.bold, 0); f && TTF_SizeUTF8(f, run.c_str(), &rw, &rh) == 0)
        w += rw;
      i = j;
    }
    L.widths.push_back(w);
    L.width = std::max(L.width, w);
  }
  L.height = static_cast<int>(L.lines.size()) * L.lineSkip;
  // With ascent 38, descent 10 and line spacing 1.5 the skip is 72, so three lines take 3 * 72 +
  // 48 - 72 = 192 pixels.
  if (!L.lines.empty()) L.height += L.ascent + L.descent - L.lineSkip;  // the last line needs no spacing below
  return L;
}

TextLayoutSize FontSet::Measure(const TextRequest& req) {
  if (req.text.empty()) return {};
  impl_->Trim();
  Layout L = impl_->MakeLayout(*this, req);
  // The outline adds its width on both sides, exactly as Render sizes its bitmap.
  int pad = 2 * std::max(0, req.outlinePixels);
  return {L.width + pad, L.height + pad, static_cast<int>(L.lines.size())};
}

// Never returns null: empty text, no usable font or a zero-sized layout gives a bitmap of size 0
// with version 0.
std::shared_ptr<Bitmap> FontSet::Render(const TextRequest& req) {
  ++renders_;
  auto bmp = std::make_shared<Bitmap>();
  if (req.text.empty() || !Usable()) return bmp;
  impl_->Trim();
  Layout L = impl_->MakeLayout(*this, req);
  int outline = std::max(0, req.outlinePixels);
  int W = L.width + 2 * outline, H = L.height + 2 * outline;
  if (W <= 0 || H <= 0) return bmp;
  // Coverage masks, one byte per pixel: fill for the letters, edge for the stroke. Keeping them
  // apart lets the stroke of one run pass under the letters of its neighbour.
  std::vector<uint8_t> fill(static_cast<size_t>(W) * H, 0), edge;
  if (outline > 0) edge.assign(fill.size(), 0);
  int size = std::max(1, req.pixelSize);

  // Takes ownership of the surface and frees it. Pixels outside the bitmap are skipped, because
  // glyphs can reach beyond the measured box.
  auto blit = [&](SDL_Surface* s, int x0, int y0, std::vector<uint8_t>& dst) {
    if (!s) return;
    // The alpha is read from the top byte below, which holds only for this pixel format.
    SDL_Surface* conv = s->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? s
                            : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (conv) {
      SDL_LockSurface(conv);
      for (int y = 0; y < conv->h; ++y) {
        int ty = y0 + y;
        if (ty < 0 || ty >= H) continue;
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) +
                                                                y * conv->pitch);
        for (int x = 0; x < conv->w; ++x) {
          int tx = x0 + x;
          if (tx < 0 || tx >= W) continue;
          uint8_t a = static_cast<uint8_t>(row[x] >> 24);
          uint8_t& d = dst[static_cast<size_t>(ty) * W + tx];
          // The maximum keeps overlapping runs from erasing each other, as a plain copy of a clear
          // pixel would.
          d = std::max(d, a);
        }
      }
      SDL_UnlockSurface(conv);
      // When no conversion was needed both names point to one surface, which must be freed once.
      if (conv != s) SDL_FreeSurface(conv);
    }
    SDL_FreeSurface(s);
  };

  const SDL_Color white{255, 255, 255, 255};
  for (size_t li = 0; li < L.lines.size(); ++li) {
    const Line& l = L.lines[li];
    int x = outline;
    // Lines align within the widest line, not the wrap width: a 60 pixel line in a 100 pixel
    // layout is centred by moving it 20.
    if (req.align == HAlign::Center) x += (L.width - L.widths[li]) / 2;
    else if (req.align == HAlign::Right) x += L.width - L.widths[li];
    int baseline = outline + static_cast<int>(li) * L.lineSkip + L.ascent;
    size_t i = 0;
    while (i < l.glyphs.size()) {
      size_t j = i;
      std::string run;
      while (j < l.glyphs.size() && l.glyphs[j].font == l.glyphs[i].font) AppendUtf8(run, l.glyphs[j++].cp);
      TTF_Font* f = impl_->Get(l.glyphs[i].font, size, req.bold, 0);
      int rw = 0, rh = 0;
      if (f && TTF_SizeUTF8(f, run.c_str(), &rw, &rh) == 0) {
        // Fonts differ in ascent, so each run's top is worked back from the shared baseline.
        int top = baseline - TTF_FontAscent(f);
        // The stroked surface is larger by the outline width on each side, so it starts that much
        // further left and up to stay centred on the letters.
        if (outline > 0)
          if (TTF_Font* fo = impl_->Get(l.glyphs[i].font, size, req.bold, outline))
            blit(TTF_RenderUTF8_Blended(fo, run.c_str(), white), x - outline, top - outline, edge);
        blit(TTF_RenderUTF8_Blended(f, run.c_str(), white), x, top, fill);
        x += rw;
      }
      i = j;
    }
  }

  bmp->width = W;
  bmp->height = H;
  bmp->rgba.resize(static_cast<size_t>(W) * H * 4);
  auto to8 = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  for (size_t p = 0; p < fill.size(); ++p) {
    float f = fill[p] / 255.0f;
    float o = edge.empty() ? 0.0f : edge[p] / 255.0f;
    // The fill is composited over the edge: fill 0.5 on edge 1 gives alpha 1 and an even mix of
    // both colours. The colour is divided by alpha afterwards, so the bitmap holds straight, not
    // premultiplied, colour.
    float a = f + o * (1 - f);
    Vec3 rgb(req.color);
    // Fully clear pixels of an outlined label take the outline's colour, so that filtering
    // does not lighten its rim. Inside a letter the stroke's ring can be clear while the fill
    // is solid: those pixels are the text's, or every letter shows a dark line inside it.
    if (a > 0) rgb = (Vec3(req.color) * f + Vec3(req.outlineColor) * o * (1 - f)) / a;
    else if (!edge.empty()) rgb = Vec3(req.outlineColor);
    uint8_t* px = &bmp->rgba[p * 4];
    px[0] = to8(rgb.r);
    px[1] = to8(rgb.g);
    px[2] = to8(rgb.b);
    px[3] = to8(a);
  }
  // Stamped once the pixels are final, since the renderer may key its textures by this number.
  bmp->version = NextBitmapVersion();
  return bmp;
}

}  // namespace rc::ui
