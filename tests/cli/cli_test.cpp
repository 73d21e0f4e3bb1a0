// slots-cli as scripts meet it: its exit statuses (0, 1 for audit's FAILED verdict, 2 for any
// trouble), written in every help text; output that cannot be written is trouble, never
// success; and messages that echo a name escape its control characters.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out, err;
};

class Cli : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("slots-cli-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "data");
    // What the subcommands read: a save file, an exported spin log and an empty data folder.
    ASSERT_EQ(Run("save write save.gd balance=5000").status, 0);
    ASSERT_EQ(Run("simulate --machine Evening --spins 2000 --log log.csv").status, 0);
    std::ofstream(dir_ / "grid.txt") << "13,17,19,3,5,7,11,23,2,17,19,23,5,7,11\n";
    // The same log with the first row's running RTP changed: audit's FAILED verdict.
    std::ifstream log(dir_ / "log.csv");
    std::ofstream bad(dir_ / "bad.csv");
    std::string line;
    for (int n = 0; std::getline(log, line); ++n) {
      if (n == 1) line.replace(line.find('%') - 4, 4, "9.99");
      bad << line << "\n";
    }
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  static std::string Slurp(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
  }
  // Runs `slots-cli ARGS` under bash ($'...' names, <(...) pipes) in the scratch folder; out
  // names where stdout goes when it is not captured.
  static Result Run(const std::string& args, const std::string& out = "") {
    const fs::path o = dir_ / "out.txt", e = dir_ / "err.txt", script = dir_ / "run.sh";
    std::ofstream sh(script);
    sh << "set -o pipefail\ncd '" << dir_.string() << "'\n'" << SLOTS_CLI << "' " << args << " >";
    if (out.empty())
      sh << "'" << o.string() << "'";
    else
      sh << out;
    sh << " 2>'" << e.string() << "'\n";
    sh.close();
    const int rc = std::system(("bash '" + script.string() + "'").c_str());
    Result r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = out.empty() ? Slurp(o) : "";
    r.err = Slurp(e);
    return r;
  }
  static inline fs::path dir_;
};

// Every subcommand that prints, once as usual and once into a full disk: the second is trouble.
TEST_F(Cli, EverySubcommandReportsOutputThatCannotBeWritten) {
  struct Case {
    std::string args;
    int status;  // with somewhere to write
  };
  const std::vector<Case> cases{
      {"eval --machine Evening <grid.txt", 0},
      {"simulate --machine Evening --spins 1000", 0},
      {"simulate --machine Evening --spins 1000 --json", 0},
      {"save show save.gd", 0},
      {"recall data", 0},
      {"recall data --machine Evening", 0},
      {"audit log.csv --machine Evening --sim-spins 10000", 0},
      {"audit bad.csv --machine Evening --sim-spins 10000", 1},
      {"--help", 0},
      {"help", 0},
      {"help audit", 0},
      {"eval --help", 0},
      {"--version", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Result fine = Run(c.args);
    EXPECT_EQ(fine.status, c.status) << fine.err;
    EXPECT_FALSE(fine.out.empty());
    const Result full = Run(c.args, "/dev/full");
    EXPECT_EQ(full.status, 2) << full.err;
    EXPECT_NE(full.err.find("cannot write the output (stdout): No space left on device"), std::string::npos)
        << full.err;
  }
  // A full stderr is trouble as well, even where the result itself was fine.
  const Result quiet = Run("audit log.csv --machine Evening --sim-spins 10000 --start-won 0 2>/dev/full");
  EXPECT_EQ(quiet.status, 0) << "a command that writes nothing to stderr keeps its status";
  const Result told = Run("eval --machine Nope </dev/null 2>/dev/full");
  EXPECT_EQ(told.status, 2);
}

TEST_F(Cli, TheExitStatusesAreWrittenInEveryHelp) {
  for (const std::string args : {"--help", "help", "help eval", "simulate --help", "save show --help",
                                 "recall --help", "audit --help", "save write --help"}) {
    SCOPED_TRACE(args);
    const Result r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Exit status: 0 success; 1 audit's FAILED verdict; 2 trouble"), std::string::npos)
        << r.out;
  }
  EXPECT_EQ(Run("help recall").out, Run("recall --help").out);
  EXPECT_EQ(Run("help save write").out, Run("save write --help").out);
  const Result version = Run("--version");
  EXPECT_EQ(version.out.rfind("slots-cli ", 0), 0u) << version.out;
}

TEST_F(Cli, WordsThatNameNothingAreTrouble) {
  struct Case {
    std::string args, says;
  };
  const std::vector<Case> cases{
      {"frob", "no subcommand \"frob\""},
      {"help frob", "no subcommand \"frob\""},
      {"", "A subcommand is required"},
      {"eval --machine Evening --frob </dev/null", "--frob"},
      {"recall data --machine Nope", "no machine \"Nope\""},
      // At the largest bet a win passes what the simulator's sums hold: no figures from it.
      {"simulate --machine Evening --spins 20000 --bet 85899345", "a payout reached 2,147,483,647 chips"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// A file error names the path and the system's reason; a name with control characters is
// echoed with them escaped, so it cannot colour or move the terminal.
TEST_F(Cli, FileErrorsNameThePathAndTheReasonEscaped) {
  fs::create_directories(dir_ / "folder");
  struct Case {
    std::string args, says;
  };
  const std::vector<Case> cases{
      {"save show none.gd", "cannot open none.gd: No such file or directory"},
      {"save show folder", "cannot read folder: Is a directory"},
      {"save show $'\\e[31mred'", "cannot open \\e[31mred: No such file or directory"},
      {"audit $'a\\tb\\x01.csv' --machine Evening", "cannot open a\\tb\\x01.csv: No such file or directory"},
      {"audit folder --machine Evening", "cannot open folder: Is a directory"},
      {"audit log.csv --machine Evening --save none.gd", "cannot open none.gd: No such file or directory"},
      {"recall $'\\e]0;title\\a'", "\\e]0;title\\x07: No such file or directory"},
      {"eval --machine $'\\e[2J' </dev/null", "\\e[2J"},
      {"frob$'\\e[1m'", "frob\\e[1m"},
      {"eval --machine Evening $'\\e[1m' </dev/null", "\\e[1m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // bash for $'...': the names hold the control characters themselves.
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    for (const char ch : r.err) EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << r.err;
  }
}

// The tools read what a pipe brings and write to /dev/stdout.
TEST_F(Cli, ToolsReadPipesAndWriteToStdout) {
  const Result audit = Run("audit <(cat log.csv) --machine Evening --sim-spins 10000");
  EXPECT_EQ(audit.status, 0) << audit.err;
  const Result show = Run("save show <(cat save.gd)");
  EXPECT_EQ(show.status, 0) << show.err;
  EXPECT_NE(show.out.find("\"balance\":5000"), std::string::npos) << show.out;
  const Result file = Run("save write /dev/stdout balance=7");
  EXPECT_EQ(file.status, 0) << file.err;
  EXPECT_GT(file.out.size(), 100u);
  const Result piped =
      Run("save write /dev/stdout balance=7 | '" + std::string(SLOTS_CLI) + "' save show /dev/stdin");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_NE(piped.out.find("\"balance\":7"), std::string::npos) << piped.out;
}

}  // namespace
