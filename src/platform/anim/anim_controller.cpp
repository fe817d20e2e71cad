/*
 * Turns a controller's JSON text into an AnimController and evaluates its curves at a given time.
 * Parsing goes through the parameters first, then the clips, then the layers, because states look
 * up clips and parameters by name and transitions look up states and parameters. Names become
 * indices or shared clip pointers on the way, and curves of different clips that drive the same
 * target share one entry in the controller's channel table. Content the checks reject throws a
 * ContentError with the file and JSON path, so a caller never receives a half-built controller.
 */
#include "platform/anim/anim_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/content.h"
#include "platform/registry.h"

namespace rc {

using json = nlohmann::json;

namespace {

// Words for the "found ..." half of an error message. A string is quoted in full, since a misspelt
// value is the likeliest mistake; other values are named by their kind alone.
std::string Describe(const json& j) {
  if (j.is_null()) return "null";
  if (j.is_boolean()) return "a boolean";
  if (j.is_number()) return "a number";
  if (j.is_string()) return "the string \"" + j.get<std::string>() + "\"";
  if (j.is_array()) return "an array";
  return "an object";
}

// Fills `out` as it walks the document. It holds references to the library and the controller, so
// it must not outlive either; Parse keeps it on the stack for one call.
struct Parser {
  std::string file;
  const anim_detail::ClipLibrary& library;
  AnimController& out;

  // `path` is the place in the document, such as "/layers/0/states/Idle/clip". Being noreturn, it
  // lets the checks below carry on without an else branch or a dummy return value.
  [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
    throw ContentError(file, path, what);
  }

  float Number(const json& v, const std::string& path) const {
    if (!v.is_number()) Fail(path, "expected a number, found " + Describe(v));
    const double d = v.get<double>();
    // The range is tested on the double, before the narrowing: 1e39 is a valid double but lies
    // beyond the largest float, about 3.4e38, and is refused here.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
      Fail(path, "expected a number that fits a float, found " + v.dump());
    return static_cast<float>(d);
  }

  std::string String(const json& v, const std::string& path) const {
    if (!v.is_string()) Fail(path, "expected a string, found " + Describe(v));
    return v.get<std::string>();
  }

  bool Bool(const json& v, const std::string& path) const {
    if (!v.is_boolean()) Fail(path, "expected true or false, found " + Describe(v));
    return v.get<bool>();
  }

  // Takes both spellings of a parameter: "Start": "bool", or an object with "type" and an optional
  // "default". Defaults of every type end up in one float, so a bool's true is stored as 1 and
  // false as 0.
  void Params(const json& j, const std::string& path) {
    if (!j.is_object()) Fail(path, "expected an object of parameter names and types");
    for (auto& [name, v] : j.items()) {
      std::string p = path + "/" + name;
      AnimParamDesc d;
      d.name = name;
      std::string type;
      if (v.is_string()) {
        type = v.get<std::string>();
      } else if (v.is_object()) {
        for (auto& [k, x] : v.items())
          if (k != "type" && k != "default") Fail(p + "/" + k, "unknown parameter property \"" + k + "\"");
        if (!v.contains("type")) Fail(p + "/type", "expected the parameter's type");
        type = String(v["type"], p + "/type");
      } else {
        Fail(p, "expected a type name (\"bool\", \"float\", \"int\", \"trigger\") or {\"type\", \"default\"}");
      }
      if (type == "bool") d.type = AnimParamType::Bool;
      else if (type == "float") d.type = AnimParamType::Float;
      else if (type == "int") d.type = AnimParamType::Int;
      else if (type == "trigger") d.type = AnimParamType::Trigger;
      else Fail(p, "unknown parameter type \"" + type + "\" (expected bool, float, int or trigger)");
      if (v.is_object() && v.contains("default")) {
        const json& dv = v["default"];
        std::string dp = p + "/default";
        if (d.type == AnimParamType::Bool || d.type == AnimParamType::Trigger)
          d.defaultValue = Bool(dv, dp) ? 1.0f : 0.0f;
        else if (d.type == AnimParamType::Int) {
          // Tested before Number, which would also let a fraction such as 1.5 through as the
          // default of an int.
          if (!dv.is_number_integer()) Fail(dp, "expected an integer, found " + Describe(dv));
          d.defaultValue = Number(dv, dp);
        } else d.defaultValue = Number(dv, dp);
      }
      out.params.push_back(d);
    }
  }

