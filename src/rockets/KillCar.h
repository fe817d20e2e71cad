#pragma once
// Wrecks a car: the blasts call it, it leaves a burnt wreck, coins and its own small push
// behind, counts the car as a bank car hit and removes the car.
#include "platform/assets.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace rc {

class KillCar : public Component {
  RC_COMPONENT_CLASS(KillCar)
 public:
  /// Child that starts inactive and carries the wreck push; it outlives the car.
  Ref<GameObject> ExplodePoint;
  /// Set when the car is wrecked. Blasts wreck only cars where it is false; the wreck push
  /// throws only bodies where it is true (the wreck template comes with it set).
  bool Used = false;
  /// The burnt wreck left in the car's place.
  TemplateRef Burnt;
  /// The coins dropped where the car was.
  TemplateRef CoinsDrop;
  /// Set when the car is wrecked; the car stops driving.
  bool Dead = false;

  /// Wrecks this car once; later calls do nothing.
  void KillThisCar();

  static void Describe(ClassBuilder<KillCar>& c);
};

}  // namespace rc
