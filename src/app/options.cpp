/*
 * Turns the command line into an Options record and holds the help text that goes with it.
 * Arguments are walked once from left to right, and each recognised flag writes straight into the
 * caller's record, taking the next argument along when it needs a value. The first bad argument
 * stops the walk with a message in the error string, which main() prints ahead of the usage text
 * before exiting with 2. Values are checked one at a time here, while main() decides which options
 * may be used together and which kind of run they lead to.
 */
#include "app/options.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/text.h"

namespace rc::app {

// Returns one string literal joined from adjacent pieces, so callers must not free it. It goes to
// standard output for --help and to standard error after a bad option.
const char* UsageText() {
  return "usage: rubblecity [options]\n"
         "  (no options)              play in a window (the headless demo when there is no display)\n"
         "  --headless                run without a window at 60 frames per second of game time\n"
         "  --scene NAME              start in scene NAME instead of \"Boot\"\n"
         "  --seconds S               run S seconds of game time, then quit\n"
         "  --input FILE              feed scripted input (see README: input format)\n"
         "  --seed N                  seed of the random source (default 1)\n"
         "  --data-dir DIR            where the saved progress and service logs live\n"
         "  --print-state             at the end, print every class-wide field as Class.Field = value\n"
         "  --print-prefs             print the stored preferences as key = value\n"
         "  --set-int KEY=N           store an integer preference before anything runs (repeatable)\n"
         "  --set-float KEY=X         store a float preference before anything runs (repeatable)\n"
         "  --language CODE           use this language instead of the system's (en, fr, ru, zh-Hans,\n"
         "                            zh-Hant, ja, ko, pt, ...)\n"
         "  --screenshot FILE         render, save a PNG after --after seconds of game time, and quit\n"
         "  --after S                 game seconds before the screenshot (default 3)\n"
         "  --record FILE             write the session's input in the input format\n"
         "  --fullscreen              start in fullscreen (F11 toggles)\n"
         "  --fps N                   window: show at most N frames a second (game speed stays the same)\n"
         "  --frame-time S            browser page: every frame lasts S seconds of game time\n"
         "  --hold-at F               browser page: stop before frame F until rubble.holdAt() moves on\n"
         "  --scene-scale S           browser page: draw the 3D scene at S (0.5 to 1) of the canvas's size\n"
         "                            instead of choosing from the frame rate\n"
         "  --autoplay N              let the bot play N levels headless from the stored progress\n"
         "                            (its own data folder unless --data-dir is given); with\n"
         "                            --scene SurvivalMode, one survival run of up to N waves\n"
         "  --check-levels            check every level file; print its faults and one line per level\n"
         "  --content-dir DIR         read scenes, templates and levels from DIR, not content/\n";
}

// Returns false at the first bad argument, with *error set and the fields from earlier arguments
// already written, so *o should not be used after a failure. A single-valued option given twice
// keeps its last value.
bool ParseOptions(int argc, char** argv, Options* o, std::string* error) {
  // Takes the index by reference: it steps onto the value, and the loop's own ++i then moves on to
  // the next flag. The value is taken as it stands, even when it looks like a flag, so "--scene
  // --headless" asks for a scene called "--headless".
  auto need = [&](int& i, std::string_view flag, std::string* value) {
    if (i + 1 >= argc) {
      *error = std::string(flag) + " needs a value";
      return false;
    }
    *value = argv[++i];
    return true;
  };
  // The whole text must be a number: "5s" stops strtod at the "s" and fails. An empty string has
  // to be refused separately, since strtod then ends on the terminator at once. "inf" and "nan" do
  // pass, so range checks are the caller's job.
  auto number = [&](const std::string& s, double* out) {
    char* end = nullptr;
    *out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0';
  };
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    std::string v;
    // --help sets a flag like the others and does not end the parsing, so a bad argument after it
    // still gives an error instead of the help.
    if (a == "--headless") o->headless = true;
    else if (a == "--print-state") o->printState = true;
    else if (a == "--print-prefs") o->printPrefs = true;
    else if (a == "--fullscreen") o->fullscreen = true;
    else if (a == "--help" || a == "-h") o->help = true;
    else if (a == "--check-levels") o->checkLevels = true;
    else if (a == "--content-dir") {
      if (!need(i, a, &o->contentDir)) return false;
    } else if (a == "--data-dir") {
      if (!need(i, a, &o->dataDir)) return false;
    } else if (a == "--scene") {
      // An empty name counts as not given, and main() then starts in "Boot".
      if (!need(i, a, &o->scene)) return false;
    } else if (a == "--input") {
      if (!need(i, a, &o->inputFile)) return false;
    } else if (a == "--language") {
      if (!need(i, a, &o->language)) return false;
    } else if (a == "--screenshot") {
      if (!need(i, a, &o->screenshotFile)) return false;
    } else if (a == "--record") {
      if (!need(i, a, &o->recordFile)) return false;
    } else if (a == "--autoplay") {
      if (!need(i, a, &v)) return false;
      bool ok = false;
      o->autoplay = Format::ParseInt(v, &ok);
      if (!ok || o->autoplay < 1) {
        *error = "--autoplay expects a number of levels, got \"" + v + "\"";
        return false;
      }
      // The bot is started from RunHeadless(), which main() reaches through this flag; without it
      // the run would go on to open a window.
      o->headless = true;
    } else if (a == "--fps") {
      if (!need(i, a, &v)) return false;
      bool ok = false;
      o->fps = Format::ParseInt(v, &ok);
      if (!ok || o->fps < 1 || o->fps > 1000) {
        *error = "--fps expects frames a second from 1 to 1000, got \"" + v + "\"";
        return false;
      }
    } else if (a == "--frame-time") {
      if (!need(i, a, &v)) return false;
      double d = 0;
      // The bounds of the input format's time line: no window ever shows a frame of no time or
      // one of more than a second.
      if (!number(v, &d) || !(d > 0 && d <= 1)) {
        *error = "--frame-time expects seconds above 0 and at most 1, got \"" + v + "\"";
        return false;
      }
      // Always above 0 here, which is how main() recognises that the option was given and refuses
      // it outside the browser page. The scene scale below works the same way.
      o->frameTime = d;
    } else if (a == "--scene-scale") {
      if (!need(i, a, &v)) return false;
      double d = 0;
      // Written as a negated range so that "nan" is refused: both comparisons are false for it,
      // whereas testing d < 0.5 || d > 1 would let it through.
      if (!number(v, &d) || !(d >= 0.5 && d <= 1)) {
        *error = "--scene-scale expects a fraction from 0.5 to 1, got \"" + v + "\"";
        return false;
      }
      o->sceneScale = d;
    } else if (a == "--hold-at") {
      if (!need(i, a, &v)) return false;
      char* end = nullptr;
      o->holdAt = std::strtoll(v.c_str(), &end, 10);
      // Frame 0 is a valid place to hold, so the sign is checked twice: the first character
      // catches "-0", which parses to 0, and the value catches " -5", where a space hides the
      // minus sign.
      if (v.empty() || *end != '\0' || v[0] == '-' || o->holdAt < 0) {
        *error = "--hold-at expects a frame number, got \"" + v + "\"";
        return false;
      }
    } else if (a == "--seed") {
      if (!need(i, a, &v)) return false;
      char* end = nullptr;
      o->seed = std::strtoull(v.c_str(), &end, 10);
      // Text without digits leaves end at its start, so "abc" fails on the "a"; an empty value
      // would pass that test and has its own.
      if (v.empty() || *end != '\0') {
        *error = "--seed expects a whole number, got \"" + v + "\"";
        return false;
      }
      o->seedGiven = true;
    } else if (a == "--seconds" || a == "--after") {
      if (!need(i, a, &v)) return false;
      double d = 0;
      if (!number(v, &d) || d < 0) {
        *error = std::string(a) + " expects a number of seconds, got \"" + v + "\"";
        return false;
      }
      if (a == "--seconds") {
        o->seconds = d;
        // Kept apart from the number because 0 is a legal length. Without this flag a headless run
        // lasts as long as its input script, or the demo's length when there is none.
        o->secondsGiven = true;
      } else {
        o->screenshotAfter = d;
      }
    } else if (a == "--set-int" || a == "--set-float") {
      if (!need(i, a, &v)) return false;
      // The first "=" splits the pair, so a key cannot contain one: "--set-float a=b=3" gives key
      // "a" and value "b=3", which is refused as a number. An "=" in first place would mean an
      // empty key.
      size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) {
        *error = std::string(a) + " expects KEY=VALUE, got \"" + v + "\"";
        return false;
      }
      std::string key = v.substr(0, eq), val = v.substr(eq + 1);
      if (a == "--set-int") {
        bool ok = false;
        int n = Format::ParseInt(val, &ok);
        if (!ok) {
          *error = "--set-int expects an integer value, got \"" + val + "\"";
          return false;
        }
        // Pairs are stored in command-line order, but main() applies the integers before the
        // floats, so a key given to both options is written as a float last.
        o->setInts.push_back({key, n});
      } else {
        double d = 0;
        // A float of the store is a finite one: 1e300 or "inf" would be infinity for good.
        if (!number(val, &d) || !std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) {
          *error = "--set-float expects a number that fits a float, got \"" + val + "\"";
          return false;
        }
        // The range check above must come first, as converting a double beyond float's range is
        // undefined behaviour.
        o->setFloats.push_back({key, static_cast<float>(d)});
      }
    } else {
      *error = "unknown option \"" + std::string(a) + "\"";
      return false;
    }
  }
  // Reached when each argument was well formed by itself, or when there were none, which leaves *o
  // as the caller set it up.
  return true;
}

}  // namespace rc::app