  // Index of the channel equal to `key`, appended if there is none yet. Entries are never removed
  // or reordered here, so the indices already stored in curves stay valid while later clips and
  // borrowed clips add more.
  int Channel(const AnimChannelKey& key) {
    for (size_t i = 0; i < out.channels.size(); ++i)
      if (out.channels[i] == key) return static_cast<int>(i);
    out.channels.push_back(key);
    return static_cast<int>(out.channels.size()) - 1;
  }

  // Position letters and colour letters name the same four slots, so ".w" and ".a" are both
  // element 3. The -1 for anything else is turned into an error by the caller.
  static int Axis(const std::string& s) {
    if (s == "x" || s == "r") return 0;
    if (s == "y" || s == "g") return 1;
    if (s == "z" || s == "b") return 2;
    if (s == "w" || s == "a") return 3;
    return -1;
  }

  // "localPosition.y", "CanvasGroup.alpha", "Image.color.a" -> channel key and element.
  AnimChannelKey Property(const std::string& prop, const std::string& path, int* element) {
    // `path` is the JSON path for error messages, not the animated object's path, which Curve
    // fills in afterwards. `element` stays -1 when the property is animated as a whole.
    // "Image.color.a" splits into the head "Image" and the rest "color.a", then into the field
    // "color" and the element "a", giving width 4 and element 3.
    AnimChannelKey k;
    *element = -1;
    auto dot = prop.find('.');
    std::string head = prop.substr(0, dot);
    std::string rest = dot == std::string::npos ? "" : prop.substr(dot + 1);
    // An empty suffix leaves `element` at -1. The width bounds the letter: "localPosition.w" is
    // axis 3 of a property with 3 elements and fails.
    auto axis = [&](const std::string& s, int width) {
      if (s.empty()) return;
      int a = Axis(s);
      if (a < 0 || a >= width) Fail(path, "\"" + s + "\" is not an element of \"" + prop + "\"");
      *element = a;
    };
    if (head == "localPosition" || head == "localEulerAngles" || head == "localScale") {
      k.prop = head == "localPosition" ? AnimProp::LocalPosition
               : head == "localScale"  ? AnimProp::LocalScale
                                       : AnimProp::LocalEuler;
      k.width = 3;
      axis(rest, 3);
      return k;
    }
    if (head == "active") {
      if (!rest.empty()) Fail(path, "\"active\" has no elements");
      k.prop = AnimProp::Active;
      k.width = 1;
      return k;
    }
    // The built-in names are used up by now, so what is left must be a component class followed by
    // a field; a bare word cannot be that.
    if (rest.empty())
      Fail(path, "unknown property \"" + prop +
                     "\" (expected localPosition, localEulerAngles, localScale, active or Class.field)");
    const ClassInfo* cls = ComponentRegistry::Get().Find(head);
    if (!cls) Fail(path, "unknown component class \"" + head + "\"");
    auto dot2 = rest.find('.');
    std::string fieldName = rest.substr(0, dot2);
    std::string elem = dot2 == std::string::npos ? "" : rest.substr(dot2 + 1);
    const FieldInfo* f = cls->FindField(fieldName);
    if (!f) Fail(path, "component " + head + " has no field \"" + fieldName + "\"");
    if (f->isList) Fail(path, "field \"" + prop + "\" is a list; only single values animate");
    // The key keeps pointers to the registry's class and field descriptions rather than their
    // names, so the text is looked up just once, at parse time.
    k.prop = AnimProp::Field;
    k.cls = cls;
    k.field = f;
    switch (f->kind) {
      case FieldKind::Float: k.width = 1; break;
      case FieldKind::Int:
        k.width = 1;
        k.isInt = true;
        break;
      case FieldKind::Vec2: k.width = 2; break;
      case FieldKind::Vec3: k.width = 3; break;
      case FieldKind::Color: k.width = 4; break;
      default:
        Fail(path,
             "field \"" + prop + "\" is " + FieldKindName(f->kind) + "; only numbers, colours and vectors animate");
    }
    // Must come before the axis call: ".x" is element 0, which would pass the width test of a
    // single-number field.
    if (k.width == 1 && !elem.empty()) Fail(path, "\"" + fieldName + "\" has no elements");
    axis(elem, k.width);
    return k;
  }

