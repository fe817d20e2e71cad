#include "targets/GangCrew.h"

#include "platform/random.h"
#include "targets/FigureRig.h"
#include "targets/FollowThisPath.h"

namespace rc {

RC_COMPONENT(GangCrew)

void GangCrew::Describe(ClassBuilder<GangCrew>& c) {
  c.Field("GangMembers", &GangCrew::GangMembers)
      .Field("GangColors", &GangCrew::GangColors)
      .Field("FollowObject", &GangCrew::FollowObject)
      .Field("WhichCOlor", &GangCrew::WhichCOlor);
}

void GangCrew::Start() {
  WhichTarget = Random::Range(0, static_cast<int>(FollowObject.size()));
  SendTo(WhichTarget);
  // A colour index beyond the palette (a stored choice from a longer palette) leaves the members
  // in their own clothes rather than reading past the end.
  if (WhichCOlor >= 0 && static_cast<size_t>(WhichCOlor) < GangColors.size())
    for (const Ref<GameObject>& m : GangMembers)
      if (GameObject* member = m.Get())
        if (auto* path = member->GetComponent<FollowThisPath>())
          FigureRig::PaintBody(path->MyBody.Get(), GangColors[WhichCOlor]);
  RandomWait = static_cast<float>(Random::Range(kMinWait, kMaxWaitExclusive));
  StartRoutine(ChangeTarget());
}

Routine GangCrew::ChangeTarget() {
  // One routine for the gang's whole life rather than each wait starting the next: it stops with
  // the component all the same, and clang 14 (the browser's compiler) takes a coroutine that
  // starts itself for endless recursion.
  for (;;) {
    co_await Wait(RandomWait);
    SendTo(Random::Range(0, static_cast<int>(FollowObject.size())));
    ++timesSent_;
    RandomWait = static_cast<float>(Random::Range(kMinWait, kMaxWaitExclusive));
  }
}

void GangCrew::SendTo(int index) {
  if (FollowObject.empty()) return;
  for (const Ref<GameObject>& m : GangMembers) {
    GameObject* member = m.Get();
    if (!member) continue;
    if (auto* path = member->GetComponent<FollowThisPath>()) {
      path->TargetPos = FollowObject[index];
      path->FollowUpdate();
    }
  }
}

}  // namespace rc
