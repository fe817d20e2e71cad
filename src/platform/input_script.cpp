/*
 * Turns a text script into input events and plays them into an engine, one frame at a time. Parse
 * and Load both end in Read, which keeps frame-length lines in times_ apart from the input in
 * events_ and sorts both by frame. Apply then walks events_ once with next_, writing to the
 * engine's feed and key state, while FrameSeconds searches times_ and changes nothing. Both depend
 * on that sorting.
 */
#include "platform/input_script.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/engine.h"
#include "platform/text.h"

namespace rc {

namespace {

// Longest part of a bad line that an error message quotes.
constexpr size_t kQuotedChars = 80;

// Text from an input file as an error message may show it: control characters escaped (they
// could move the cursor or recolour a terminal) and a long line cut short.
std::string Quoted(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size() && i < kQuotedChars; ++i) {
    // Unsigned, so that bytes of 0x80 and up pass through as text and do not compare as below
    // 0x20.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      // The escape character 0x1b gives the digits 1 and b, shown as \x1b.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > kQuotedChars) out += "... (" + std::to_string(text.size()) + " characters)";
  return "\"" + out + "\"";
}

}  // namespace

bool InputScript::Parse(const std::string& text, const std::string& source, std::string* error) {
  std::istringstream in(text);
  return Read(in, source, error);
}

bool InputScript::Read(std::istream& in, const std::string& source, std::string* error) {
  events_.clear();
  times_.clear();
  end_.reset();
  next_ = 0;
  source_ = source;
  std::string line;
  int lineNo = 0;
  // Captures line and lineNo by reference, so a failure reports the line being read at that
  // moment. The events are dropped, so none from a rejected script is played.
  auto fail = [&](const std::string& why) {
    if (error) *error = source + ":" + std::to_string(lineNo) + ": " + why + ": " + Quoted(line);
    events_.clear();
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::string body = line.substr(0, line.find('#'));
    std::istringstream ls(body);
    std::vector<std::string> words;
    for (std::string w; ls >> w;) words.push_back(w);
    if (words.empty()) continue;
    bool ok = false;
    int frame = Format::ParseInt(words[0], &ok);
    if (!ok || frame < 0) return fail("expected a frame number first");
    InputEvent e;
    e.frame = static_cast<uint64_t>(frame);
    e.line = lineNo;
    // The whole word has to be a number: 12.5 passes, while 12px stops strtof short of the end and
    // fails.
    auto number = [&](const std::string& s, float* out) {
      char* end = nullptr;
      *out = std::strtof(s.c_str(), &end);
      return end && *end == '\0' && !s.empty();
    };
    if (words.size() >= 2 && (words[1] == "down" || words[1] == "move" || words[1] == "up")) {
      if (words.size() != 4 || !number(words[2], &e.pos.x) || !number(words[3], &e.pos.y))
        return fail("expected \"F " + words[1] + " X Y\"");
      e.kind = words[1] == "down"   ? InputEvent::Kind::Down
               : words[1] == "move" ? InputEvent::Kind::Move
                                    : InputEvent::Kind::Up;
    } else if (words.size() >= 2 && words[1] == "key") {
      if (words.size() != 4 || (words[2] != "down" && words[2] != "up"))
        return fail("expected \"F key down NAME\" or \"F key up NAME\"");
      e.kind = words[2] == "down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      e.name = words[3];
    } else if (words.size() >= 2 && words[1] == "button") {
      if (words.size() != 3) return fail("expected \"F button NAME\"");
      e.kind = InputEvent::Kind::Button;
      e.name = words[2];
    } else if (words.size() >= 2 && words[1] == "time") {
      // A frame of no time or of more than a second is no frame a window ever shows.
      if (words.size() != 3 || !number(words[2], &e.seconds) || !(e.seconds > 0 && e.seconds <= 1))
        return fail("expected \"F time S\" with S seconds above 0 and at most 1");
      // The range test above is written as a negation so that NaN, which strtof accepts, is
      // refused too.
      e.kind = InputEvent::Kind::FrameTime;
      times_.push_back(e);
      continue;
    } else if (words.size() >= 2 && words[1] == "end") {
      if (words.size() != 2) return fail("expected \"F end\"");
      if (end_) return fail("a second \"end\" line");
      end_ = e.frame;
      continue;
    } else {
      return fail("unknown event (down, move, up, key, button, time, end)");
    }
    events_.push_back(e);
  }
  const auto byFrame = [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; };
  // Stable, so lines for one frame keep their file order: a down followed by a move stays that
  // way. Of two time lines for the same frame, the later one wins in FrameSeconds.
  std::stable_sort(events_.begin(), events_.end(), byFrame);
  std::stable_sort(times_.begin(), times_.end(), byFrame);
  return true;
}

bool InputScript::Load(const std::string& file, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    if (error) *error = file + ": cannot be read";
    return false;
  }
  // Read line by line: a long recording never sits in memory twice.
  return Read(in, file, error);
}