  // Packs a key's value into a Vec4 whatever its width, leaving the unused elements 0. A switch
  // takes true or false and becomes 1 or 0, a width of 1 takes a bare number, and wider values
  // need an array of exactly `width` numbers.
  Vec4 KeyValue(const json& v, int width, bool isActive, const std::string& path) const {
    Vec4 r(0);
    if (isActive) {
      r.x = Bool(v, path) ? 1.0f : 0.0f;
      return r;
    }
    if (width == 1) {
      r.x = Number(v, path);
      return r;
    }
    if (!v.is_array() || static_cast<int>(v.size()) != width)
      Fail(path, "expected an array of " + std::to_string(width) + " numbers, found " + Describe(v));
    for (int i = 0; i < width; ++i) r[i] = Number(v[i], path + "/" + std::to_string(i));
    return r;
  }

  // Reads one curve in the order its parts depend on each other: the property decides the channel,
  // the mask and the width, and the width decides what each key's value must look like.
  AnimCurve Curve(const json& j, const std::string& path) {
    if (!j.is_object()) Fail(path, "expected a curve object");
    for (auto& [k, v] : j.items())
      if (k != "path" && k != "property" && k != "keys" && k != "interp" && k != "comment")
        Fail(path + "/" + k, "unknown curve property \"" + k + "\"");
    AnimChannelKey key;
    if (j.contains("path")) key.path = String(j["path"], path + "/path");
    if (!j.contains("property")) Fail(path + "/property", "expected the animated property");
    int element = -1;
    AnimChannelKey pk = Property(String(j["property"], path + "/property"), path + "/property", &element);
    // Property knows nothing of the object path, so it is added here, before Channel compares the
    // key with the table and stores a copy of it.
    pk.path = key.path;
    AnimCurve c;
    c.channel = Channel(pk);
    // One bit per element the curve drives. "localPosition.y" has element 1 and gives 1 << 1 = 2;
    // the whole "localPosition" has width 3 and gives (1 << 3) - 1 = 7.
    c.mask = element >= 0 ? static_cast<uint8_t>(1u << element) : static_cast<uint8_t>((1u << pk.width) - 1);
    if (j.contains("interp")) {
      std::string i = String(j["interp"], path + "/interp");
      if (i == "linear") c.interp = AnimInterp::Linear;
      else if (i == "smooth") c.interp = AnimInterp::Smooth;
      else if (i == "step") c.interp = AnimInterp::Step;
      else Fail(path + "/interp", "unknown interpolation \"" + i + "\" (expected linear, smooth or step)");
    }
    // Switching something on or off has no in-between.
    if (pk.prop == AnimProp::Active) c.interp = AnimInterp::Step;
    // At least one key is required because Sample reads the first and last keys without checking,
    // and Clip takes the last key's time as a fallback length.
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
      Fail(path + "/keys", "expected a non-empty array of [time, value] keys");
    const json& keys = j["keys"];
    // A curve on a single element takes plain numbers as its values, however wide the whole
    // property is.
    int width = element >= 0 ? 1 : pk.width;
    for (size_t i = 0; i < keys.size(); ++i) {
      std::string kp = path + "/keys/" + std::to_string(i);
      if (!keys[i].is_array() || keys[i].size() != 2) Fail(kp, "expected [time, value]");
      float t = Number(keys[i][0], kp + "/0");
      if (t < 0) Fail(kp + "/0", "expected a time of 0 or more seconds");
      // Equal times are allowed and make a jump: with keys at 0.5 and 0.5 the curve runs up to the
      // first value and continues from the second.
      if (!c.times.empty() && t < c.times.back()) Fail(kp + "/0", "key times must not decrease");
      Vec4 v = KeyValue(keys[i][1], width, pk.prop == AnimProp::Active, kp + "/1");
      // Moves the number into the slot of its element: a value of 2 for "localPosition.y" becomes
      // (0, 2, 0, 0). The zeros are padding, which the curve's mask leaves out.
      if (element >= 0) {
        Vec4 spread(0);
        spread[element] = v.x;
        v = spread;
      }
      c.times.push_back(t);
      c.values.push_back(v);
    }
    return c;
  }

