#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rc::synth {

namespace {

constexpr float kRate = 44100.0f;
constexpr float kTwoPi = 6.28318530718f;

// Our own noise source, so that a clip never depends on the standard library's generators.
struct Noise {
  uint32_t s = 0x9E3779B9u;
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

// One-pole low-pass: cheap and soft, which keeps noise from hissing.
struct LowPass {
  float y = 0;
  float cutoff = -1;
  float a = 0;
  float Run(float x, float cutoffHz) {
    // Most filters hold one cutoff for the whole clip: the exponential is worked out once.
    if (cutoffHz != cutoff) {
      cutoff = cutoffHz;
      a = 1.0f - std::exp(-kTwoPi * cutoffHz / kRate);
    }
    y += a * (x - y);
    return y;
  }
};

// Clips are made while the game runs (the win fanfare alone takes over a million sines), so
// the oscillators read a table. Interpolated over 4096 steps it is off by under 1e-6, far
// below what the 16-bit output can hold.
constexpr int kSineSteps = 4096;
constexpr float kStepsPerRadian = kSineSteps / kTwoPi;
constexpr float kRadiansPerHzSample = kTwoPi / kRate;

struct SineTable {
  float at[kSineSteps + 1];
  SineTable() {
    for (int i = 0; i <= kSineSteps; ++i) at[i] = static_cast<float>(std::sin(i * (6.283185307179586 / kSineSteps)));
  }
};
const SineTable kSine;

// A sine whose frequency may change every sample without clicks.
struct Osc {
  float phase = 0;
  float Run(float hz) {
    phase += kRadiansPerHzSample * hz;
    if (phase > kTwoPi) phase -= kTwoPi;
    const float x = phase * kStepsPerRadian;
    if (!(x >= 0.0f && x < static_cast<float>(kSineSteps))) return std::sin(phase);
    const int i = static_cast<int>(x);
    const float f = x - static_cast<float>(i);
    return kSine.at[i] + f * (kSine.at[i + 1] - kSine.at[i]);
  }
};

float Attack(float t, float seconds) { return seconds <= 0 ? 1.0f : std::min(1.0f, t / seconds); }

// A soft bell-like note: sine with a quiet third harmonic, quick attack, exponential decay.
void Note(std::vector<float>& out, float start, float hz, float decay, float level) {
  size_t from = static_cast<size_t>(start * kRate);
  Osc o1, o3;
  // The decay as a factor per sample rather than an exponential per sample; kept in double
  // so that it does not drift over a long tail.
  const double fall = std::exp(-1.0 / (static_cast<double>(decay) * kRate));
  double decayed = 1.0;
  for (size_t i = from; i < out.size(); ++i, decayed *= fall) {
    float t = static_cast<float>(i - from) / kRate;
    float env = Attack(t, 0.004f) * static_cast<float>(decayed);
    if (env < 1e-4f && t > 0.01f) break;
    out[i] += level * env * (o1.Run(hz) + 0.12f * o3.Run(3 * hz));
  }
}

void Launch(std::vector<float>& out, float len, float pitch) {
  // A whoosh: noise whose brightness rises and falls, over a low tone sliding down.
  // Two filter poles keep the hiss out: it should sound like air, not static.
  Noise n;
  LowPass lp1, lp2;
  Osc tone;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float u = t / len;
    float cutoff = pitch * (300.0f + 1300.0f * std::sin(3.14159265f * std::min(u * 1.4f, 1.0f)));
    float env = Attack(t, 0.03f) * std::exp(-3.0f * u);
    float hz = pitch * (320.0f - 170.0f * u);
    out[i] = env * (2.5f * lp2.Run(lp1.Run(n.Next(), cutoff), cutoff) + 0.25f * tone.Run(hz));
  }
}

void Explosion(std::vector<float>& out, float len, float pitch) {
  // A deep thump that drops in pitch, under a rumble of darkening noise.
  Noise n;
  LowPass lp1, lp2;
  Osc thump;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float u = t / len;
    float hz = pitch * (40.0f + 70.0f * std::exp(-t / 0.08f));
    float body = thump.Run(hz) * std::exp(-t / (0.18f * len + 0.05f));
    float cutoff = pitch * (180.0f + 1800.0f * std::exp(-t / (0.12f * len + 0.02f)));
    float rumble = lp2.Run(lp1.Run(n.Next(), cutoff), cutoff) * 3.0f;
    float env = Attack(t, 0.005f) * std::exp(-4.0f * u);
    out[i] = std::tanh(1.5f * env * (0.8f * body + rumble));
  }
}

void Coin(std::vector<float>& out, float len, float pitch) {
  Note(out, 0.0f, 988.0f * pitch, 0.05f, 0.5f);
  Note(out, std::min(0.07f, 0.25f * len), 1319.0f * pitch, 0.25f * len + 0.02f, 0.6f);
}

