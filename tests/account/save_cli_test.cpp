// slots-cli save show / save write, run as the built binary.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "account/Level.h"
#include "account/Nrbf.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SaveCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/slots-save-cli-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs slots-cli with args (already quoted), keeping stdout and stderr.
  int Run(const std::string& args) {
    const std::string cmd = std::string("'") + SLOTS_CLI + "' " + args + " >'" + (dir_ / "out").string() +
                            "' 2>'" + (dir_ / "err").string() + "'";
    const int status = std::system(cmd.c_str());
    out_ = Slurp(dir_ / "out");
    err_ = Slurp(dir_ / "err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Path(const std::string& name) const { return "'" + (dir_ / name).string() + "'"; }

  fs::path dir_;
  std::string out_, err_;
};

TEST_F(SaveCliTest, ShowPrintsTheNineFieldsAsJson) {
  const std::string fixture = std::string(SLOTS_FIXTURES_DIR) + "/save/level3.gd";
  ASSERT_EQ(Run("save show '" + fixture + "'"), 0) << err_;
  EXPECT_EQ(out_.rfind("{\"lv_current\":3,\"exp_current\":6,\"balance\":1234567,\"totalWon\":6e+07,"
                       "\"betsCount\":7e+07,\"exp_percent\":0.25,\"exp_limit\":[0,1,3,6,10,",
                       0),
            0u)
      << out_;
  EXPECT_NE(out_.find(",1225,1275],\"totalWon_limit\":[0,1e+07,3e+07,"), std::string::npos) << out_;
  EXPECT_NE(out_.find(",1.275e+10],\"mul\":1e+07}\n"), std::string::npos) << out_;
  EXPECT_EQ(out_.back(), '\n');
  EXPECT_TRUE(err_.empty());
}

TEST_F(SaveCliTest, WriteMakesANewRecordWithTheGivenFields) {
  ASSERT_EQ(
      Run("save write " + Path("s.gd") +
          " lv_current=3 exp_current=6 balance=1234567 totalWon=6e7 betsCount=70000000 exp_percent=0.25"),
      0)
      << err_;
  // The same record as the reference serializer's fixture, apart from the library name.
  const auto r = slots::detail::DecodeSave([&] {
    const std::string s = Slurp(dir_ / "s.gd");
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }());
  ASSERT_TRUE(r.level) << r.error;
  slots::detail::StoredLevel expected = slots::detail::ToStored(slots::Level());
  expected.lv_current = 3;
  expected.exp_current = 6;
  expected.balance = 1234567;
  expected.totalWon = 60000000;
  expected.betsCount = 70000000;
  expected.exp_percent = 0.25f;
  EXPECT_EQ(*r.level, expected);
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << e.path();

  // Fields not given keep the new record's values; show reads what write wrote.
  ASSERT_EQ(Run("save write " + Path("t.gd") + " balance=-0.5"), 0) << err_;
  ASSERT_EQ(Run("save show " + Path("t.gd")), 0) << err_;
  EXPECT_EQ(out_.rfind("{\"lv_current\":0,\"exp_current\":0,\"balance\":-0.5,\"totalWon\":0,", 0), 0u)
      << out_;
}

TEST_F(SaveCliTest, BadInputIsRefusedWithExitStatus2) {
  std::ofstream(dir_ / "damaged.gd") << "not a save file";
  ASSERT_EQ(Run("save write " + Path("old.gd") + " balance=5"), 0) << err_;
  const std::string old = Slurp(dir_ / "old.gd");
  const struct {
    std::string args, error;
  } cases[] = {
      {"save show " + Path("missing.gd"), "missing.gd"},
      {"save show " + Path("damaged.gd"), "save file:"},
      {"save show " + Path(""), "Is a directory"},
      {"save write " + Path("old.gd") + " colour=blue", "unknown key colour"},
      {"save write " + Path("old.gd") + " mul=5", "unknown key mul"},
      {"save write " + Path("old.gd") + " exp_limit=5", "unknown key exp_limit"},
      {"save write " + Path("old.gd") + " balance", "not KEY=VALUE"},
      {"save write " + Path("old.gd") + " balance=abc", "balance: 'abc'"},
      {"save write " + Path("old.gd") + " balance=", "balance: ''"},
      {"save write " + Path("old.gd") + " balance=nan", "balance: 'nan'"},
      {"save write " + Path("old.gd") + " totalWon=inf", "totalWon: 'inf'"},
      {"save write " + Path("old.gd") + " lv_current=1.5", "lv_current: '1.5'"},
      {"save write " + Path("old.gd") + " lv_current=99999999999", "lv_current: '99999999999'"},
      {"save write " + Path("old.gd") + " lv_current=51", "lv_current 51 is outside 0..50"},
      {"save write " + Path("old.gd") + " exp_current=-1", "exp_current -1"},
      {"save write " + Path("old.gd") + " balance=1 balance=2", "given twice"},
      {"save write " + Path("no/such/folder.gd") + " balance=1", "cannot create"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.args;
    EXPECT_NE(err_.find(c.error), std::string::npos) << c.args << ": " << err_;
    EXPECT_TRUE(out_.empty()) << c.args;
  }
  EXPECT_EQ(Slurp(dir_ / "old.gd"), old);  // a refused write leaves the file as it was
}

}  // namespace