  // Works in two passes. The first reads everything but the contents of the events, which need the
  // clip's final length for "end" and for their range check; that length may be given or derived
  // from the curves.
  std::shared_ptr<AnimClip> Clip(const std::string& name, const json& j, const std::string& path) {
    if (!j.is_object()) Fail(path, "expected a clip object");
    auto clip = std::make_shared<AnimClip>();
    clip->name = name;
    bool hasLength = false;
    for (auto& [k, v] : j.items()) {
      std::string p = path + "/" + k;
      if (k == "length") {
        clip->length = Number(v, p);
        if (clip->length < 0) Fail(p, "expected a length of 0 or more seconds");
        hasLength = true;
      } else if (k == "loop") {
        clip->loop = Bool(v, p);
      } else if (k == "curves") {
        if (!v.is_array()) Fail(p, "expected an array of curves");
        for (size_t i = 0; i < v.size(); ++i) clip->curves.push_back(Curve(v[i], p + "/" + std::to_string(i)));
      } else if (k == "events") {
        if (!v.is_array()) Fail(p, "expected an array of events");
      } else if (k != "comment") {
        Fail(p, "unknown clip property \"" + k + "\"");
      }
    }
    // Without a stated length the clip lasts until its latest key: curves ending at 0.5 and 1.2
    // seconds give 1.2. A clip without curves gets 0.
    if (!hasLength) {
      float last = 0;
      for (auto& c : clip->curves) last = std::max(last, c.times.back());
      clip->length = last;
    }
    if (j.contains("events")) {
      const json& ev = j["events"];
      for (size_t i = 0; i < ev.size(); ++i) {
        std::string p = path + "/events/" + std::to_string(i);
        const json& e = ev[i];
        if (!e.is_object()) Fail(p, "expected an event object");
        AnimEvent a;
        for (auto& [k, v] : e.items()) {
          std::string kp = p + "/" + k;
          if (k == "time") {
            if (v.is_string() && v.get<std::string>() == "end") a.time = clip->length;
            else a.time = Number(v, kp);
            // The small tolerance lets a time that rounding pushed just past the end through, and
            // the clamp below then pulls it back: 1.000005 in a clip of 1 second is stored as 1.
            if (a.time < 0 || a.time > clip->length + 1e-5f)
              Fail(kp, "expected a time within the clip (0 to " + std::to_string(clip->length) + " s) or \"end\"");
            a.time = std::min(a.time, clip->length);
          } else if (k == "method") {
            a.method = String(v, kp);
          } else if (k == "component") {
            a.component = String(v, kp);
            if (!ComponentRegistry::Get().Find(a.component))
              Fail(kp, "unknown component class \"" + a.component + "\"");
          } else if (k == "object") {
            a.object = String(v, kp);
          } else if (k == "arg") {
            // Set even for an empty string, so that "arg": "" stays distinct from an event without
            // an argument. The argument itself is kept as text: 3 becomes "3" and true becomes
            // "true".
            a.hasArg = true;
            if (v.is_string()) a.arg = v.get<std::string>();
            else if (v.is_boolean()) a.arg = v.get<bool>() ? "true" : "false";
            else if (v.is_number_integer()) a.arg = std::to_string(v.get<long long>());
            else if (v.is_number()) a.arg = json(v).dump();
            else Fail(kp, "expected a string, number or boolean argument");
          } else if (k != "comment") {
            Fail(kp, "unknown event property \"" + k + "\"");
          }
        }
        // Required properties are checked after the loop, once all the event's properties have
        // been seen.
        if (!e.contains("time")) Fail(p + "/time", "expected the event's time in seconds or \"end\"");
        if (a.method.empty()) Fail(p + "/method", "expected the name of the method to call");
        if (!a.component.empty()) {
          // The lookup cannot fail here, since the loop above already refused unknown classes.
          // Without a component name there is no class to check the method against, so a misspelt
          // method passes the parser.
          const ClassInfo* cls = ComponentRegistry::Get().Find(a.component);
          if (!cls->FindMethod(a.method))
            Fail(p + "/method", "component " + a.component + " has no method \"" + a.method + "\"");
        }
        clip->events.push_back(std::move(a));
      }
      // Orders the events by time; the sort is stable, so events at the same moment keep their
      // order in the file.
      std::stable_sort(clip->events.begin(), clip->events.end(),
                       [](const AnimEvent& x, const AnimEvent& y) { return x.time < y.time; });
    }
    return clip;
  }