void Button(std::vector<float>& out, float len, float pitch) {
  // A short, rounded tick that falls slightly in pitch.
  Osc o;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float hz = pitch * (700.0f - 180.0f * std::min(1.0f, t / len));
    out[i] = Attack(t, 0.002f) * std::exp(-t / (0.3f * len + 0.005f)) * o.Run(hz);
  }
}

void Buy(std::vector<float>& out, float len, float pitch) {
  // A rising major arpeggio.
  const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
  float step = len / 5.0f;
  for (int k = 0; k < 4; ++k) Note(out, k * step, notes[k] * pitch, k == 3 ? 1.5f * step + 0.05f : step, 0.45f);
}

void Select(std::vector<float>& out, float len, float pitch) {
  float step = len * 0.35f;
  Note(out, 0.0f, 783.99f * pitch, step, 0.45f);
  Note(out, step, 1046.5f * pitch, len - step, 0.5f);
}

// Noise that crackles: mostly silence, with short bursts whose density follows `density`
// (bursts per second). Used for debris, glass and a blast's tail.
struct Crackle {
  Noise n;
  Noise gate{0x68E31DA4u};
  float burst = 0;
  float Run(float density) {
    if (gate.Next() * 0.5f + 0.5f < density / kRate) burst = 0.6f + 0.4f * (gate.Next() * 0.5f + 0.5f);
    burst *= 0.9965f;
    return burst * n.Next();
  }
};

void Crumble(std::vector<float>& out, float len, float pitch) {
  // Masonry giving way: a low, uneven rumble with stones knocking in it, thinning out.
  Noise n;
  LowPass lp1, lp2, knockLp;
  Crackle stones;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float u = t / len;
    float rumble = 3.0f * lp2.Run(lp1.Run(n.Next(), 220.0f * pitch), 220.0f * pitch);
    float sway = 0.75f + 0.25f * std::sin(kTwoPi * 5.3f * t) * std::sin(kTwoPi * 1.7f * t);
    float knocks = knockLp.Run(stones.Run(60.0f * (1.0f - u) + 6.0f), 1400.0f * pitch);
    float env = Attack(t, 0.03f) * std::exp(-2.5f * u);
    out[i] = env * (sway * rumble + 1.6f * knocks);
  }
}

void Glass(std::vector<float>& out, float len, float pitch) {
  // Panes breaking: a bright crash, then shards ringing at unrelated high pitches.
  Noise n;
  LowPass body;
  Crackle shards{Noise{0x1234567u}, Noise{0x0BADF00Du}};
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float x = n.Next();
    float hiss = x - body.Run(x, 2500.0f * pitch);  // what is left above 2.5 kHz
    float crash = hiss * std::exp(-t / 0.06f);
    float tinkle = shards.Run(90.0f * std::exp(-2.0f * t / len) + 10.0f);
    out[i] = Attack(t, 0.002f) * (crash + 0.5f * tinkle * std::exp(-1.5f * t / len));
  }
  const float pings[] = {2793.0f, 3520.0f, 4186.0f, 3136.0f, 4699.0f};
  for (int k = 0; k < 5; ++k) Note(out, 0.02f + 0.06f * k * len, pings[k] * pitch, 0.08f + 0.03f * k, 0.25f);
}

void Crunch(std::vector<float>& out, float len, float pitch) {
  // A car body folding: a dull metal thud, a grinding scrape and a few loose parts.
  Noise n;
  LowPass lp, scrapeLp;
  Osc panel, clang1, clang2;
  Crackle parts{Noise{0x77777777u}, Noise{0x13579BDFu}};
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float u = t / len;
    float thud = panel.Run(pitch * (90.0f + 60.0f * std::exp(-t / 0.05f))) * std::exp(-t / 0.12f);
    float metal = (clang1.Run(pitch * 523.0f) + 0.7f * clang2.Run(pitch * 741.0f)) * std::exp(-t / 0.18f);
    float scrape = scrapeLp.Run(n.Next(), pitch * (900.0f + 600.0f * std::sin(kTwoPi * 9.0f * t)));
    float grind = lp.Run(scrape, 1800.0f * pitch) * std::exp(-3.0f * u);
    out[i] = Attack(t, 0.003f) * (thud + 0.35f * metal + 2.0f * grind + 0.6f * parts.Run(30.0f * (1.0f - u)));
  }
}

void Tick(std::vector<float>& out, float len, float pitch) {
  // The counter's tick: a tiny, clean bell; it is played many times a second.
  Note(out, 0.0f, 1760.0f * pitch, 0.3f * len + 0.01f, 0.6f);
  Note(out, 0.0f, 3520.0f * pitch, 0.1f * len + 0.005f, 0.2f);
}

