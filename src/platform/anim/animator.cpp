/*
 * Plays a controller's states on one object. On each positive time step, every layer advances its
 * clock, queues the clip events it passed and takes at most one transition; then the layers are
 * sampled and mixed into one value per channel, written to the scene, and finally the queued
 * events call their methods. The controller is shared and immutable, so playback clocks, parameter
 * values and resolved targets live in the per-animator runtime. Serial numbers in that runtime let
 * an event restart, replace or disable its own animator without stale events following. The
 * controller loads on first need, so the setters ask for it before they touch a parameter or
 * layer.
 */
#include <algorithm>
#include <cmath>

#include "platform/anim.h"
#include "platform/anim/anim_controller.h"
#include "platform/anim/anim_module.h"
#include "platform/content.h"
#include "platform/engine.h"

namespace rc {

namespace {

// Brings an angle into -180 up to but not including 180, so differences take the short way round:
// 190 gives 370, then 10, then -170. For -190, fmod leaves -10, which is lifted to 350 and becomes
// 170.
float Wrap180(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0) a += 360.0f;
  return a - 180.0f;
}

// True when `cls` is `wanted` or derives from it at any depth. Bases are stored by name, so each
// is looked up in the registry; a name that finds nothing arrives as null and counts as no match.
bool IsA(const ClassInfo* cls, const ClassInfo* wanted) {
  if (!cls) return false;
  if (cls == wanted || cls->name == wanted->name) return true;
  for (auto& b : cls->bases)
    if (IsA(ComponentRegistry::Get().Find(b), wanted)) return true;
  return false;
}

// Builds "Root/Child/Leaf" by walking up the parents, for use in error messages.
std::string PathOf(const GameObject& o) {
  std::string p = o.Name();
  for (const GameObject* q = o.Parent(); q; q = q->Parent()) p = q->Name() + "/" + p;
  return p;
}

}  // namespace

// The mutable half of an Animator. `params`, `layers` and `targets` run parallel to the lists of
// the same kind in `ctrl`, so an index into one is valid in the other; Install keeps them in step.
struct AnimatorRuntime {
  struct Layer {
    int state = 0;
    float time = 0;     // seconds into the state, speed applied
    bool fresh = true;  // entered since the last step: events at the start time still fire
    int from = -1;      // state blended out of, or -1
    float fromTime = 0;
    float fadeElapsed = 0, fadeDuration = 0;
    float weight = 1;
    uint64_t serial = 0;  // bumped by Play and restarts, so stale events are dropped
  };
  // Where a channel writes on this particular object, looked up once. The raw pointers may be used
  // only while the matching refs are still alive, which Resolve checks on every call.
  struct Target {
    bool resolved = false;
    GameObject* obj = nullptr;
    Ref<GameObject> objRef;
    Ref<Component> comp;
    void* addr = nullptr;
  };
  // A queued clip event. The pointer leads into the controller's clip, so that controller must
  // stay alive until Fire is done; Step holds a reference for this.
  struct PendingEvent {
    const AnimEvent* event;
    int layer;
    uint64_t serial;
  };

  std::shared_ptr<const AnimController> ctrl;
  // The module this animator is listed in: leaving must reach the same one even when another
  // engine has become current meanwhile.
  AnimModule* module = nullptr;
  std::string triedName;      // the `controller` text last loaded from
  bool explicitCtrl = false;  // set from code: `controller` no longer applies
  bool wasDisabled = false;
  uint64_t stops = 0;  // times switched off: an event that stops the animator ends the batch
  bool playedWhileOff = false;
  // Goes up with every Install, so Fire can tell that the controller was exchanged during an
  // event.
  uint64_t ctrlSerial = 0;
  // Every parameter type is stored as a float: bools and triggers as 0 or 1, ints as whole
  // numbers.
  std::vector<float> params;
  std::vector<Layer> layers;
  std::vector<Target> targets;
  // Scratch values, one per channel: `a` for the current state, `b` for the state being faded out,
  // `fin` for the layers mixed so far. They are not cleared between steps; the masks below say
  // which elements hold a value.
  std::vector<Vec4> a, b, fin;
  std::vector<uint8_t> maskA, maskB, maskFin;
  std::vector<PendingEvent> events;