  // A clip of another anim file, copied so that its curves use this controller's channels.
  std::shared_ptr<const AnimClip> Borrow(const std::string& ref, const std::string& path) {
    // A borrowed clip is stored under its full reference, so several states naming "Other/Clip"
    // share one copy. It cannot collide with this file's own clips, whose names may not hold a
    // slash.
    if (auto have = out.FindClip(ref)) return have;
    auto slash = ref.rfind('/');
    // Splits at the last slash, so a file name may itself hold slashes: "a/b/Clip" is the clip
    // "Clip" of "a/b".
    std::string fileName = ref.substr(0, slash), clipName = ref.substr(slash + 1);
    std::shared_ptr<const AnimController> other = library ? library(fileName) : nullptr;
    if (!other) Fail(path, "no anim file \"" + fileName + "\" to take clip \"" + clipName + "\" from");
    auto src = other->FindClip(clipName);
    if (!src) Fail(path, "anim file \"" + fileName + "\" has no clip \"" + clipName + "\"");
    // The source clip belongs to another controller and is const, so the channel numbers are
    // rewritten in a copy. The copy's own name stays the short one, without the file.
    auto copy = std::make_shared<AnimClip>(*src);
    // A channel index only has meaning within its own controller: channel 0 over there may be
    // channel 5 here. Each one is translated by looking up its key in the other table and finding
    // or adding that key in ours.
    for (auto& c : copy->curves) c.channel = Channel(other->channels[c.channel]);
    out.clips.push_back({ref, copy});
    return copy;
  }

