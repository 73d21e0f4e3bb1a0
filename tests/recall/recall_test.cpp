// Game recall: the record file's format and its reader against damage, the ring of the last
// spins, and the machine scene recording its settled spins across a restart.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "account/AccountSide.h"
#include "account/Game.h"
#include "account/Nrbf.h"
#include "account/SaveLoad.h"
#include "ads/AdManager.h"
#include "engine/Application.h"
#include "engine/Culture.h"
#include "engine/Debug.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "machine/Machine.h"
#include "machine/MachineScene.h"
#include "payout/Payout.h"
#include "recall/GameRecall.h"
#include "recall/RecallFile.h"
#include "recall/RecallFormat.h"
#include "reels/RandomGenerator.h"
#include "scenes/Scenes.h"
#include "spin/GameManager.h"
#include "spin/SpinBtn.h"
#include "storage/AtomicFile.h"
#include "support/TempDir.h"

namespace slots::recall {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

SpinRecord Sample(std::int64_t at) {
  SpinRecord r;
  r.playedAt = at;
  r.bet = 10000;
  r.cells = {17, 19, 13, 11, 19, 23, 13, 19, 17, 23, 7, 11, 7, 13, 23};
  r.lines = (1u << 1) | (1u << 20);
  r.hits = 3;
  r.payout = 20000;
  r.balance = 9770000.0f;
  return r;
}

// One record of each kind, newest first as the log keeps them: a lost spin, a free spin with a
// jackpot, and one with carried state and a full account.
std::vector<SpinRecord> Samples() {
  std::vector<SpinRecord> v;
  SpinRecord lost = Sample(1'800'000'300);
  lost.lines = 0;
  lost.hits = 0;
  lost.payout = 0;
  v.push_back(lost);
  SpinRecord free = Sample(1'800'000'200);
  free.freeSpin = 3;
  free.freeSpins = 7;
  free.jackpot = "Collosal";
  free.cells = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  // The low 25 bits set, one for each pay line.
  free.lines = (1u << 25) - 1;
  free.hits = 5;
  // Just under the int limit of 2,147,483,647, so the older versions with their 32-bit payout can
  // hold it as well.
  free.payout = 2'000'000'000;
  v.push_back(free);
  SpinRecord quest = Sample(1'800'000'100);
  quest.before = core::CarriedState{true, {39, 0, 79}, false, 0};
  // Code 0 is accepted in a cell, unlike the 4 that a damage case below puts there.
  quest.cells[0] = 0;
  // Most of these values need more than 32 bits, and the balance is negative, so a field cut short
  // or read without its sign would not compare equal.
  quest.account.generation = 5'000'000'000ULL;
  quest.account.level = 50;
  quest.account.exp = 1275;
  quest.account.balance = -3'000'000'000LL;
  quest.account.totalWon = 40'000'000'000LL;
  quest.account.bets = 9'000'000'001LL;
  v.push_back(quest);
  return v;
}

// A file that cannot be opened gives an empty vector and no error.
Bytes Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes can be read back at once.
void Put(const fs::path& p, const Bytes& b) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The checksum over everything before it, written again after a deliberate change.
void Reseal(Bytes& b) {
  // The last four bytes hold the checksum, so they are left out of it. The buffer must have at
  // least four bytes. The value is stored lowest byte first: 0xCBF43926 becomes 26 39 F4 CB.
  const std::uint32_t c = Crc32(std::span(b).first(b.size() - 4));
  for (int i = 0; i < 4; ++i)
    b[b.size() - 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c >> (8 * i));
}

TEST(RecallFormat, EveryRecordKindReadsBackAsWritten) {
  const auto records = Samples();
  const RecallDecode d = DecodeRecall(EncodeRecall("Evening", records));
  ASSERT_TRUE(d.data) << d.error;
  EXPECT_EQ(d.data->machine, "Evening");
  // Compares whole records, so a field that the format drops or alters fails here.
  EXPECT_EQ(d.data->records, records);
  EXPECT_TRUE(DecodeRecall(EncodeRecall("Night", {})).data) << "a file with no spin yet";
}

// A file of the first version (no account after each spin) is still read; its records carry none.
TEST(RecallFormat, TheFirstVersionIsStillReadWithoutTheAccount) {
  const auto records = Samples();
  const Bytes v1 = EncodeRecall("Evening", records, 1);
  // The version follows the four bytes of magic, low byte first.
  EXPECT_EQ(v1[4], 1);
  // In order: magic, version, record count, length of the name, the 7 letters of "Evening", the
  // records and the checksum. The first record therefore starts at byte 16, which the damage cases
  // below rely on.
  EXPECT_EQ(v1.size(), 4 + 2 + 2 + 1 + 7 + records.size() * kRecordSizeV1 + 4);
  const RecallDecode d = DecodeRecall(v1);
  ASSERT_TRUE(d.data) << d.error;
  ASSERT_EQ(d.data->records.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    SpinRecord expected = records[i];
    // The account is the one part the first version lacks; everything else must still match.
    expected.account = {};
    EXPECT_EQ(d.data->records[i], expected) << "record " << i;
  }
}

// The payout and the shown balance are whole chips in 64 bits: past a float's 2^24 and the int
// range they read back as written. The second version held them as i32 and f32; it is still read.
TEST(RecallFormat, ChipsPastTheFloatAndIntRangesReadBackExactly) {
  struct Case {
    std::int64_t payout, balance;
    std::int64_t payoutV2, balanceV2;  // as a file of the second version holds them
  };
  // The second version's values show both limits. Payouts past the int range stop at
  // 2,147,483,647. Balances take the nearest float: near 300 million floats are 32 apart, so
  // 300,000,001 becomes 300,000,000, and 16,777,217 becomes 16,777,216.
  const Case cases[] = {
      {16'777'217, 300'000'001, 16'777'217, 300'000'000},
      {2'147'483'647, 16'777'217, 2'147'483'647, 16'777'216},
      {3'000'000'000, 1'547'040'742'937, 2'147'483'647, 1'547'040'718'848},
      {1'546'188'226'560, -3'000'000'001, 2'147'483'647, -3'000'000'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payout);
    SpinRecord r = Sample(1'800'000'000);
    r.payout = c.payout;
    r.balance = c.balance;
    r.account.balance = c.balance;
    const RecallDecode d = DecodeRecall(EncodeRecall("Evening", std::vector{r}));
    ASSERT_TRUE(d.data) << d.error;
    EXPECT_EQ(d.data->records.front(), r);
    const RecallDecode v2 = DecodeRecall(EncodeRecall("Evening", std::vector{r}, 2));
    ASSERT_TRUE(v2.data) << v2.error;
    // Only the payout and the shown balance lose anything in the second version, while the
    // account's own balance comes back whole.
    EXPECT_EQ(v2.data->records.front().payout, c.payoutV2);
    EXPECT_EQ(v2.data->records.front().balance, c.balanceV2);
    EXPECT_EQ(v2.data->records.front().account.balance, c.balance) << "its account fields were 64 bits";
  }
}

TEST(RecallFormat, ChecksumIsTheStandardCrc32) {
  const std::string text = "123456789";
  // 0xCBF43926 is the published check value of CRC-32 for this text, so a wrong polynomial, bit
  // order or final inversion would show here.
  EXPECT_EQ(Crc32(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())), 0xCBF43926u);
}

// One kind of damage: how the good bytes are changed, and what the reason must name.
struct Damage {
  const char* name;
  std::function<void(Bytes&)> apply;
  // A part of the message, looked up with find, so the full wording may change around it.
  const char* reason;
};

// Rows that call Reseal carry a valid checksum, so the reader has to refuse them for their
// content. Rows such as newer_version leave the old checksum in place and still expect their own
// reason, so that check must come ahead of "bad checksum".
const Damage kDamages[] = {
    {"empty", [](Bytes& b) { b.clear(); }, "truncated"},
    {"header_cut", [](Bytes& b) { b.resize(6); }, "truncated"},
    {"record_cut", [](Bytes& b) { b.resize(b.size() - 30); }, "truncated"},
    {"checksum_cut", [](Bytes& b) { b.pop_back(); }, "truncated"},
    {"trailing_bytes", [](Bytes& b) { b.push_back(0); }, "trailing bytes"},
    {"bad_magic", [](Bytes& b) { b[0] = 'X'; }, "bad magic"},
    {"other_format", [](Bytes& b) { b = Bytes{0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}; },
     "bad magic"},
    {"newer_version", [](Bytes& b) { b[4] = 4; }, "version 4"},
    {"version_zero", [](Bytes& b) { b[4] = 0; }, "version 0"},
    {"flipped_payout_bit", [](Bytes& b) { b[b.size() - 30] ^= 0x10; }, "bad checksum"},
    {"flipped_checksum", [](Bytes& b) { b.back() ^= 0x80; }, "bad checksum"},
    {"count_eleven",
     [](Bytes& b) {
       // The record count takes bytes 6 and 7, low byte first, so 11 and 0 make 11, one more than
       // a file may hold.
       b[6] = 11;
       b[7] = 0;
     },
     "more than the 10"},
    {"count_absurd",
     [](Bytes& b) {
       // Both bytes at 0xFF make 65535, the largest count the field can express.
       b[6] = 0xFF;
       b[7] = 0xFF;
     },
     "65535 records"},
    {"count_above_content", [](Bytes& b) { b[6] = 4; }, "truncated"},
    {"name_empty",
     [](Bytes& b) {
       // Byte 8 is the length of the name, and the name itself starts at byte 9.
       b[8] = 0;
       Reseal(b);
     },
     "machine name of 0"},
    {"name_absurd", [](Bytes& b) { b[8] = 200; }, "machine name of 200"},
    {"name_not_a_name",
     [](Bytes& b) {
       // A slash would turn a name used in a file path into a path of its own.
       b[9] = '/';
       Reseal(b);
     },
     "machine name holds"},
    {"cell_not_a_code",
     [](Bytes& b) {
       b[9 + 7 + 20] = 4;  // the first cell of the first record
       Reseal(b);
     },
     "not a symbol code"},
    {"bet_zero",
     [](Bytes& b) {
       // 9 + 7 is the start of the first record, and the bet takes four bytes from offset 8 in it,
       // so this clears bytes 24 to 27.
       for (std::size_t i = 0; i < 4; ++i) b[9 + 7 + 8 + i] = 0;
       Reseal(b);
     },
     "bet per line 0"},
    {"jackpot_code",
     [](Bytes& b) {
       // Inside the record the cells start at 20, after the terms 8 and 12. Adding 15 cells, 4
       // bytes of lines, 1 of hits and 8 of payout gives 48, so this is byte 64. A change to the
       // record's layout must be carried over here.
       b[9 + 7 + 8 + 12 + 15 + 4 + 1 + 8] = 9;  // after the 64-bit payout
       Reseal(b);
     },
     "jackpot code 9"},
};

class DamagedRecall : public ::testing::TestWithParam<Damage> {
 protected:
  testing::TempDir dir_{"recall"};
};

// Checks the decoder on bare bytes first, then the same bytes through a file, where the damaged
// original must also move out of the way and stay unchanged.
TEST_P(DamagedRecall, IsRefusedWithItsReasonAndSetAside) {
  Bytes bytes = EncodeRecall("Evening", Samples());
  GetParam().apply(bytes);
  const RecallDecode d = DecodeRecall(bytes);
  EXPECT_FALSE(d.data);
  EXPECT_NE(d.error.find(GetParam().reason), std::string::npos) << d.error;

  // The damaged bytes go under the machine's real file name, so setting them aside is what frees
  // that name for the write below.
  const std::string path = RecallPath(dir_.string(), "Evening");
  Put(path, bytes);
  const RecallRead read = ReadRecall(path, "Evening", true);
  EXPECT_TRUE(read.log.empty());
  EXPECT_NE(read.error.find(GetParam().reason), std::string::npos) << read.error;
  ASSERT_FALSE(read.asideAs.empty()) << read.error;
  EXPECT_FALSE(fs::exists(path)) << "the damaged file still blocks its name";
  EXPECT_EQ(Slurp(read.asideAs), bytes) << "the damaged file was not kept as it was";

  // The next spin writes a good file in its place.
  std::string error;
  ASSERT_TRUE(WriteRecall(path, "Evening", Samples(), error)) << error;
  // A full round trip after the damage: nothing of the refused file may leak into the new history.
  EXPECT_EQ(ReadRecall(path, "Evening", true).log.records(), Samples());
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedRecall, ::testing::ValuesIn(kDamages),
                         [](const auto& p) { return std::string(p.param.name); });

class RecallFiles : public ::testing::Test {
 protected:
  // The file operations are a global pointer to an object that a test owns. Resetting it here
  // covers tests that end early, so the next one does not use a dead object.
  void TearDown() override { storage::SetFileOpsForTests(nullptr); }
  testing::TempDir dir_{"recall"};
};

TEST_F(RecallFiles, MissingFileIsAnEmptyHistoryAndNoProblem) {
  const RecallRead read = ReadRecall(RecallPath(dir_.string(), "Night"), "Night", true);
  EXPECT_TRUE(read.log.empty());
  EXPECT_TRUE(read.error.empty()) << read.error;
}

TEST_F(RecallFiles, AnotherMachinesFileIsSetAside) {
  const std::string path = RecallPath(dir_.string(), "Night");
  std::string error;
  // The file itself is valid; only the machine name inside differs from the one expected at this
  // path.
  ASSERT_TRUE(WriteRecall(path, "Evening", Samples(), error)) << error;
  const RecallRead read = ReadRecall(path, "Night", true);
  EXPECT_TRUE(read.log.empty());
  EXPECT_NE(read.error.find("\"Evening\""), std::string::npos) << read.error;
  EXPECT_FALSE(read.asideAs.empty());
}

TEST_F(RecallFiles, OversizedFileIsRefusedWithoutReadingIt) {
  const std::string path = RecallPath(dir_.string(), "Night");
  // The content is no valid file either, but the reason must be the size, which shows that the
  // limit is applied before any decoding.
  Put(path, Bytes(kMaxFileSize * 50, 'S'));
  const RecallRead read = ReadRecall(path, "Night", true);
  EXPECT_NE(read.error.find("larger than"), std::string::npos) << read.error;
  EXPECT_FALSE(read.asideAs.empty());
}

TEST_F(RecallFiles, InvalidRecordIsNeverWrittenOverAGoodFile) {
  const std::string path = RecallPath(dir_.string(), "Night");
  std::string error;
  ASSERT_TRUE(WriteRecall(path, "Night", Samples(), error)) << error;
  auto bad = Samples();
  // A bet of 0 makes the first record invalid. The message counts records from 1, so index 0 is
  // reported as "record 1".
  bad[0].bet = 0;
  EXPECT_FALSE(WriteRecall(path, "Night", bad, error));
  EXPECT_NE(error.find("record 1"), std::string::npos) << error;
  // The refused write left the earlier file whole.
  EXPECT_EQ(ReadRecall(path, "Night", true).log.records(), Samples());
}

TEST(RecallLogRing, KeepsTheTenNewestNewestFirst) {
  RecallLog log;
  for (int i = 1; i <= 12; ++i) {
    log.Add(Sample(i));
    // The log grows to kKept and stays there: the eleventh and twelfth spins each push out the
    // oldest.
    ASSERT_EQ(log.size(), std::min<std::size_t>(static_cast<std::size_t>(i), RecallLog::kKept));
    EXPECT_EQ(log.records().front().playedAt, i);
  }
  // Position 0 holds spin 12 and position 9 holds spin 3; spins 1 and 2 are gone.
  for (std::size_t k = 0; k < log.size(); ++k)
    EXPECT_EQ(log.records()[k].playedAt, static_cast<std::int64_t>(12 - k)) << "position " << k;
  // Building a log from too many records cuts it to the same limit as adding them one by one.
  EXPECT_EQ(RecallLog(std::vector<SpinRecord>(15, Sample(1))).size(), RecallLog::kKept);
}

// A machine scene played frame by frame, with grids chosen by the test.
class RecallScene : public RecallFiles {
 protected:
  // The data directory, culture, account and reward flag are global, so they are put into a known
  // state before the scenes are registered. The data directory comes first, so that nothing is
  // read from or written to a real one.
  void SetUp() override {
    RecallFiles::SetUp();
    engine::Application::SetDataDir(dir_.string());
    // The notices and labels are compared as English text, with commas between groups of digits.
    engine::Culture::SetCurrent("en_US");
    slots::detail::ResetAccountForTests();
    AdManager::IsRewarded = false;
    engine::Debug::Clear();
    RegisterScenes(rt_, ScenesOptions{SLOTS_MACHINES_DIR});
  }
  void TearDown() override {
    engine::Application::SetDataDir("");
    RecallFiles::TearDown();
  }
  // The extra frame lets the scene's components start, so Recall() and the labels are ready to
  // read when this returns.
  void Load(const std::string& scene) {
    ASSERT_TRUE(rt_.LoadScene(scene));
    rt_.Step(kFrame);
  }
  // The name must exist in the active scene, as the result of Find is used unchecked. A reference
  // taken here ends with its scene, so fetch it again after another Load.
  engine::GameObject& Obj(const std::string& name) { return *rt_.ActiveScene()->Find(name); }
  GameRecall& Recall() { return *Obj("GameRecall").GetComponent<GameRecall>(); }
  // One click of the spin button on this grid, played to the end of its cycle.
  void SpinOn(const Grid& g) {
    // Queued before the press, since the spin takes its grid from this generator. The instance
    // belongs to the machine scene, so one has to be loaded.
    GameManager::instance->RNG->QueueGrid(g);
    rt_.QueuePointerDown(Obj("Spin"));
    // The frame between down and up makes the engine see a press and then a release.
    rt_.Step(kFrame);
    rt_.QueuePointerUp(Obj("Spin"));
    // 300 frames are 5 s of game time, enough for the reels to stop and the win to be settled.
    for (int i = 0; i < 5 * 60; ++i) rt_.Step(kFrame);
  }
  std::string NoticeText() { return Obj("Notice").GetComponent<engine::Text>()->text; }

  static constexpr float kFrame = 1.0f / 60.0f;
  engine::Runtime rt_;
};

// Three wilds on reels 2, 3 and 4: Night's scatter, seven free spins.
constexpr Grid kThreeWilds{0, 17, 17, 17, 1, 19, 19, 1, 23, 23, 1, 13, 13, 11, 11, 11};
// Only cells 2, 5 and 8 hold 19: lines 2 and 21 pay three 19s.
constexpr Grid kThree19{0, 17, 19, 13, 11, 19, 23, 13, 19, 17, 23, 7, 11, 7, 13, 23};
// Entry 0 is unused, and three cells make a reel. Each reel shows a single symbol that differs
// from its neighbours', so no line can start a run.
constexpr Grid kLose{0, 17, 17, 17, 19, 19, 19, 23, 23, 23, 13, 13, 13, 11, 11, 11};

TEST_F(RecallScene, SettledSpinsAreRecordedAsPlayedAndKeptAcrossARestart) {
  Load("Night");
  // A fixed clock makes playedAt a value the test can compare.
  Recall().clock = [] { return std::int64_t{1'800'000'000}; };
  // A paid spin wins 7 free spins; the second free spin wins 7 more.
  const std::vector<Grid> grids{kThreeWilds, kThree19, kThreeWilds, kLose};
  for (const Grid& g : grids) SpinOn(g);
  // Taken as a value, because the spin button goes away when another scene loads.
  const std::int64_t shown = Obj("Spin").GetComponent<SpinBtn>()->_totalBalance;

  // A copy for the same reason: it is compared with the history read back after the scene has been
  // left.
  const auto played = Recall().log().records();
  ASSERT_EQ(played.size(), grids.size());
  // What each grid pays on the machine, for comparison (a second hub: only after the play).
  std::vector<std::int64_t> pays;
  std::vector<std::uint32_t> lines;
  {
    const MachineLoad load = LoadMachineFile(std::string(SLOTS_MACHINES_DIR) + "/Night.toml");
    MachineScene night(*load.config);
    for (const Grid& g : grids) {
      night.rng().QueueGrid(g);
      // The call returns the payout and also flags the winning lines in _lines25, which are packed
      // into bits below in the record's form.
      pays.push_back(night.payout().GetPayout_25(10000));
      std::uint32_t bits = 0;
      for (std::size_t i = 0; i < 25; ++i) bits |= night.payout()._lines25[i] ? 1u << i : 0;
      // Cleared by hand, so that one grid's lines are not counted for the next.
      night.payout()._lines25.fill(false);
      lines.push_back(bits);
    }
  }
  for (std::size_t k = 0; k < grids.size(); ++k) {
    // Turns the order round: with four spins, k = 0 is the oldest and sits at played[3].
    const SpinRecord& r = played[grids.size() - 1 - k];  // newest first
    SCOPED_TRACE("spin " + std::to_string(k + 1));
    // The grid's cells start at index 1 and the record's at 0.
    for (std::size_t c = 0; c < 15; ++c) EXPECT_EQ(r.cells[c], grids[k][c + 1]);
    EXPECT_EQ(r.bet, 10000);
    EXPECT_EQ(r.payout, pays[k]);
    EXPECT_EQ(r.lines, lines[k]);
    EXPECT_EQ(r.playedAt, 1'800'000'000);
  }
  // played[2] is the second spin, the one with three 19s.
  EXPECT_EQ(played[2].hits, 3);
  struct Free {
    std::int32_t number, of;
  };
  // A free spin records its number and the total known when it began. Spin 3 wins seven more but
  // is still 2 of 7; the spin after it is 3 of 14.
  const Free expected[] = {{0, 0}, {1, 7}, {2, 7}, {3, 14}};  // oldest first
  for (std::size_t k = 0; k < grids.size(); ++k) {
    const SpinRecord& r = played[grids.size() - 1 - k];
    EXPECT_EQ(r.freeSpin, expected[k].number) << "spin " << k + 1;
    EXPECT_EQ(r.freeSpins, expected[k].of) << "spin " << k + 1;
  }
  EXPECT_EQ(played[0].balance, shown);

  // A new run: the scene reads the same spins back from its file.
  slots::detail::ResetAccountForTests();
  // Loading another machine first shows that the histories are separate and makes Night's scene be
  // built anew.
  Load("Evening");
  EXPECT_TRUE(Recall().log().empty()) << "each machine keeps its own spins";
  Load("Night");
  EXPECT_EQ(Recall().log().records(), played);
  EXPECT_TRUE(NoticeText().empty()) << NoticeText();
}

TEST_F(RecallScene, DamagedFileIsSetAsideAndPlayGoesOn) {
  const std::string path = RecallPath(dir_.string(), "Evening");
  // The magic, version 1 and the first byte of a record count, then the file ends: a truncated
  // header.
  Put(path, Bytes{'S', 'L', 'R', 'C', 1, 0, 3});
  Load("Evening");
  EXPECT_EQ(NoticeText(), "The spin history was damaged and has been set aside.");
  EXPECT_TRUE(Recall().log().empty());
  SpinOn(kThree19);
  ASSERT_EQ(Recall().log().size(), 1u);
  // The spin replaced the damaged file with one that reads without error and matches the history
  // in memory.
  const RecallRead again = ReadRecall(path, "Evening", false);
  EXPECT_TRUE(again.error.empty()) << again.error;
  EXPECT_EQ(again.log.records(), Recall().log().records());
  // Counted in the directory itself: the damaged file was kept once, and the later write did not
  // add a second copy.
  int aside = 0;
  for (const auto& e : fs::directory_iterator(dir_))
    aside += e.path().filename().string().starts_with("recall-Evening.bin.damaged-") ? 1 : 0;
  EXPECT_EQ(aside, 1);
}

// Every rename fails: the history cannot be kept on disk.
class NoRename : public slots::storage::FileOps {
 public:
  int Rename(const char*, const char*) override {
    // Fails the way the system call does, with -1 and the reason in errno.
    errno = EACCES;
    return -1;
  }
};

TEST_F(RecallScene, UnwritableFileIsReportedAndTheSpinStillSettles) {
  Load("Evening");
  NoRename ops;
  // Installed after the scene has loaded, so only writes made by the spin meet the failure. The
  // pointer refers to a local object and must be reset before the test ends.
  slots::storage::SetFileOpsForTests(&ops);
  // The record is written when the spin is decided, so the notice shows while the reels roll.
  GameManager::instance->RNG->QueueGrid(kThree19);
  // The steps of SpinOn written out, because the notice has to be read half a second into the spin
  // and not after it has settled.
  rt_.QueuePointerDown(Obj("Spin"));
  rt_.Step(kFrame);
  rt_.QueuePointerUp(Obj("Spin"));
  for (int i = 0; i < 30; ++i) rt_.Step(kFrame);
  EXPECT_EQ(NoticeText(), "The spin history could not be saved.");
  for (int i = 0; i < 5 * 60; ++i) rt_.Step(kFrame);
  // The real operations are restored before the final checks; the spin is over by then.
  slots::storage::SetFileOpsForTests(nullptr);
  EXPECT_EQ(Recall().log().size(), 1u) << "the spin stays in this run's history";
  // The failed write did not stop the round: the bet is counted once.
  EXPECT_EQ(Obj("Spin").GetComponent<SpinBtn>()->_betTimes, 1);
}

// "1,234,567": the chips as the labels show them in the English culture.
std::string Grouped(std::int64_t v) {
  // The sign is taken off first and put back at the end, so it does not count as a digit when the
  // groups are formed.
  std::string digits = std::to_string(v < 0 ? -v : v), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: in 1234567 before the 2 with
    // six left and before the 5 with three left. The test on i keeps 123456 from starting with a
    // comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return v < 0 ? "-" + out : out;
}

// From a balance of 300,000,000 every spin's record, the counters and the files hold the chips
// exactly: a float balance would record 299,750,016 for the first losing spin and drift on.
TEST_F(RecallScene, ChipsStayExactFromABalanceAFloatCannotHold) {
  Level& lv = Game::current().lv;
  lv.SetChips(300'000'000, 0, 0);
  // Saved before the scene loads, so memory and disk agree on the starting chips.
  ASSERT_TRUE(SaveLoad::Save());
  Load("Evening");
  const SpinBtn& spin = *Obj("Spin").GetComponent<SpinBtn>();
  ASSERT_EQ(spin._totalBalance, 300'000'000);
  const std::vector<Grid> grids{kLose, kThree19, kThree19, kLose, kThree19, kLose, kThree19, kThree19};
  // A separate count in whole chips, kept by the test and compared after every spin, so an error
  // shows at the spin that caused it.
  std::int64_t balance = 300'000'000, won = 0, bets = 0;
  for (const Grid& g : grids) {
    SpinOn(g);
    const SpinRecord& r = Recall().log().records().front();
    // The stake is 25 lines at 10,000 chips each, 250,000 in all.
    balance += r.payout - 250'000;
    won += r.payout;
    bets += 250'000;
    EXPECT_EQ(r.account.balance, balance);
    EXPECT_EQ(r.balance, balance) << "the shown balance";
    EXPECT_EQ(r.account.totalWon, won);
    EXPECT_EQ(r.account.bets, bets);
    EXPECT_EQ(spin._totalBalance, balance);
    EXPECT_EQ(Obj("Balance").GetComponent<engine::Text>()->text, "Your Chips: " + Grouped(balance));
    EXPECT_EQ(Obj("WonTotal").GetComponent<engine::Text>()->text, "Won Total: " + Grouped(won));
  }
  // Eight spins fit in the ten that are kept, so the last record is still the first spin.
  EXPECT_EQ(Recall().log().records().back().account.balance, 299'750'000) << "the first spin lost its stake";
  EXPECT_GT(won, 0) << "some spins paid";
  std::string error;
  // The side file holds the account in whole chips, so it is compared without any conversion.
  const auto side = DecodeSide(Slurp(dir_ / "savedGame.side"), error);
  ASSERT_TRUE(side) << error;
  EXPECT_EQ(side->account.balance, balance);
  EXPECT_EQ(side->account.totalWon, won);
  EXPECT_EQ(side->account.bets, bets);
  const auto save = detail::DecodeSave(Slurp(dir_ / "savedGame.gd"));
  ASSERT_TRUE(save.level) << save.error;
  // The save itself stores floats, so the expected value is rounded in the same way before
  // comparing.
  EXPECT_EQ(save.level->balance, static_cast<float>(balance));
  EXPECT_EQ(save.level->totalWon, static_cast<float>(won));
  EXPECT_EQ(save.level->betsCount, static_cast<float>(bets));
  // A restart takes the exact chips back.
  detail::ResetAccountForTests();
  SaveLoad::Load();
  // With the account in memory reset, the exact figure can only have come from disk, although the
  // save alone holds a rounded one.
  EXPECT_EQ(Game::current().lv.Balance(), balance);
}

// The largest bet on Evening's Collosal jackpot pays 18,000 times float(85,899,345), far past the
// int range, in full: in the record, the spin log, the balance and its label.
TEST_F(RecallScene, APayoutPastTheIntRangeIsPaidInFull) {
  Level& lv = Game::current().lv;
  lv.SetChips(3'000'000'001, 0, 0);
  ASSERT_TRUE(SaveLoad::Save());
  Load("Evening");
  // The largest bet whose stake fits an int: 25 times 85,899,345 is 2,147,483,625, and one chip
  // more per line would pass 2,147,483,647.
  Obj("Bet").GetComponent<engine::InputField>()->SetText("85899345");
  constexpr Grid kTwoLinesOf2{0, 2, 7, 11, 2, 13, 17, 2, 2, 19, 2, 7, 11, 2, 13, 17};
  SpinOn(kTwoLinesOf2);
  const SpinBtn& spin = *Obj("Spin").GetComponent<SpinBtn>();
  // As a float the bet is 85,899,344. Times 18,000 that is 1,546,188,192,000, and the nearest
  // float is 1,546,188,226,560, the amount paid. The stake is taken off in whole chips, which
  // leaves 1,547,040,742,936.
  constexpr std::int64_t kPaid = 1'546'188'226'560, kAfter = 3'000'000'001 - 2'147'483'625 + kPaid;
  EXPECT_EQ(spin.payout, kPaid);
  EXPECT_EQ(spin.outCSV[0].payout, kPaid);
  const SpinRecord& r = Recall().log().records().front();
  EXPECT_EQ(r.payout, kPaid);
  EXPECT_EQ(r.account.balance, kAfter);
  EXPECT_EQ(Game::current().lv.Balance(), kAfter);
  EXPECT_EQ(Game::current().lv.TotalWon(), kPaid);
  EXPECT_EQ(Obj("Balance").GetComponent<engine::Text>()->text, "Your Chips: 1,547,040,742,936");
}

}  // namespace
}  // namespace slots::recall