  static Engine* Eng() { return Engine::HasCurrent() ? &Engine::Current() : nullptr; }

  static void Report(const std::string& msg) {
    if (Engine* e = Eng()) {
      if (auto* m = e->Module<AnimModule>()) m->ReportOnce(*e, msg);
      else e->ReportError(msg);
    }
  }

  // Returns every layer to its default state and drops raised triggers. Floats, ints and bools
  // keep their values, as do layer weights, so a panel that is shown again still knows what was
  // set on it.
  void Restart() {
    if (!ctrl) return;
    for (size_t i = 0; i < layers.size(); ++i) {
      Layer& l = layers[i];
      l.state = ctrl->layers[i].defaultState;
      l.time = 0;
      l.fresh = true;
      l.from = -1;
      ++l.serial;
    }
    for (size_t i = 0; i < params.size(); ++i)
      if (ctrl->params[i].type == AnimParamType::Trigger) params[i] = 0;
  }

  // Switches to another controller, or to none, and discards everything sized or resolved for the
  // old one, including parameter values set so far. The scratch vectors get their full size here
  // because Pose indexes them by channel without checks.
  void Install(std::shared_ptr<const AnimController> c) {
    ctrl = std::move(c);
    ++ctrlSerial;
    params.clear();
    layers.clear();
    targets.clear();
    if (!ctrl) return;
    for (auto& p : ctrl->params) params.push_back(p.defaultValue);
    layers.resize(ctrl->layers.size());
    for (size_t i = 0; i < layers.size(); ++i) layers[i].weight = ctrl->layers[i].weight;
    size_t n = ctrl->channels.size();
    targets.assign(n, {});
    a.assign(n, Vec4(0));
    b.assign(n, Vec4(0));
    fin.assign(n, Vec4(0));
    maskA.assign(n, 0);
    maskB.assign(n, 0);
    maskFin.assign(n, 0);
    Restart();
  }

  // Finds the object, and for a field channel the component and address, that channel `ch` writes
  // to. Returns nullptr when the target was not found or has since been destroyed.
  Target* Resolve(Animator& self, int ch) {
    Target& t = targets[ch];
    if (!t.resolved) {
      // Marked before the search, so a failed lookup is not repeated on every step. A child or
      // component added later is therefore not picked up until a controller is installed again.
      t.resolved = true;
      const AnimChannelKey& k = ctrl->channels[ch];
      GameObject* o = k.path.empty() ? &self.Owner() : self.Owner().FindChild(k.path);
      if (!o) {
        Report(ctrl->file + ": clip curve path \"" + k.path + "\" names no child of " + PathOf(self.Owner()));
        return nullptr;
      }
      if (k.prop == AnimProp::Field) {
        // The first component of the class, or of a class derived from it, is the one animated
        // when the object has several.
        for (auto& c : o->Components())
          if (IsA(c->Class(), k.cls)) {
            t.comp = Ref<Component>(c);
            t.addr = k.field->address(*c);
            break;
          }
        if (!t.addr) {
          Report(ctrl->file + ": " + PathOf(*o) + " has no " + k.cls->name + " component to animate \"" +
                 k.field->name + "\"");
          return nullptr;
        }
      }
      t.obj = o;
      t.objRef = o->SelfRef();
    }
    if (!t.obj || !t.objRef) return nullptr;
    if (ctrl->channels[ch].prop == AnimProp::Field && !t.comp) return nullptr;
    return &t;
  }

  // Returns the target's present value in the same layout the curves use, with single values in x.
  // Pose needs it as the base under a partly weighted layer.
  Vec4 Read(const AnimChannelKey& k, const Target& t) const {
    switch (k.prop) {
      case AnimProp::LocalPosition: return Vec4(t.obj->LocalPosition(), 0);
      case AnimProp::LocalEuler: return Vec4(t.obj->LocalEulerAngles(), 0);
      case AnimProp::LocalScale: return Vec4(t.obj->LocalScale(), 0);
      case AnimProp::Active: return Vec4(t.obj->ActiveSelf() ? 1.0f : 0.0f, 0, 0, 0);
      case AnimProp::Field: {
        Vec4 v(0);
        if (k.isInt) v.x = static_cast<float>(*static_cast<int*>(t.addr));
        else
          for (int i = 0; i < k.width; ++i) v[i] = static_cast<float*>(t.addr)[i];
        return v;
      }
    }
    return Vec4(0);
  }