  // Builds each layer completely, with its states, default and transitions, before moving it into
  // the controller. The clips and parameters must already be in `out`.
  void Layers(const json& j, const std::string& path) {
    if (!j.is_array()) Fail(path, "expected an array of layers");
    for (size_t li = 0; li < j.size(); ++li) {
      std::string lp = path + "/" + std::to_string(li);
      const json& l = j[li];
      if (!l.is_object()) Fail(lp, "expected a layer object");
      AnimLayerDesc layer;
      layer.name = "Layer" + std::to_string(li);
      for (auto& [k, v] : l.items())
        if (k != "name" && k != "weight" && k != "default" && k != "states" && k != "transitions" && k != "comment")
          Fail(lp + "/" + k, "unknown layer property \"" + k + "\"");
      if (l.contains("name")) layer.name = String(l["name"], lp + "/name");
      if (l.contains("weight")) layer.weight = std::clamp(Number(l["weight"], lp + "/weight"), 0.0f, 1.0f);
      // Overrides whatever the file says: the bottom layer has nothing beneath it to blend with.
      if (li == 0) layer.weight = 1;
      if (!l.contains("states") || !l["states"].is_object() || l["states"].empty())
        Fail(lp + "/states", "expected an object of named states");
      for (auto& [sname, s] : l["states"].items()) {
        std::string sp = lp + "/states/" + sname;
        if (!s.is_object()) Fail(sp, "expected a state object");
        AnimStateDesc st;
        st.name = sname;
        for (auto& [k, v] : s.items()) {
          std::string kp = sp + "/" + k;
          if (k == "clip") {
            std::string c = String(v, kp);
            // A slash marks a clip of another file; a plain name must be one of the clips already
            // read from this one.
            if (c.find('/') != std::string::npos) st.clip = Borrow(c, kp);
            else if (!(st.clip = out.FindClip(c))) Fail(kp, "no clip \"" + c + "\" in this file");
          } else if (k == "speed") {
            st.speed = Number(v, kp);
          } else if (k == "speedParameter") {
            std::string pn = String(v, kp);
            st.speedParam = out.FindParam(pn);
            if (st.speedParam < 0 || out.params[st.speedParam].type != AnimParamType::Float)
              Fail(kp, "expected the name of a float parameter, found \"" + pn + "\"");
          } else if (k != "comment") {
            Fail(kp, "unknown state property \"" + k + "\"");
          }
        }
        layer.states.push_back(std::move(st));
      }
      if (l.contains("default")) {
        std::string d = String(l["default"], lp + "/default");
        layer.defaultState = layer.FindState(d);
        if (layer.defaultState < 0) Fail(lp + "/default", "no state \"" + d + "\" in this layer");
      } else {
        // nlohmann keeps object keys sorted, so "first state" would be alphabetical: ask instead.
        if (layer.states.size() > 1) Fail(lp + "/default", "expected the name of the layer's default state");
      }
      // Comes after the states, because transitions refer to them by index and are also listed in
      // them, and before the layer is moved away.
      if (l.contains("transitions")) Transitions(layer, l["transitions"], lp + "/transitions");
      out.layers.push_back(std::move(layer));
    }
  }

