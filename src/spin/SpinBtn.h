// The spin controller of a machine scene: bet entry, the timed spin cycle with its reel-stop
// schedule, auto-spin, the reel display, the counters on screen, scatter free spins and the
// spin log with its comma-separated export.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Jackpot.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "reels/Grid.h"
#include "spin/SettledSpin.h"

namespace engine {
class Text;
class InputField;
class Image;
class RadialProgress;
}  // namespace engine

namespace slots {

class SpinBtn : public engine::Component {
 public:
  // One row of the spin log. The texts are kept as small codes, not strings, so that a full
  // log of a million rows stays compact and filling a row never allocates.
  struct Odds {
    using Jackpot = core::Jackpot;
    // "Free Spin:  <count>", "Rewarded", or no text.
    struct FreeSpinNote {
      enum class Kind : std::uint8_t { None, FreeSpin, Rewarded };
      Kind kind = Kind::None;
      std::int32_t count = 0;
    };

    std::int32_t bet = 0;
    std::int32_t payout = 0;
    float rtp = 0;
    float mp = 0;
    Jackpot jackpot = Jackpot::None;
    FreeSpinNote freespin;

    [[nodiscard]] std::string_view jackpotText() const noexcept { return core::JackpotName(jackpot); }
    // The free-spin note as text; the count in plain decimal.
    [[nodiscard]] std::string freespinText() const;
  };

  // The rows of the spin log. The full capacity is reserved once and never constructed up
  // front: memory in use grows with the rows written, and writing a row never allocates.
  class OddsLog {
   public:
    static constexpr std::size_t kRows = 1'000'000;
    OddsLog() { rows_.reserve(kRows); }
    // The row at i, created (with the rows before it) if not yet written; null past the end.
    [[nodiscard]] Odds* Row(std::size_t i);
    // Rows created so far (written completely or in part).
    [[nodiscard]] std::size_t size() const noexcept { return rows_.size(); }
    [[nodiscard]] std::size_t capacity() const noexcept { return rows_.capacity(); }
    [[nodiscard]] const Odds& operator[](std::size_t i) const noexcept { return rows_[i]; }

   private:
    std::vector<Odds> rows_;
  };

  // Scene fields.
  engine::Text* _wontoday = nullptr;
  engine::Text* _balance = nullptr;
  engine::Text* RTP_ = nullptr;
  engine::Text* _progress = nullptr;
  engine::InputField* _myInput = nullptr;
  engine::Text* _betInfoText = nullptr;
  engine::Text* _testLevel = nullptr;
  engine::Text* _btnText = nullptr;
  engine::Text* _hintText = nullptr;
  engine::Text* _wonText = nullptr;
  engine::RadialProgress* ProgressBar = nullptr;
  std::array<std::int32_t, 3> _winCount{};  // spins per win class
  float _spinTime = 0.5f;
  float _totalBalance = 10000000.0f;  // balance shown
  std::int32_t _freespinCount = 0;    // free spins awarded in this scene
  float _reelStopInterval = 0.5f;
  std::array<engine::Image*, 15> _imgs{};  // reel cells, three per reel, reel 1 first

  // Cycle state.
  float _timer = 0;            // time left in the running cycle
  bool _autoStart = false;     // a spin is to start on the next step
  bool _timerON = false;       // a run is under way
  bool _timerDelay = false;    // stop requested: the run ends with the current cycle
  float _wonToday = 0;         // total won, as shown
  float _betsCount = 0;        // total bet, as shown
  std::int32_t _betTimes = 0;  // spins completed in this scene; the log row being filled
  float _delta = 0;            // step of the balance count-up after a reward
  bool _btnTimerON = false;    // the button is held
  float _btnPressedCount = 0;  // how long it has been held
  std::int32_t bet = 0;        // bet per line of the current spin
  std::int32_t payout = 0;     // payout of the current spin
  std::int32_t _scatterIndex = 0;
  Grid generated{};
  std::int32_t numScatter = 0;
  std::int32_t times_FreeSpin = 0;  // free spins left
  OddsLog outCSV;
  bool _isScatter = false;
  bool _reelroll = false;           // all reels roll (before reel 1 stops)
  std::array<bool, 5> _reelStop{};  // per reel: its stop is still to be shown

  // Told of every spin once it has settled (and of refusals); set by the scene, may stay null.
  SpinRecorder* recorder = nullptr;
  // Asked before each spin starts; set by the scene, may stay null.
  SpinGate* gate = nullptr;

  // Largest bet per line whose stake (bet x 25) fits a 32-bit integer.
  static constexpr std::int32_t kMaxBet = 85'899'345;

  void Start() override;
  void Update() override;

  void SetDownState();
  void SetUpState();
  // The press was taken away before its release: neither a tap nor a hold follows it.
  void CancelHold() noexcept;
  // An accepted spin is evaluated and charged but not yet settled on screen.
  [[nodiscard]] bool cyclePending() const noexcept { return cyclePending_; }
  engine::Routine StopSpin();

  // Reads the bet and charges one spin; false when the spin is refused (nothing charged).
  bool SpinOnce();
  void CalPayout();
  static void ResetBoolArray(std::array<bool, 5>& arr) noexcept;
  [[nodiscard]] static std::string CoinShow(float amount);

  void ShowRandom(std::int32_t reelindex);
  void ShowRNGResult(std::int32_t reelindex);
  [[nodiscard]] static constexpr std::int32_t TranRNGIndex(std::int32_t num) noexcept {
    switch (num) {
      case 0:
        return 0;
      case 1:
        return 1;
      case 2:
        return 2;
      case 3:
        return 3;
      case 5:
        return 4;
      case 7:
        return 5;
      case 11:
        return 6;
      case 13:
        return 7;
      case 17:
        return 8;
      case 19:
        return 9;
      case 23:
        return 10;
      default:
        return -1;
    }
  }

  void UpdatePayoutUI();
  void CountWin(std::int32_t mp);
  void CheckScatter();
  void GetScatterNums(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t icon);
  [[nodiscard]] std::int32_t MultiPly(std::int32_t a, std::int32_t b, std::int32_t c) const noexcept;
  void UpdateUIFromLoad();

  // Writes the header and every completed row to getPath(), atomically, with numbers in the
  // invariant culture. False (with a debug line) when the file could not be written.
  bool SaveToFile() const;
  [[nodiscard]] static std::string getPath();
  // The export's writer: the header and the first `rows` rows of `log`, to `path`. Shared with
  // the tools, so a simulated log has exactly the game's lines.
  static bool WriteLog(const std::string& path, const OddsLog& log, std::size_t rows);

 private:
  void StepRun(float dt);
  void ShowTapAction();
  void RunCycle(float dt);
  void StopReel(std::size_t reel);
  void Settle();
  [[nodiscard]] bool ParseBet(std::int32_t& out) const;
  void RefuseSpin(const std::string& label, const std::string& logLine);
  [[nodiscard]] Odds* LogRow();

  bool cyclePending_ = false;     // an accepted spin awaits its end-of-cycle settle
  bool autoRun_ = false;          // the run was started by a hold and no stop is requested
  bool stopShown_ = false;        // the button says "AUTO" / "Click to stop"
  SettledSpin settling_;          // the running spin as the recorder will be told of it
  std::int32_t freeRun_ = 0;      // free spins played since the last paid spin
  bool logFullReported_ = false;  // the full-log debug line was written
};

}  // namespace slots