  // Unchanged values are not written back: a held pose must not bump the placement version
  // every frame, or everything that follows placements would think the object moved.
  void Write(const AnimChannelKey& k, const Target& t, Vec4 v, uint8_t mask) {
    // Replaces only the elements that are driven. With mask 2 only y is taken from the animation,
    // and x and z keep what the object has.
    auto merge3 = [&](Vec3 cur) {
      for (int i = 0; i < 3; ++i)
        if (mask & (1u << i)) cur[i] = v[i];
      return cur;
    };
    switch (k.prop) {
      case AnimProp::LocalPosition: {
        Vec3 cur = t.obj->LocalPosition(), next = merge3(cur);
        if (next != cur) t.obj->SetLocalPosition(next);
        break;
      }
      case AnimProp::LocalScale: {
        Vec3 cur = t.obj->LocalScale(), next = merge3(cur);
        if (next != cur) t.obj->SetLocalScale(next);
        break;
      }
      case AnimProp::LocalEuler: {
        // A full key set is applied as authored; reading angles back is only needed for one axis.
        Quat cur = t.obj->LocalRotation();
        // Converting a rotation back to angles may give a different but equal triple, so the
        // stored angles are read only when some axis must be kept.
        Quat next = FromEuler(mask == 7 ? Vec3(v) : merge3(t.obj->LocalEulerAngles()));
        if (next != cur) t.obj->SetLocalRotation(next);
        break;
      }
      case AnimProp::Active: {
        bool on = v.x >= 0.5f;
        if (t.obj->ActiveSelf() != on) t.obj->SetActive(on);
        break;
      }
      case AnimProp::Field: {
        // A field that changes (a panel's alpha, a label's anchors) may change what a cached
        // walk of the UI found, so it is counted like a structural change.
        bool changed = false;
        if (k.isInt) {
          int& field = *static_cast<int*>(t.addr);
          // Mixing can leave a fraction between two ints, so the value is rounded: 2.6 is stored
          // as 3.
          const int next = static_cast<int>(std::lround(v.x));
          changed = field != next;
          field = next;
        } else {
          for (int i = 0; i < k.width; ++i) {
            float& field = static_cast<float*>(t.addr)[i];
            if (!(mask & (1u << i)) || field == v[i]) continue;
            field = v[i];
            changed = true;
          }
        }
        if (changed) Engine::Current().NoteStructureChange();
        break;
      }
    }
  }

  // The three factors multiply, so a zero in any of them holds the state still and a negative
  // product runs it backwards.
  float SpeedOf(const Animator& self, const AnimStateDesc& s) const {
    float sp = self.speed * s.speed;
    if (s.speedParam >= 0) sp *= params[s.speedParam];
    return sp;
  }

  // Maps a state's running clock to a time inside its clip. For a 2 second clip, 5 becomes 1 when
  // it loops and 2 when it does not; a looping clip at -0.5 reads at 1.5.
  static float LocalTime(const AnimStateDesc& s, float time) {
    float len = s.Length();
    if (s.Loops()) {
      float t = std::fmod(time, len);
      return t < 0 ? t + len : t;
    }
    return std::clamp(time, 0.0f, len);
  }