void InputScript::Apply(Engine& engine) {
  const uint64_t frame = engine.FrameCount();
  InputFeed& feed = engine.Feed();
  bool pressedThisFrame = false;
  // A button pressed on frame 10 is released on frame 11 before anything else, and an event due at
  // 11 is applied on 12.
  if (pendingRelease_) {
    feed.pointer = releaseAt_;
    feed.pointerHeld = false;
    pendingRelease_ = false;
    return;  // the release owns this frame; later events wait one frame
  }
  // `<=` lets events that were held back catch up on a later frame.
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    const InputEvent& e = events_[next_];
    switch (e.kind) {
      case InputEvent::Kind::Down:
        feed.pointer = e.pos;
        feed.pointerHeld = true;
        pressedThisFrame = true;
        break;
      case InputEvent::Kind::Move: feed.pointer = e.pos; break;
      case InputEvent::Kind::Up:
        // Returning without advancing next_ leaves the release first in line: down and up both at
        // frame 5 play as a press on 5 and a release on 6.
        if (pressedThisFrame) return;  // keep the press visible for one frame
        feed.pointer = e.pos;
        feed.pointerHeld = false;
        break;
      case InputEvent::Kind::KeyDown: engine.SetKeyHeld(e.name, true); break;
      case InputEvent::Kind::KeyUp: engine.SetKeyHeld(e.name, false); break;
      case InputEvent::Kind::FrameTime: break;  // kept apart in times_, never here
      case InputEvent::Kind::Button: {
        std::optional<Vec2> at;
        if (engine.locateUiElement) at = engine.locateUiElement(e.name);
        if (!at) {
          engine.ReportError(source_ + ":" + std::to_string(e.line) + ": no active UI element named " + Quoted(e.name));
          break;
        }
        feed.pointer = *at;
        feed.pointerHeld = true;
        pendingRelease_ = true;
        releaseAt_ = *at;
        // Step past the button before returning, or it would be pressed again after its release.
        ++next_;
        return;
      }
    }
    ++next_;
  }
}

float InputScript::FrameSeconds(uint64_t frame, float fallback) const {
  // Finds the first time line beyond the frame; the one before it applies. With lines at 0 and
  // 100, frame 99 uses the first and frame 100 the second.
  auto after = std::upper_bound(times_.begin(), times_.end(), frame,
                                [](uint64_t f, const InputEvent& e) { return f < e.frame; });
  return after == times_.begin() ? fallback : std::prev(after)->seconds;
}

uint64_t InputScript::LastFrame() const {
  // Sorting in Read puts the highest frame at the back. An "end" line does not count here.
  const uint64_t lastEvent = events_.empty() ? 0 : events_.back().frame;
  return times_.empty() ? lastEvent : std::max(lastEvent, times_.back().frame);
}

std::string InputScript::Format(const InputEvent& e) {
  std::string f = std::to_string(e.frame) + " ";
  // Name lookup before `::` ignores functions, so `Format::` means the text helpers here and not
  // this method.
  auto xy = [&] { return Format::FromFloat(e.pos.x) + " " + Format::FromFloat(e.pos.y); };
  switch (e.kind) {
    case InputEvent::Kind::Down: return f + "down " + xy();
    case InputEvent::Kind::Move: return f + "move " + xy();
    case InputEvent::Kind::Up: return f + "up " + xy();
    case InputEvent::Kind::KeyDown: return f + "key down " + e.name;
    case InputEvent::Kind::KeyUp: return f + "key up " + e.name;
    case InputEvent::Kind::Button: return f + "button " + e.name;
    case InputEvent::Kind::FrameTime: return f + "time " + Format::FromFloat(e.seconds);
  }
  return f;
}

}  // namespace rc