  // Stores the layer's transitions in file order and files each one's index under the state it
  // leaves, or under the layer's "Any" list.
  void Transitions(AnimLayerDesc& layer, const json& j, const std::string& path) {
    if (!j.is_array()) Fail(path, "expected an array of transitions");
    for (size_t ti = 0; ti < j.size(); ++ti) {
      std::string tp = path + "/" + std::to_string(ti);
      const json& t = j[ti];
      if (!t.is_object()) Fail(tp, "expected a transition object");
      AnimTransition tr;
      for (auto& [k, v] : t.items()) {
        std::string kp = tp + "/" + k;
        if (k == "from") {
          std::string f = String(v, kp);
          // -1 stands for "Any", so a state that happens to be called "Any" cannot be named as a
          // source.
          if (f == "Any") tr.from = -1;
          else if ((tr.from = layer.FindState(f)) < 0) Fail(kp, "no state \"" + f + "\" in this layer");
        } else if (k == "to") {
          std::string s = String(v, kp);
          if ((tr.to = layer.FindState(s)) < 0) Fail(kp, "no state \"" + s + "\" in this layer");
        } else if (k == "exitTime") {
          tr.hasExitTime = true;
          tr.exitTime = Number(v, kp);
          if (tr.exitTime < 0) Fail(kp, "expected a normalised time of 0 or more");
        } else if (k == "duration") {
          tr.duration = Number(v, kp);
          if (tr.duration < 0) Fail(kp, "expected a duration of 0 or more seconds");
        } else if (k == "offset") {
          tr.offset = Number(v, kp);
        } else if (k == "canTransitionToSelf") {
          tr.canTransitionToSelf = Bool(v, kp);
        } else if (k == "conditions") {
          if (!v.is_array()) Fail(kp, "expected an array of conditions");
          for (size_t ci = 0; ci < v.size(); ++ci)
            tr.conditions.push_back(Condition(v[ci], kp + "/" + std::to_string(ci)));
        } else if (k != "comment") {
          Fail(kp, "unknown transition property \"" + k + "\"");
        }
      }
      if (!t.contains("from")) Fail(tp + "/from", "expected the state to leave (or \"Any\")");
      if (!t.contains("to")) Fail(tp + "/to", "expected the state to enter");
      // Neither a condition nor an exit time would fire every step.
      if (!tr.hasExitTime && tr.conditions.empty()) Fail(tp, "a transition needs conditions, an exit time, or both");
      // The lists hold indices, not pointers, so they survive the vector growing. With Idle to
      // Run, Any to Climb and Idle to Climb in the file, Idle lists 0 and 2 and the "Any" list
      // holds 1, which keeps file order as the priority within each list.
      int index = static_cast<int>(layer.transitions.size());
      layer.transitions.push_back(tr);
      if (tr.from < 0) layer.anyTransitions.push_back(index);
      else layer.states[tr.from].transitions.push_back(index);
    }
  }

  // Reads either a flag test ("if", "ifNot") or a comparison of a numeric parameter, and checks
  // that the parameter's type suits the test. The parameter is stored as an index into the
  // controller's list.
  AnimCondition Condition(const json& c, const std::string& path) {
    if (!c.is_object()) Fail(path, "expected a condition object");
    AnimCondition r;
    auto param = [&](const std::string& n, const std::string& p) {
      int i = out.FindParam(n);
      if (i < 0) Fail(p, "no parameter \"" + n + "\"");
      return i;
    };
    if (c.contains("if") || c.contains("ifNot")) {
      bool neg = c.contains("ifNot");
      std::string key = neg ? "ifNot" : "if";
      r.param = param(String(c[key], path + "/" + key), path + "/" + key);
      r.op = neg ? AnimCondition::Op::IfNot : AnimCondition::Op::If;
      AnimParamType t = out.params[r.param].type;
      if (t != AnimParamType::Bool && t != AnimParamType::Trigger)
        Fail(path + "/" + key, "\"" + key + "\" tests a bool or trigger parameter");
      if (neg && t == AnimParamType::Trigger) Fail(path + "/ifNot", "a trigger can only be tested with \"if\"");
      return r;
    }
    if (!c.contains("param"))
      Fail(path,
           "expected {\"if\": name}, {\"ifNot\": name} or {\"param\": name, "
           "\"greater\"|\"less\"|\"equals\"|\"notEqual\": value}");
    r.param = param(String(c["param"], path + "/param"), path + "/param");
    AnimParamType t = out.params[r.param].type;
    int ops = 0;
    for (auto& [k, v] : c.items()) {
      if (k == "param") continue;
      std::string kp = path + "/" + k;
      if (k == "greater") r.op = AnimCondition::Op::Greater;
      else if (k == "less") r.op = AnimCondition::Op::Less;
      else if (k == "equals") r.op = AnimCondition::Op::Equals;
      else if (k == "notEqual") r.op = AnimCondition::Op::NotEqual;
      else Fail(kp, "unknown condition \"" + k + "\"");
      r.threshold = Number(v, kp);
      ++ops;
      if (t == AnimParamType::Bool || t == AnimParamType::Trigger)
        Fail(kp, "a bool or trigger parameter is tested with \"if\" or \"ifNot\"");
      // Equality is kept to ints because a float that changes gradually seldom lands exactly on a
      // given value.
      if ((r.op == AnimCondition::Op::Equals || r.op == AnimCondition::Op::NotEqual) && t != AnimParamType::Int)
        Fail(kp, "\"" + k + "\" compares an int parameter");
    }
    // Rejects a "param" with nothing to compare, which counts 0, as well as "greater" and "less"
    // together, which count 2: a condition has room for one operator and one threshold.
    if (ops != 1) Fail(path, "expected exactly one comparison");
    return r;
  }
};

// Eases in and out over 0 to 1, with zero slope at both ends: 0.25 gives 0.15625, while 0, 0.5 and
// 1 stay as they are.
float Smooth(float t) { return t * t * (3 - 2 * t); }

}  // namespace

// Value of the curve at `t` seconds, held at the first key before it and at the last key after it.
// It needs at least one key and times that do not decrease, both of which the parser enforces.
// With keys 0 at 0 s and 10 at 2 s, t = 0.5 gives 2.5 linear, 1.5625 smooth and 0 step.
Vec4 AnimCurve::Sample(float t) const {
  if (t <= times.front()) return values.front();
  if (t >= times.back()) return values.back();
  // Finds the first key strictly later than `t`. The two returns above guarantee that one exists
  // and that it is not the first, so the key before it is valid too.
  auto it = std::upper_bound(times.begin(), times.end(), t);
  size_t i = static_cast<size_t>(it - times.begin());
  size_t a = i - 1;
  if (interp == AnimInterp::Step) return values[a];
  float span = times[i] - times[a];
  float u = span > 0 ? (t - times[a]) / span : 1.0f;
  if (interp == AnimInterp::Smooth) u = Smooth(u);
  return values[a] + (values[i] - values[a]) * u;
}

int AnimLayerDesc::FindState(const std::string& n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimController::FindParam(const std::string& n) const {
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i].name == n) return static_cast<int>(i);
  return -1;
}