  // Queues the events between `prev` and `cur`. The start is normally excluded because the
  // previous step already covered it; `inclusive` adds it on the first step in a state, so an
  // event at time 0 is not lost. Backward playback queues nothing.
  void CollectEvents(const AnimStateDesc& s, float prev, float cur, bool inclusive, int layer) {
    if (!s.clip || s.clip->events.empty() || cur < prev) return;
    float len = s.Length();
    for (auto& e : s.clip->events) {
      if (!s.Loops()) {
        if ((inclusive ? e.time >= prev : e.time > prev) && e.time <= cur)
          events.push_back({&e, layer, layers[layer].serial});
        continue;
      }
      // Every pass of the loop over the event's time, a few at most for a very long frame.
      double k = std::ceil((static_cast<double>(prev) - e.time) / len);
      if (k < 0) k = 0;
      int fired = 0;
      for (double at = e.time + k * len; at <= cur && fired < 8; at += len) {
        if (at < prev || (!inclusive && at == prev)) continue;
        events.push_back({&e, layer, layers[layer].serial});
        ++fired;
      }
    }
  }

  // All conditions must hold, and an empty list holds at once. This only tests: triggers are
  // cleared by the caller when the transition is really taken.
  bool Conditions(const AnimTransition& tr) const {
    for (auto& c : tr.conditions) {
      float v = params[c.param];
      switch (c.op) {
        case AnimCondition::Op::If:
          if (v < 0.5f) return false;
          break;
        case AnimCondition::Op::IfNot:
          if (v >= 0.5f) return false;
          break;
        case AnimCondition::Op::Greater:
          if (!(v > c.threshold)) return false;
          break;
        case AnimCondition::Op::Less:
          if (!(v < c.threshold)) return false;
          break;
        // Parameters are floats, so equality is decided on the rounded values.
        case AnimCondition::Op::Equals:
          if (std::lround(v) != std::lround(c.threshold)) return false;
          break;
        case AnimCondition::Op::NotEqual:
          if (std::lround(v) == std::lround(c.threshold)) return false;
          break;
      }
    }
    return true;
  }

  // Tells whether this step allows a transition by its exit time, with times given as fractions of
  // the clip.
  static bool ExitReached(const AnimTransition& tr, const AnimStateDesc& s, float prevN, float curN, bool inclusive) {
    if (!tr.hasExitTime) return true;
    // The clock of a non-looping state runs on past its end, so its exit stays open and a
    // condition may come true later. A looping state with an exit at 1 or beyond offers it only on
    // the step that reaches it.
    if (!s.Loops() || tr.exitTime >= 1) return curN >= tr.exitTime && (!s.Loops() || prevN < tr.exitTime || inclusive);
    // A looping state offers its exit once per pass of the loop.
    double k = std::ceil(static_cast<double>(prevN) - tr.exitTime);
    if (k < 0) k = 0;
    double at = tr.exitTime + k;
    if (!inclusive && at == prevN) at += 1;
    return at <= curN;
  }

  // Moves one layer forward by `dt`. Layers run in index order and share the parameters, so a
  // trigger consumed by a lower layer is already gone when a higher one tests it.
  void Advance(Animator& self, int li, float dt) {
    Layer& l = layers[li];
    const AnimLayerDesc& ld = ctrl->layers[li];
    const AnimStateDesc& s = ld.states[l.state];
    float prev = l.time;
    l.time += dt * SpeedOf(self, s);
    bool inclusive = l.fresh;
    l.fresh = false;
    // Events are gathered before transitions are considered, so a state left on this step still
    // delivers what it passed. Taking a transition does not change the serial, which keeps those
    // events valid.
    CollectEvents(s, prev, l.time, inclusive, li);
    if (l.from >= 0) {
      // The outgoing clip keeps playing during the fade but queues no events. The fade itself
      // counts plain `dt`, unaffected by the speed of either state.
      l.fromTime += dt * SpeedOf(self, ld.states[l.from]);
      l.fadeElapsed += dt;
      if (l.fadeElapsed >= l.fadeDuration) l.from = -1;
      // A blend runs to its end before the destination may leave again.
      return;
    }
    float len = s.Length();
    float prevN = prev / len, curN = l.time / len;
    auto consider = [&](int ti) {
      const AnimTransition& tr = ld.transitions[ti];
      if (tr.from < 0 && tr.to == l.state && !tr.canTransitionToSelf) return false;
      if (!Conditions(tr) || !ExitReached(tr, s, prevN, curN, inclusive)) return false;
      // Reached only once both the conditions and the exit time agree, so a trigger raised early
      // stays raised until the exit comes.
      for (auto& c : tr.conditions)
        if (ctrl->params[c.param].type == AnimParamType::Trigger) params[c.param] = 0;
      const AnimStateDesc& to = ld.states[tr.to];
      if (tr.duration > 0) {
        l.from = l.state;
        l.fromTime = l.time;
        l.fadeElapsed = 0;
        l.fadeDuration = tr.duration;
      }
      l.state = tr.to;
      // The new state starts exactly at its offset, for example 0.5 seconds into a 2 second clip
      // for 0.25; time left over from this step is not carried across.
      l.time = tr.offset * to.Length();
      l.fresh = true;
      return true;
    };
    // The first transition accepted ends the search, so the order of these two loops is the
    // priority.
    for (int ti : ld.anyTransitions)
      if (consider(ti)) return;
    for (int ti : s.transitions)
      if (consider(ti)) return;
  }

