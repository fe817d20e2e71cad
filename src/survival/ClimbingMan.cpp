/*
 * Steers a zombie by probes in each physics step: something ahead makes it rise, a free way makes
 * it run, and missing ground makes it sink while running. FixedUpdate picks the case and leaves
 * the timed parts to the routines ClimbingUp and FallOffFence, which act on movement through speed
 * fields that later steps read. Touching the hostage sets StopCharacter, which ends all movement,
 * and tells SurvivalSpawner through HostageKilled.
 */
#include "survival/ClimbingMan.h"

#include "platform/anim.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "survival/SurvivalSpawner.h"

namespace rc {

RC_COMPONENT(ClimbingMan)

void ClimbingMan::Describe(ClassBuilder<ClimbingMan>& c) {
  c.Field("runSpeed", &ClimbingMan::runSpeed)
      .Field("runSpeedTemp", &ClimbingMan::runSpeedTemp)
      .Field("fallRunSpeed", &ClimbingMan::fallRunSpeed)
      .Field("rayRadius", &ClimbingMan::rayRadius)
      .Field("gameStart", &ClimbingMan::gameStart)
      .Field("hostageLocation", &ClimbingMan::hostageLocation)
      .Field("raycastPos", &ClimbingMan::raycastPos)
      .Field("raycastTopPos", &ClimbingMan::raycastTopPos)
      .Field("raycastDownPos", &ClimbingMan::raycastDownPos)
      .Field("characterAnimator", &ClimbingMan::characterAnimator)
      .Field("climbing", &ClimbingMan::climbing)
      .Field("climbingUp", &ClimbingMan::climbingUp)
      .Field("hit", &ClimbingMan::hit)
      .Field("climbingUpDelay", &ClimbingMan::climbingUpDelay)
      .Field("ragdollCharacter", &ClimbingMan::ragdollCharacter)
      .Field("LookAtHostage", &ClimbingMan::LookAtHostage)
      .Field("StopCharacter", &ClimbingMan::StopCharacter)
      .Field("colExpand", &ClimbingMan::colExpand)
      .Field("agent", &ClimbingMan::agent)
      .Field("OnFence", &ClimbingMan::OnFence)
      .Field("fallDownDelay", &ClimbingMan::fallDownDelay)
      .Field("fallForwardSpeed", &ClimbingMan::fallForwardSpeed)
      .Field("fallDownSpeed", &ClimbingMan::fallDownSpeed)
      .Field("fallDown", &ClimbingMan::fallDown)
      .Field("dontFall", &ClimbingMan::dontFall)
      .Field("dontFallDelay", &ClimbingMan::dontFallDelay);
  c.Method("HitCharacter", &ClimbingMan::HitCharacter);
}

namespace {

// An unset marker falls back to the zombie's own position, so a probe still has an origin.
Vec3 MarkerAt(const Ref<GameObject>& marker, const GameObject& fallback) {
  const GameObject* m = marker.Get();
  return m ? m->Position() : fallback.Position();
}

}  // namespace

void ClimbingMan::Start() {
  climbingSpeed = climbSpeed;
  if (GameObject* target = FindWithTag("HostageLocation")) hostageLocation = target->SelfRef();
  if (auto* a = Owner().GetComponentInChildren<Animator>()) characterAnimator = a->SelfRef<Animator>();
  if (Animator* a = characterAnimator.Get()) a->SetBool("Start", true);
  // The drawn pace is kept apart from runSpeed, which falling overwrites; each step with ground
  // below copies it back.
  runSpeedTemp = Random::Range(runSpeedMin, runSpeedMax);
}

void ClimbingMan::FixedUpdate() {
  // Nothing in this class clears the flag again; a replay destroys the old gang and spawns a new
  // one.
  if (StopCharacter) return;
  GameObject& self = Owner();
  Animator* anim = characterAnimator.Get();
  const float dt = Time::FixedDeltaTime();
  const Vec3 forward = self.Forward();
  const Vec3 down = -self.Up();
  if (anim) anim->SetBool("Start", true);

  RaycastHit ahead;
  if (Physics::Raycast(MarkerAt(raycastPos, self), forward, rayLength, &ahead)) {
    // Anything in front is climbable, another zombie's back included; the hostage is not.
    if (ahead.collider->Owner().Tag() != "Hostage") {
      self.Translate(Vec3(0, climbingSpeed * dt, 0));
      if (anim) anim->SetBool("Climb", true);
      climbing = true;
      TopProbe(forward);
    } else if (climbing) {
      // With the hostage ahead the zombie neither rises nor runs; just the top probe goes on if a
      // climb was under way.
      TopProbe(forward);
    }
  } else {
    climbing = false;
    // runSpeed still holds the value from the previous step here, so gaining or losing ground
    // changes the forward pace one step later.
    self.Translate(Vec3(0, 0, runSpeed * dt));
    if (anim) anim->SetBool("Climb", false);
    RaycastHit ground;
    // A sphere instead of a ray, so an edge slightly beside the marker still counts as ground.
    if (Physics::SphereCast(MarkerAt(raycastDownPos, self), rayRadius, down, rayLength, &ground)) {
      if (anim) anim->SetBool("Fall", false);
      dontFall = true;
      runSpeed = runSpeedTemp;
    } else {
      if (anim) anim->SetBool("Fall", true);
      self.Translate(Vec3(0, -fallDownSpeed * dt, 0));
      runSpeed = fallRunSpeed;
    }
  }

  // Face the hostage, turning about the vertical only, even halfway up a fence.
  if (GameObject* target = hostageLocation.Get()) {
    Vec3 to = target->Position() - self.Position();
    to.y = 0;
    // Directly above or below the hostage no direction is left once y is dropped, so within 0.0001
    // units the old rotation stays.
    if (to.x * to.x + to.z * to.z > 1e-8f) self.SetRotation(LookRotation(to));
  }

  if (OnFence && !Physics::Raycast(MarkerAt(raycastPos, self), forward, rayLength)) {
    OnFence = false;
    StartRoutine(FallOffFence());
  }
}

void ClimbingMan::TopProbe(Vec3 forward) {
  // Nothing in front of the top of the body: it has come over the top of what it climbs.
  if (!Physics::Raycast(MarkerAt(raycastTopPos, Owner()), forward, rayLength)) StartRoutine(ClimbingUp());
}

Routine ClimbingMan::ClimbingUp() {
  // TopProbe starts this in every step in which the top is free, so the flag turns away repeats
  // during the first wait. With the default values, 0.3 seconds at 6.6 lifts a body that keeps
  // rising by 1.98 units, against 1.65 at 5.5.
  if (climbingUp) co_return;
  climbingUp = true;
  if (Animator* a = characterAnimator.Get()) a->SetTrigger("ClimbUp");
  climbingSpeed = climbingUpSpeed;
  co_await Wait(climbingUpDelay);
  climbingSpeed = climbSpeed;
  climbingUp = false;
  co_await Wait(dontFallDelay);
  dontFall = false;
}

Routine ClimbingMan::FallOffFence() {
  fallDown = true;
  runSpeed = fallForwardSpeed;
  co_await Wait(fallDownDelay);
  if (Animator* a = characterAnimator.Get()) a->SetTrigger("StandUp");
}

void ClimbingMan::OnTriggerEnter(Collider& other) {
  GameObject& o = other.Owner();
  if (o.Tag() != "Hostage") return;
  if (auto* a = o.GetComponentInChildren<Animator>()) a->SetBool("Crouch", true);
  StopCharacter = true;
  SurvivalSpawner::HostageKilled = true;
  // The limit is tested before adding: 14 grows to 15, and 15 stays. Later zombies then meet the
  // hostage farther out.
  if (auto* capsule = o.GetComponent<CapsuleCollider>())
    if (capsule->Radius() < kMaxHostageReach) capsule->SetRadius(capsule->Radius() + 1);
}

void ClimbingMan::HitCharacter() {
  if (hit) return;
  // Set before the other steps, so a repeated call cannot leave a second ragdoll.
  hit = true;
  DebugLog("Hit Character");
  if (Animator* a = characterAnimator.Get()) a->SetEnabled(false);
  GameObject& self = Owner();
  self.SetTag("Off");
  Instantiate(ragdollCharacter, self.Position(), Identity());
  self.SetActive(false);
}

}  // namespace rc
