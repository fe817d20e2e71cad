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
  float Run(float x, float cutoffHz) {
    float a = 1.0f - std::exp(-kTwoPi * cutoffHz / kRate);
    y += a * (x - y);
    return y;
  }
};

// A sine whose frequency may change every sample without clicks.
struct Osc {
  float phase = 0;
  float Run(float hz) {
    phase += kTwoPi * hz / kRate;
    if (phase > kTwoPi) phase -= kTwoPi;
    return std::sin(phase);
  }
};

float Attack(float t, float seconds) { return seconds <= 0 ? 1.0f : std::min(1.0f, t / seconds); }

// A soft bell-like note: sine with a quiet third harmonic, quick attack, exponential decay.
void Note(std::vector<float>& out, float start, float hz, float decay, float level) {
  size_t from = static_cast<size_t>(start * kRate);
  Osc o1, o3;
  for (size_t i = from; i < out.size(); ++i) {
    float t = static_cast<float>(i - from) / kRate;
    float env = Attack(t, 0.004f) * std::exp(-t / decay);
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

}  // namespace

bool KnownRecipe(const std::string& r) {
  return r == "launch" || r == "explosion" || r == "coin" || r == "button" || r == "buy" || r == "select";
}

std::vector<float> Synthesise(const std::string& recipe, float seconds, float pitch) {
  if (!KnownRecipe(recipe)) return {};
  seconds = std::clamp(seconds, 0.02f, 10.0f);
  pitch = std::clamp(pitch, 0.1f, 8.0f);
  std::vector<float> out(static_cast<size_t>(seconds * kRate), 0.0f);
  if (recipe == "launch") Launch(out, seconds, pitch);
  else if (recipe == "explosion") Explosion(out, seconds, pitch);
  else if (recipe == "coin") Coin(out, seconds, pitch);
  else if (recipe == "button") Button(out, seconds, pitch);
  else if (recipe == "buy") Buy(out, seconds, pitch);
  else Select(out, seconds, pitch);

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