  // Writes a state's clip into `out` and marks the elements it drove. Bits are added to the mask,
  // so curves for separate axes of one channel combine; the caller clears the mask first.
  void Sample(const AnimStateDesc& s, float time, std::vector<Vec4>& out, std::vector<uint8_t>& mask) {
    if (!s.clip) return;
    float t = LocalTime(s, time);
    for (auto& c : s.clip->curves) {
      Vec4 v = c.Sample(t);
      Vec4& o = out[c.channel];
      for (int i = 0; i < 4; ++i)
        if (c.mask & (1u << i)) o[i] = v[i];
      mask[c.channel] |= c.mask;
    }
  }

  // Mixes each layer's fade, stacks the layers from the bottom up and writes the result once per
  // channel. Scene objects therefore never see the value of a layer that a higher one then
  // changes.
  void Pose(Animator& self) {
    const size_t n = ctrl->channels.size();
    std::fill(maskFin.begin(), maskFin.end(), 0);
    for (size_t li = 0; li < layers.size(); ++li) {
      Layer& l = layers[li];
      float lw = li == 0 ? 1.0f : l.weight;
      if (lw <= 0) continue;
      const AnimLayerDesc& ld = ctrl->layers[li];
      std::fill(maskA.begin(), maskA.end(), 0);
      Sample(ld.states[l.state], l.time, a, maskA);
      if (l.from >= 0) {
        std::fill(maskB.begin(), maskB.end(), 0);
        Sample(ld.states[l.from], l.fromTime, b, maskB);
        // The share of the new state, from 0 at the start of the fade to 1 at its end.
        float w = l.fadeDuration > 0 ? std::clamp(l.fadeElapsed / l.fadeDuration, 0.0f, 1.0f) : 1.0f;
        for (size_t ch = 0; ch < n; ++ch) {
          if (!maskB[ch]) continue;
          bool angles = ctrl->channels[ch].prop == AnimProp::LocalEuler;
          bool stepped = ctrl->channels[ch].prop == AnimProp::Active;
          for (int i = 0; i < 4; ++i) {
            uint8_t bit = static_cast<uint8_t>(1u << i);
            if (!(maskB[ch] & bit)) continue;
            if (!(maskA[ch] & bit)) {
              a[ch][i] = b[ch][i];  // only the old state drives it: hold it there
            } else if (!stepped) {
              // Angles blend the short way. From 350 to 10, the difference of 340 wraps to -20, so
              // the blend starts at -10 and passes 0 halfway instead of turning back through 180.
              // Activation is not blended and follows the new state at once.
              float from = angles ? a[ch][i] + Wrap180(b[ch][i] - a[ch][i]) : b[ch][i];
              a[ch][i] = from + (a[ch][i] - from) * w;
            }
          }
          maskA[ch] |= maskB[ch];
        }
      }
      for (size_t ch = 0; ch < n; ++ch) {
        if (!maskA[ch]) continue;
        if (lw >= 1) {
          fin[ch] = a[ch];
          maskFin[ch] |= maskA[ch];
          continue;
        }
        const AnimChannelKey& k = ctrl->channels[ch];
        Vec4 base = fin[ch];
        // A partial layer needs something to mix with. Elements that no lower layer drove are
        // filled from the object's present value.
        if ((maskFin[ch] & maskA[ch]) != maskA[ch]) {
          Target* t = Resolve(self, static_cast<int>(ch));
          if (!t) continue;
          Vec4 cur = Read(k, *t);
          for (int i = 0; i < 4; ++i)
            if (!(maskFin[ch] & (1u << i))) base[i] = cur[i];
        }
        for (int i = 0; i < 4; ++i) {
          if (!(maskA[ch] & (1u << i))) continue;
          // Activation has no halfway value, so the layer decides it from weight 0.5 upwards and
          // otherwise leaves the base.
          if (k.prop == AnimProp::Active) {
            if (lw >= 0.5f) fin[ch][i] = a[ch][i];
            else fin[ch][i] = base[i];
            continue;
          }
          float from = k.prop == AnimProp::LocalEuler ? a[ch][i] + Wrap180(base[i] - a[ch][i]) : base[i];
          fin[ch][i] = from + (a[ch][i] - from) * lw;
        }
        maskFin[ch] |= maskA[ch];
      }
    }
    for (size_t ch = 0; ch < n; ++ch) {
      if (!maskFin[ch]) continue;
      Target* t = Resolve(self, static_cast<int>(ch));
      if (t) Write(ctrl->channels[ch], *t, fin[ch], maskFin[ch]);
    }
  }

