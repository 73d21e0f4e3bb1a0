// A seed alone fixes every spin: the same seeded auto-spin run, stepped at different fixed frame
// rates, lands the same grids, shows the same balances and writes the same log rows. The rolling
// reels draw their pictures once a frame, so they must not take from the spins' random numbers.
#include <string>
#include <vector>

#include "SceneTest.h"
#include "machine/Registry.h"
#include "reels/Grid.h"

namespace slots {
namespace {

using testing::SceneTest;

// One settled spin as the player saw it and the log kept it.
struct Settled {
  Grid grid{};
  std::int64_t balance = 0;
  std::int32_t bet = 0;
  std::int64_t payout = 0;
  float rtp = 0, mp = 0;
  core::Jackpot jackpot = core::Jackpot::None;
  SpinBtn::Odds::FreeSpinNote::Kind note = SpinBtn::Odds::FreeSpinNote::Kind::None;
  std::int32_t noteCount = 0;

  bool operator==(const Settled&) const = default;
};

class FrameRateTest : public SceneTest {
 protected:
  // A new player's auto-spin run from seed 11 (Spin held two seconds), stepped dt at a time
  // until `spins` have settled.
  std::vector<Settled> AutoSpin(const std::string& machine, float dt, int spins) {
    dir_.Clear();
    engine::Random::InitState(11);
    detail::ResetAccountForTests();
    Load(machine);
    SetBet("1");
    rt_.QueuePointerDown(Obj("Spin"));
    for (float held = 0; held < 2.0f; held += dt) rt_.Step(dt);
    rt_.QueuePointerUp(Obj("Spin"));
    std::vector<Settled> run;
    std::int32_t seen = Spin()._betTimes;
    for (int f = 0; f < static_cast<int>(600.0f / dt) && static_cast<int>(run.size()) < spins; ++f) {
      rt_.Step(dt);
      SpinBtn& s = Spin();
      if (s._betTimes == seen) continue;
      seen = s._betTimes;
      const SpinBtn::Odds& row = s.outCSV[static_cast<std::size_t>(seen - 1)];
      run.push_back({s.generated, s._totalBalance, row.bet, row.payout, row.rtp, row.mp, row.jackpot,
                     row.freespin.kind, row.freespin.count});
    }
    return run;
  }
};

TEST_F(FrameRateTest, TheSameSeedPlaysTheSameSpinsAtAnyFrameRate) {
  constexpr int kSpins = 12;
  for (const MachineEntry& entry : RegisteredMachines().machines()) {
    const std::string& machine = entry.name;
    SCOPED_TRACE(machine);
    const std::vector<Settled> at60 = AutoSpin(machine, 1.0f / 60.0f, kSpins);
    ASSERT_EQ(at60.size(), static_cast<std::size_t>(kSpins));
    for (const float dt : {1.0f / 30.0f, 1.0f / 144.0f, 1.0f / 23.0f}) {
      SCOPED_TRACE(::testing::Message() << "1/" << 1.0f / dt << " s a frame");
      const std::vector<Settled> other = AutoSpin(machine, dt, kSpins);
      ASSERT_EQ(other.size(), at60.size());
      for (std::size_t k = 0; k < at60.size(); ++k) {
        EXPECT_EQ(other[k].grid, at60[k].grid) << "spin " << k + 1;
        EXPECT_EQ(other[k], at60[k]) << "spin " << k + 1;
      }
    }
  }
}

}  // namespace
}  // namespace slots
