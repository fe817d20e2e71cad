// Finding components by type: registered classes, subclasses added from code that share their
// base's registration, and interfaces that are no component of their own.
#include <gtest/gtest.h>

#include <string>

#include "platform/harness.h"
#include "platform/scene.h"
#include "test_components.h"

namespace rc::test {
namespace {

// Carries Probe's registration, but is more than a Probe.
class LoudProbe : public Probe {};

struct Noisy {
  virtual ~Noisy() = default;
  virtual int Volume() const = 0;
};
// A second base after the component: the pointer handed back must be adjusted to it.
class NoisyTicker : public Ticker, public Noisy {
 public:
  int Volume() const override { return 11; }
};

TEST(ComponentLookup, EachComponentAnswersForWhatItIs) {
  Harness h;
  GameObject* plain = CreateObject("Plain");
  plain->AddComponent<Probe>();
  GameObject* loud = CreateObject("Loud");
  loud->AddComponent<LoudProbe>();
  GameObject* noisy = CreateObject("Noisy");
  noisy->AddComponent<NoisyTicker>();

  struct Case {
    GameObject* obj;
    bool probe, loudProbe, ticker, isNoisy;
  };
  const Case cases[] = {
      {plain, true, false, false, false},
      {loud, true, true, false, false},
      {noisy, false, false, true, true},
  };
  // Twice over: the second round reads answers remembered from the first, in an order where a
  // shared registration would hand one type's answer to the other.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.obj->Name() + ", round " + std::to_string(round));
      EXPECT_EQ(c.obj->GetComponent<Probe>() != nullptr, c.probe);
      EXPECT_EQ(c.obj->GetComponent<LoudProbe>() != nullptr, c.loudProbe);
      EXPECT_EQ(c.obj->GetComponent<Ticker>() != nullptr, c.ticker);
      EXPECT_EQ(c.obj->GetComponent<Noisy>() != nullptr, c.isNoisy);
      EXPECT_EQ(c.obj->GetComponent<Component>(), c.obj->Components().front().get());
    }
  }
  Noisy* n = noisy->GetComponent<Noisy>();
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->Volume(), 11);
  EXPECT_EQ(static_cast<Component*>(noisy->GetComponent<Ticker>()), noisy->Components().front().get());
}

TEST(ComponentLookup, AllOfATypeComeInAttachOrder) {
  Harness h;
  GameObject* o = CreateObject("Both");
  Probe* first = o->AddComponent<LoudProbe>();
  o->AddComponent<Ticker>();
  Probe* second = o->AddComponent<Probe>();
  EXPECT_EQ(o->GetComponents<Probe>(), (std::vector<Probe*>{first, second}));
  EXPECT_EQ(o->GetComponents<LoudProbe>(), (std::vector<LoudProbe*>{static_cast<LoudProbe*>(first)}));
  EXPECT_EQ(o->GetComponent<Probe>(), first);
}

}  // namespace
}  // namespace rc::test