  // Calls the queued events in order: by layer, and within a layer in the order the clip lists
  // them.
  void Fire(Animator& self) {
    // Taken after the pose, so a clip that hides its own object still makes the calls of the
    // moment it hides it.
    const uint64_t ctrlAt = ctrlSerial, stopsAt = stops;
    for (size_t i = 0; i < events.size(); ++i) {
      // An event may stop, replay or re-point this animator: what was queued then is stale.
      if (stops != stopsAt || ctrlSerial != ctrlAt) break;
      const PendingEvent& pe = events[i];
      // Play on one layer makes only that layer's queued events stale, so the others still go out.
      if (layers[pe.layer].serial != pe.serial) continue;
      const AnimEvent& e = *pe.event;
      GameObject* target = &self.Owner();
      if (!e.object.empty()) {
        // A child path wins over an object of the same name elsewhere in the scene.
        target = self.Owner().FindChild(e.object);
        if (!target && Eng()) target = Eng()->FindByName(e.object, true);
      }
      if (!target) {
        Report(ctrl->file + ": event \"" + e.method + "\" names object \"" + e.object + "\", which " +
               PathOf(self.Owner()) + " cannot find");
        continue;
      }
      MethodBinding call;
      call.object = target->SelfRef();
      call.component = e.component;
      call.method = e.method;
      call.argText = e.arg;
      call.hasArg = e.hasArg;
      if (!call.Invoke())
        Report(ctrl->file + ": event method \"" + e.method + "\" is on no component of " + PathOf(*target));
    }
    events.clear();
  }

  // Finds the index of a parameter for a setter, or -1 after reporting an unknown name or wrong
  // type. `anyNumber` lets floats and ints stand in for each other. A bool may be set on a
  // trigger, but raising a bool as a trigger is refused.
  int Param(const Animator& self, const std::string& name, AnimParamType want, bool anyNumber) {
    if (!ctrl) return -1;
    int i = ctrl->FindParam(name);
    if (i < 0) {
      Report(ctrl->file + ": controller has no parameter \"" + name + "\" (used on " + PathOf(self.Owner()) + ")");
      return -1;
    }
    AnimParamType t = ctrl->params[i].type;
    bool ok = t == want || (anyNumber && (t == AnimParamType::Float || t == AnimParamType::Int)) ||
              (want == AnimParamType::Bool && t == AnimParamType::Trigger);
    if (!ok) {
      // Indexed by AnimParamType, so the order must match that enum.
      static const char* kNames[] = {"a float", "an int", "a bool", "a trigger"};
      Report(ctrl->file + ": parameter \"" + name + "\" is " + kNames[static_cast<int>(t)] + ", but " +
             PathOf(self.Owner()) + " sets it as " + kNames[static_cast<int>(want)]);
      return -1;
    }
    return i;
  }
};

