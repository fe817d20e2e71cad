/*
 * Runs a particle effect on the CPU: a burst, then a steady stream, each particle moving and
 * ageing until its life is over. Play resets the clocks and Update passes the frame time to
 * Simulate, which moves the living, removes the dead and only then emits, so the dead make room
 * under maxParticles. ColorAt and SizeAt derive a particle's look from its age.
 */
#include <algorithm>
#include <cmath>

#include "platform/render.h"
#include "platform/render/render_module.h"
#include "platform/time.h"

namespace rc {

RC_COMPONENT(ParticleSystem)

void ParticleSystem::Describe(ClassBuilder<ParticleSystem>& c) {
  c.Field("burstCount", &ParticleSystem::burstCount)
      .Field("rate", &ParticleSystem::rate)
      .Field("lifetime", &ParticleSystem::lifetime)
      .Field("speed", &ParticleSystem::speed)
      .Field("upwardSpeed", &ParticleSystem::upwardSpeed)
      .Field("verticalSpread", &ParticleSystem::verticalSpread)
      .Field("size", &ParticleSystem::size)
      .Field("endSize", &ParticleSystem::endSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("drag", &ParticleSystem::drag)
      .Field("duration", &ParticleSystem::duration)
      .Field("startDelay", &ParticleSystem::startDelay)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("maxParticles", &ParticleSystem::maxParticles);
  c.Method("Play", &ParticleSystem::Play).Method("Stop", &ParticleSystem::Stop);
  c.Method("Emit", &ParticleSystem::Emit).Method("Clear", &ParticleSystem::Clear);
}

// Particles draw their own numbers, not the game's random source: how many sparks a blast
// throws must not change what the game's later draws give.
float ParticleSystem::Next01() {
  // A xorshift step, which never leaves zero once there; OnCreate therefore avoids a zero seed.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 7;
  rng_ ^= rng_ << 17;
  // The top 24 bits fit a float exactly; both 0 and 1 can come out.
  return static_cast<float>((rng_ >> 40) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

void ParticleSystem::OnCreate() {
  // Seeded by the object's id, which follows creation order, so a replay throws the same sparks.
  rng_ = 0x9E3779B97F4A7C15ull ^ (Owner().Id() * 0xBF58476D1CE4E5B9ull);
  if (rng_ == 0) rng_ = 1;
}

void ParticleSystem::OnEnable() {
  if (auto* m = RenderModule::Current()) m->particles.Add(this);
  // Enabling an effect that is still playing lets it carry on rather than restart.
  if (playOnAwake && !playing_) Play();
}

void ParticleSystem::OnDisable() {
  if (auto* m = RenderModule::Current()) m->particles.Remove(this);
}

// Particles already in the air stay. With a start delay the burst is left to Simulate.
void ParticleSystem::Play() {
  playing_ = true;
  playedFor_ = 0;
  emitDebt_ = 0;
  delayLeft_ = startDelay;
  if (delayLeft_ <= 0) Emit(burstCount);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  const int room = std::max(0, maxParticles - ParticleCount());
  // Whatever exceeds the room is dropped, not held back for later.
  count = std::min(count, room);
  const Vec3 origin = Owner().Position();
  for (int i = 0; i < count; ++i) {
    // A uniform direction: rejection sampling inside the unit ball, then normalised.
    Vec3 d;
    float len2;
    int tries = 0;
    do {
      d = Vec3(Next01() * 2 - 1, Next01() * 2 - 1, Next01() * 2 - 1);
      len2 = glm::dot(d, d);
    } while ((len2 > 1 || len2 < 1e-4f) && ++tries < 16);
    // When the tries run out, an overlong vector is still usable since it gets normalised; only
    // one too short to divide by is replaced.
    if (len2 < 1e-4f) d = Dir::up, len2 = 1;
    d /= std::sqrt(len2);
    if (verticalSpread < 1) {
      // Flattened after normalising, then set back to full length, so a flat burst keeps its
      // speed instead of bunching up slowly around the middle.
      Vec3 flat(d.x, d.y * std::max(0.0f, verticalSpread), d.z);
      // With a spread of 0.5, (0.6, 0.8, 0) flattens to (0.6, 0.4, 0) and is stretched to about
      // (0.83, 0.55, 0). A direction with almost nothing left stays as it was.
      const float fl = glm::length(flat);
      if (fl > 1e-4f) d = flat / fl;
    }
    Particle p;
    p.position = origin;
    p.velocity = d * (speed * (0.4f + 0.6f * Next01())) + Vec3(0, upwardSpeed, 0);
    // The floor keeps the age / life divisions away from zero.
    p.life = std::max(0.01f, lifetime * (0.7f + 0.3f * Next01()));
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  // Without the floor at 0, a long step with strong drag would reverse the velocity.
  const float keep = std::max(0.0f, 1 - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.velocity *= keep;
    p.position += p.velocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.life; }),
                   particles_.end());
  if (!playing_) return;
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0) return;
    Emit(burstCount);
  }
  playedFor_ += dt;
  // A duration of 0 or less plays until Stop.
  if (duration > 0 && playedFor_ >= duration) {
    playing_ = false;
    return;
  }
  if (rate > 0) {
    // The fraction is carried over: at rate 6 and steps of 0.25 s, 1.5 emits one and keeps 0.5,
    // then 2.0 emits two.
    emitDebt_ += rate * dt;
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
  }
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

Color ParticleSystem::ColorAt(const Particle& p) const {
  float t = Clamp01(p.age / p.life);
  return startColor + (endColor - startColor) * t;
}

float ParticleSystem::SizeAt(const Particle& p) const { return Lerp(size, endSize, Clamp01(p.age / p.life)); }

}  // namespace rc