// A brassy note: a few harmonics in falling strength, a slow swell and a little vibrato.
void Brass(std::vector<float>& out, float start, float seconds, float hz, float level) {
  size_t from = static_cast<size_t>(start * kRate);
  size_t to = std::min(out.size(), from + static_cast<size_t>(seconds * kRate));
  Osc h[4];
  Osc vib;
  for (size_t i = from; i < to; ++i) {
    float t = static_cast<float>(i - from) / kRate;
    float wobble = 1.0f + 0.004f * vib.Run(5.5f) * std::min(1.0f, t / 0.15f);
    float env = Attack(t, 0.025f) * std::min(1.0f, (seconds - t) / 0.05f);
    float tone = h[0].Run(hz * wobble) + 0.5f * h[1].Run(2 * hz * wobble) + 0.3f * h[2].Run(3 * hz * wobble) +
                 0.15f * h[3].Run(4 * hz * wobble);
    out[i] += level * env * tone;
  }
}

void Fanfare(std::vector<float>& out, float len, float pitch) {
  // Three quick pick-ups and a held major chord: the sound of a level won.
  float beat = len / 8.0f;
  const float pickups[] = {523.25f, 659.25f, 783.99f};
  for (int k = 0; k < 3; ++k) Brass(out, k * beat, beat * 0.9f, pickups[k] * pitch, 0.35f);
  for (float hz : {523.25f, 659.25f, 783.99f, 1046.5f}) Brass(out, 3 * beat, len - 3 * beat, hz * pitch, 0.22f);
  for (float hz : {1046.5f, 1318.5f, 1568.0f}) Note(out, 3 * beat, hz * pitch, 0.5f * len, 0.15f);
}

void Sting(std::vector<float>& out, float len, float pitch) {
  // Falling minor steps ending on a low, sagging note: a level lost, said briefly.
  float step = len / 4.0f;
  const float notes[] = {392.0f, 349.23f, 311.13f};
  for (int k = 0; k < 3; ++k) Brass(out, k * step * 0.8f, step * 0.75f, notes[k] * pitch, 0.3f);
  size_t from = static_cast<size_t>(2.4f * step * kRate);
  Osc o1, o2;
  for (size_t i = from; i < out.size(); ++i) {
    float t = static_cast<float>(i - from) / kRate;
    float hz = pitch * 233.08f * (1.0f - 0.06f * std::min(1.0f, t / (len - 2.4f * step)));
    float env = Attack(t, 0.02f) * std::exp(-1.5f * t / len);
    out[i] += 0.35f * env * (o1.Run(hz) + 0.4f * o2.Run(2.0f * hz));
  }
}

void Deny(std::vector<float>& out, float len, float pitch) {
  // Two short, low buzzes: "no".
  Osc a, b;
  float half = len / 2.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float local = std::fmod(t, half);
    float hz = pitch * (t < half ? 220.0f : 185.0f);
    float env = Attack(local, 0.005f) * std::max(0.0f, 1.0f - local / (0.8f * half));
    float buzz = std::tanh(3.0f * (a.Run(hz) + 0.5f * b.Run(hz * 1.5f)));
    out[i] = env * buzz;
  }
}

using Recipe = void (*)(std::vector<float>&, float, float);

struct Named {
  const char* name;
  Recipe make;
};

const Named kRecipes[] = {
    {"launch", Launch},   {"explosion", Explosion}, {"coin", Coin},   {"button", Button}, {"buy", Buy},
    {"select", Select},   {"crumble", Crumble},     {"glass", Glass}, {"crunch", Crunch}, {"tick", Tick},
    {"fanfare", Fanfare}, {"sting", Sting},         {"deny", Deny},
};

Recipe Find(const std::string& r) {
  for (const Named& n : kRecipes)
    if (r == n.name) return n.make;
  return nullptr;
}

}  // namespace

bool KnownRecipe(const std::string& r) { return Find(r) != nullptr; }

std::string RecipeNames() {
  std::string out;
  for (const Named& n : kRecipes) out += (out.empty() ? "" : ", ") + std::string(n.name);
  return out;
}

std::vector<float> Synthesise(const std::string& recipe, float seconds, float pitch) {
  Recipe make = Find(recipe);
  if (!make) return {};
  seconds = std::clamp(seconds, 0.02f, 10.0f);
  pitch = std::clamp(pitch, 0.1f, 8.0f);
  std::vector<float> out(static_cast<size_t>(seconds * kRate), 0.0f);
  make(out, seconds, pitch);

  float peak = 0;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  float gain = peak > 0 ? 0.7f / peak : 0.0f;
  // Ramp the last 8 ms down so that a cut-off tail does not click.
  size_t fade = std::min(out.size(), static_cast<size_t>(0.008f * kRate));
  for (size_t i = 0; i < out.size(); ++i) {
    float g = gain;
    size_t left = out.size() - i;
    if (left <= fade) g *= static_cast<float>(left - 1) / static_cast<float>(fade);
    out[i] *= g;
  }
  return out;
}

}  // namespace rc::synth