Animator::Animator() : rt_(std::make_unique<AnimatorRuntime>()) {}
// Defined here because destroying the unique_ptr needs the full AnimatorRuntime, which the header
// only declares.
Animator::~Animator() = default;

const AnimController* Animator::Controller() {
  if (!rt_->explicitCtrl && controller != rt_->triedName && Engine::HasCurrent()) {
    // Remembered before loading, so a bad controller is tried once and not on every step.
    // Assigning a different text to `controller` makes the next call load again.
    rt_->triedName = controller;
    if (controller.empty()) {
      rt_->Install(nullptr);
    } else {
      std::shared_ptr<const AnimController> c;
      if (controller.front() == '{') {
        std::string label = "inline controller of " + PathOf(Owner());
        try {
          c = Anim::ParseController(controller, label);
        } catch (const ContentError& e) {
          AnimatorRuntime::Report(e.what());
        }
      } else {
        c = Anim::LoadController(controller);
      }
      // After a failed load this installs null, so the animator stops playing instead of going on
      // with the previous controller.
      rt_->Install(std::move(c));
    }
  }
  return rt_->ctrl.get();
}

// From here on the `controller` text is ignored, even when `c` is null.
void Animator::SetController(std::shared_ptr<const AnimController> c) {
  rt_->explicitCtrl = true;
  rt_->Install(std::move(c));
}

void Animator::OnCreate() { Controller(); }

void Animator::OnEnable() {
  if (!rt_->module && Engine::HasCurrent()) rt_->module = Engine::Current().Module<AnimModule>();
  if (rt_->module) rt_->module->Add(this);
  // The first enable does not restart, since Install already set the default states and a Play
  // made before it must survive.
  if (rt_->wasDisabled && !keepStateOnDisable && !rt_->playedWhileOff) rt_->Restart();
  rt_->playedWhileOff = false;
}

void Animator::OnDisable() {
  rt_->wasDisabled = true;
  ++rt_->stops;
  if (rt_->module) rt_->module->Remove(this);
}

void Animator::OnRemove() {
  if (rt_->module) rt_->module->Remove(this);
}

void Animator::Step(float dt) {
  // A step of zero does nothing at all, so a state chosen with Play while the game is paused is
  // not shown until time moves again.
  if (!Controller() || !IsActiveAndEnabled() || dt <= 0) return;
  // Hold the controller: an event may replace it while its clips' events are being called.
  std::shared_ptr<const AnimController> keep = rt_->ctrl;
  rt_->events.clear();
  for (size_t li = 0; li < rt_->layers.size(); ++li) rt_->Advance(*this, static_cast<int>(li), dt);
  rt_->Pose(*this);
  rt_->Fire(*this);
}

// Cuts straight to the state, cancelling a running fade; playing the current state again restarts
// it. Parameters and raised triggers stay as they are. An unknown layer or state is reported and
// changes nothing.
void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
  if (!Controller()) return;
  if (layer < 0 || layer >= static_cast<int>(rt_->layers.size())) {
    AnimatorRuntime::Report(rt_->ctrl->file + ": no layer " + std::to_string(layer) + " to play \"" + stateName +
                            "\" on (" + PathOf(Owner()) + ")");
    return;
  }
  const AnimLayerDesc& ld = rt_->ctrl->layers[layer];
  int s = ld.FindState(stateName);
  if (s < 0) {
    AnimatorRuntime::Report(rt_->ctrl->file + ": layer \"" + ld.name + "\" has no state \"" + stateName +
                            "\" (played on " + PathOf(Owner()) + ")");
    return;
  }
  auto& l = rt_->layers[layer];
  l.state = s;
  l.time = normalizedTime * ld.states[s].Length();
  l.fresh = true;
  l.from = -1;
  ++l.serial;
  if (!IsActiveAndEnabled()) rt_->playedWhileOff = true;
}

