#pragma once
// One gang: paints its members in the gang's colour, sends them together to one waypoint, and
// every 5 to 11 seconds to another (which may be the one they are at).
#include <vector>

#include "platform/registry.h"
#include "platform/routine.h"

namespace rc {

class GangCrew : public Component {
  RC_COMPONENT_CLASS(GangCrew)
 public:
  /// Whole seconds between changes of waypoint: drawn from [5, 12).
  static constexpr int kMinWait = 5;
  static constexpr int kMaxWaitExclusive = 12;

  /// Each carries a FollowThisPath and a navigation agent.
  std::vector<Ref<GameObject>> GangMembers;
  /// The palette; the picker draws indices 0 to 9.
  std::vector<Color> GangColors;
  /// The waypoints the gang walks between.
  std::vector<Ref<GameObject>> FollowObject;
  /// Palette index, set by the picker before the gang is switched on.
  int WhichCOlor = 0;

  /// Seconds the gang waits at the current waypoint before the next draw.
  float RandomWaitSeconds() const { return RandomWait; }
  /// The waypoint drawn on the first frame.
  int FirstTarget() const { return WhichTarget; }
  /// How many times the gang has been sent on since its first frame (a draw of the waypoint
  /// it is at counts too).
  int TimesSent() const { return timesSent_; }

  void Start() override;
  static void Describe(ClassBuilder<GangCrew>& c);

 private:
  Routine ChangeTarget();
  /// Points every member that still exists at waypoint `index`.
  void SendTo(int index);

  float RandomWait = 5;
  int WhichTarget = 0;
  int timesSent_ = 0;
};

}  // namespace rc