// Finds this file's own clips by plain name and borrowed ones by their "File/Clip" reference;
// nullptr if there is none.
std::shared_ptr<const AnimClip> AnimController::FindClip(const std::string& n) const {
  for (auto& [clipName, c] : clips)
    if (clipName == n) return c;
  return nullptr;
}

namespace anim_detail {

// Parses one controller file. All three sections are optional, so a file may hold nothing but
// clips for others to borrow. `library` fetches the controllers that clips are borrowed from; if
// it is empty, a reference to another file fails as if that file did not exist.
std::shared_ptr<const AnimController> Parse(const std::string& jsonText, const std::string& file,
                                            const ClipLibrary& library) {
  const json doc = ParseContentJson(jsonText, file, /*allowComments=*/false);
  auto out = std::make_shared<AnimController>();
  out->file = file;
  Parser p{file, library, *out};
  if (!doc.is_object()) p.Fail("", "expected an object with \"parameters\", \"layers\" and \"clips\"");
  for (auto& [k, v] : doc.items())
    if (k != "parameters" && k != "layers" && k != "clips" && k != "comment" && k != "_comment")
      p.Fail("/" + k, "unknown controller property \"" + k + "\"");
  if (doc.contains("parameters")) p.Params(doc["parameters"], "/parameters");
  if (doc.contains("clips")) {
    if (!doc["clips"].is_object()) p.Fail("/clips", "expected an object of named clips");
    for (auto& [name, c] : doc["clips"].items()) {
      // The slash is reserved for references to other files; a clip named with one could never be
      // told apart from a borrowed clip.
      if (name.find('/') != std::string::npos) p.Fail("/clips/" + name, "a clip name cannot hold \"/\"");
      out->clips.push_back({name, p.Clip(name, c, "/clips/" + name)});
    }
  }
  if (doc.contains("layers")) p.Layers(doc["layers"], "/layers");
  return out;
}

}  // namespace anim_detail

}  // namespace rc