std::string Animator::CurrentStateName(int layer) const {
  if (!rt_->ctrl || layer < 0 || layer >= static_cast<int>(rt_->layers.size())) return "";
  return rt_->ctrl->layers[layer].states[rt_->layers[layer].state].name;
}

bool Animator::IsInState(const std::string& stateName, int layer) const {
  // The controller check matters for an empty name, which would otherwise equal the "" returned
  // when nothing is loaded.
  return rt_->ctrl && CurrentStateName(layer) == stateName;
}

float Animator::NormalizedTime(int layer) const {
  if (!rt_->ctrl || layer < 0 || layer >= static_cast<int>(rt_->layers.size())) return 0;
  auto& l = rt_->layers[layer];
  // The clock is not wrapped, so a looping state halfway through its third pass gives 2.5.
  return l.time / rt_->ctrl->layers[layer].states[l.state].Length();
}

bool Animator::IsInTransition(int layer) const {
  if (!rt_->ctrl || layer < 0 || layer >= static_cast<int>(rt_->layers.size())) return false;
  return rt_->layers[layer].from >= 0;
}

int Animator::LayerCount() const { return static_cast<int>(rt_->layers.size()); }

void Animator::SetLayerWeight(int layer, float weight) {
  // Loads first, because without layers the weight would be dropped. Installing another controller
  // later resets the weights to the authored ones.
  Controller();
  if (layer > 0 && layer < static_cast<int>(rt_->layers.size())) rt_->layers[layer].weight = Clamp01(weight);
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(rt_->layers.size())) return 0;
  return layer == 0 ? 1.0f : rt_->layers[layer].weight;
}

void Animator::SetBool(const std::string& name, bool value) {
  Controller();
  int i = rt_->Param(*this, name, AnimParamType::Bool, false);
  if (i >= 0) rt_->params[i] = value ? 1.0f : 0.0f;
}

// The getters neither load the controller nor report: before loading, or for an unknown name, they
// return false or 0.
bool Animator::GetBool(const std::string& name) const {
  if (!rt_->ctrl) return false;
  int i = rt_->ctrl->FindParam(name);
  return i >= 0 && rt_->params[i] >= 0.5f;
}

void Animator::SetFloat(const std::string& name, float value) {
  Controller();
  int i = rt_->Param(*this, name, AnimParamType::Float, true);
  if (i < 0) return;
  // An int parameter must stay whole, so 2.6 is stored as 3.
  rt_->params[i] = rt_->ctrl->params[i].type == AnimParamType::Int ? std::round(value) : value;
}

float Animator::GetFloat(const std::string& name) const {
  if (!rt_->ctrl) return 0;
  int i = rt_->ctrl->FindParam(name);
  return i >= 0 ? rt_->params[i] : 0.0f;
}

void Animator::SetInteger(const std::string& name, int value) {
  Controller();
  int i = rt_->Param(*this, name, AnimParamType::Int, true);
  if (i >= 0) rt_->params[i] = static_cast<float>(value);
}

int Animator::GetInteger(const std::string& name) const { return static_cast<int>(std::lround(GetFloat(name))); }

void Animator::SetTrigger(const std::string& name) {
  Controller();
  int i = rt_->Param(*this, name, AnimParamType::Trigger, false);
  if (i >= 0) rt_->params[i] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
  Controller();
  int i = rt_->Param(*this, name, AnimParamType::Trigger, false);
  if (i >= 0) rt_->params[i] = 0;
}

bool Animator::GetTrigger(const std::string& name) const { return GetBool(name); }

bool Animator::HasParameter(const std::string& name) const { return rt_->ctrl && rt_->ctrl->FindParam(name) >= 0; }

void Animator::Describe(ClassBuilder<Animator>& c) {
  c.Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed)
      .Field("keepStateOnDisable", &Animator::keepStateOnDisable);
  // Bound as "Play" through PlayState, because a clip event carries a single argument and Play
  // takes three.
  c.Method("Play", &Animator::PlayState)
      .Method("SetTrigger", &Animator::SetTrigger)
      .Method("ResetTrigger", &Animator::ResetTrigger);
}

RC_COMPONENT(Animator)

}  // namespace rc
