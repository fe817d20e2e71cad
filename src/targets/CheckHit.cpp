/*
 * Runs a criminal from its random look to its death. Start leaves one figure active and remembers
 * it; YouGotMe later stops that figure's animator, puts a ragdoll in the body's colour in its
 * place, and adds the coins to the store. Update only steps the fade while FadeBody is set.
 */
#include "targets/CheckHit.h"

#include "level/RewardFeedback.h"
#include "level/SavedProgress.h"
#include "platform/anim.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "settings/HapticGate.h"
#include "settings/UAGlobals.h"
#include "shop/UpGradeManager.h"
#include "targets/FigureRig.h"
#include "targets/SpawnedRagdol.h"

namespace rc {

RC_COMPONENT(CheckHit)

void CheckHit::Describe(ClassBuilder<CheckHit>& c) {
  c.Field("Marker", &CheckHit::Marker)
      .Field("AnimatedPlayerPick", &CheckHit::AnimatedPlayerPick)
      .Field("PlusCoins", &CheckHit::PlusCoins)
      .Field("MiddleSpin", &CheckHit::MiddleSpin)
      .Field("Body", &CheckHit::Body)
      .Field("FadeBody", &CheckHit::FadeBody)
      .Field("HitMeMat", &CheckHit::HitMeMat)
      .Field("Bandanna", &CheckHit::Bandanna)
      .Field("TheHead", &CheckHit::TheHead)
      .Field("SpawnableRagDol", &CheckHit::SpawnableRagDol);
  c.Method("YouGotMe", &CheckHit::YouGotMe);
}

void CheckHit::Start() {
  const int count = static_cast<int>(AnimatedPlayerPick.size());
  // The upper bound is exclusive: three figures give 0, 1 or 2. If the drawn slot is empty,
  // animatedPlayer_ stays empty and YouGotMe skips the animator.
  const int keep = Random::Range(0, count);
  for (int i = 0; i < count; ++i) {
    GameObject* figure = AnimatedPlayerPick[i].Get();
    if (!figure) continue;
    figure->SetActive(i == keep);
    if (i == keep) animatedPlayer_ = figure->SelfRef();
  }
  if (UAGlobals::AvatarMaskMode) {
    if (GameObject* head = FigureRig::FitMask(Owner(), Bandanna)) TheHead = head->SelfRef();
  }
}

void CheckHit::YouGotMe() {
  if (DoThisOnce != 0) return;
  // Set before any effect, so a repeated call cannot pay twice.
  DoThisOnce = 1;
  GameObject& self = Owner();
  const Vec3 at = self.Position();
  const Quat turn = self.Rotation();

  if (GameObject* ragdoll = Instantiate(SpawnableRagDol, at, turn)) {
    if (auto* r = ragdoll->GetComponent<SpawnedRagdol>()) {
      // The colour is stored as well as painted, because the ragdoll's own Start paints from
      // ColorMeIn again.
      r->ColorMeIn = FigureRig::BodyColor(Body.Get());
      r->ApplyColour();
    }
  }
  // A look may be a part of the figure without an animator of its own; then the figure's
  // animator is the one to stop.
  if (GameObject* figure = animatedPlayer_.Get()) {
    if (auto* anim = figure->GetComponentInParent<Animator>()) anim->SetEnabled(false);
  }
  self.SetTag("Off");
  Instantiate(PlusCoins, at + Dir::up * kLabelHeight, turn);
  // With CoinScore 1 and a multiplier of 1.5, a kill pays 1.5 coins.
  const float pay = CoinScore * UpGradeManager::CoinEarnings;
  Prefs::SetFloat(Keys::Coins, Prefs::GetFloat(Keys::Coins) + pay);
  RewardFeedback::Kill(at, pay);
  HapticPulse();
  self.SetActive(false);
}

void CheckHit::Update() {
  if (FadeBody) FigureRig::FadeFigure(Body.Get(), &Owner(), Time::DeltaTime(), fadingParts_);
}

}  // namespace rc
