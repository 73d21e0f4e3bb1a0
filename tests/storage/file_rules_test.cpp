// The rules every file of the data folder is written and read by: no write lands on a file a
// symbolic link names, a replaced file keeps its mode, new files and folders are never wider than
// 0644 and 0755, and only regular files are read, so a pipe in their place is refused at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "storage/AtomicFile.h"

namespace fs = std::filesystem;
using slots::storage::FileRead;
using slots::storage::Links;
using slots::storage::Readable;
using slots::storage::ReadFileBounded;
using slots::storage::WriteFileAtomically;
using Bytes = std::vector<std::uint8_t>;

namespace {

class FileRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "slots-file-rules-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    oldMask_ = ::umask(0022);
  }
  void TearDown() override {
    ::umask(oldMask_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  static std::string Text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void Put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  static unsigned Mode(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
  }
  // The names in the folder that start with prefix.
  std::vector<std::string> Named(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path().filename().string());
    return out;
  }

  fs::path dir_;
  mode_t oldMask_ = 0;
  const Bytes bytes_{'n', 'e', 'w'};
};

// A link in place of one of the game's files goes aside, link and all; the file it named keeps
// its bytes and the game's file becomes a plain file of its own.
TEST_F(FileRulesTest, AGameWriteSetsALinkAsideAndNeverWritesWhereItPoints) {
  Put(dir_ / "elsewhere", "precious");
  fs::create_symlink(dir_ / "elsewhere", dir_ / "savedGame.gd");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically((dir_ / "savedGame.gd").string(), bytes_, error)) << error;
  EXPECT_EQ(Text(dir_ / "elsewhere"), "precious");
  EXPECT_FALSE(fs::is_symlink(dir_ / "savedGame.gd"));
  EXPECT_EQ(Text(dir_ / "savedGame.gd"), "new");
  const auto aside = Named("savedGame.gd.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(fs::is_symlink(dir_ / aside[0]));
}

// A pipe in place of a game's file would make a write in place wait for a reader forever.
TEST_F(FileRulesTest, AGameWriteSetsAPipeAsideInsteadOfWaitingOnIt) {
  ASSERT_EQ(::mkfifo((dir_ / "settings.cfg").c_str(), 0644), 0);
  std::string error;
  ASSERT_TRUE(WriteFileAtomically((dir_ / "settings.cfg").string(), bytes_, error)) << error;
  EXPECT_TRUE(fs::is_regular_file(dir_ / "settings.cfg"));
  EXPECT_EQ(Named("settings.cfg.damaged-").size(), 1u);
}

// A folder in the file's place is not set aside: the write fails and says why.
TEST_F(FileRulesTest, AGameWriteOverAFolderFailsWithTheSystemsReason) {
  fs::create_directory(dir_ / "recall-Night.bin");
  std::string error;
  EXPECT_FALSE(WriteFileAtomically((dir_ / "recall-Night.bin").string(), bytes_, error));
  EXPECT_NE(error.find((dir_ / "recall-Night.bin").string()), std::string::npos) << error;
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(dir_ / "recall-Night.bin"));
}

// A path a user names to a tool is followed: the link stays and the file it names is replaced.
TEST_F(FileRulesTest, AToolWriteFollowsALinkTheUserNamed) {
  Put(dir_ / "real.gd", "old");
  fs::create_symlink(dir_ / "real.gd", dir_ / "link.gd");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically((dir_ / "link.gd").string(), bytes_, error, Links::Follow)) << error;
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.gd"));
  EXPECT_EQ(Text(dir_ / "real.gd"), "new");
}

TEST_F(FileRulesTest, AReplacedFileKeepsItsModeAndANewOneIsNeverWiderThan0644) {
  std::string error;
  for (const Links links : {Links::SetAside, Links::Follow}) {
    const fs::path kept = dir_ / "kept";
    Put(kept, "old");
    ASSERT_EQ(::chmod(kept.c_str(), 0600), 0);
    ASSERT_TRUE(WriteFileAtomically(kept.string(), bytes_, error, links)) << error;
    EXPECT_EQ(Mode(kept), 0600u);
    fs::remove(kept);
  }
  ::umask(0);
  ASSERT_TRUE(WriteFileAtomically((dir_ / "fresh").string(), bytes_, error)) << error;
  EXPECT_EQ(Mode(dir_ / "fresh"), 0644u);
  ::umask(0077);
  ASSERT_TRUE(WriteFileAtomically((dir_ / "private").string(), bytes_, error)) << error;
  EXPECT_EQ(Mode(dir_ / "private"), 0600u);
}

TEST_F(FileRulesTest, NewFoldersAreNeverWiderThan0755) {
  ::umask(0);
  ASSERT_FALSE(engine::Application::MakeFolders((dir_ / "a/b").string()));
  EXPECT_EQ(Mode(dir_ / "a"), 0755u);
  EXPECT_EQ(Mode(dir_ / "a/b"), 0755u);
  ::umask(0077);
  ASSERT_FALSE(engine::Application::MakeFolders((dir_ / "c").string()));
  EXPECT_EQ(Mode(dir_ / "c"), 0700u);
  // An existing folder is fine; a file in the way is named with the system's reason.
  EXPECT_FALSE(engine::Application::MakeFolders((dir_ / "a").string()));
  Put(dir_ / "file", "x");
  EXPECT_EQ(engine::Application::MakeFolders((dir_ / "file/d").string()), std::errc::not_a_directory);
}

// The game's files are read only when they are regular files: a pipe, a device or a folder is
// refused at once with a reason; a missing file is no error.
TEST_F(FileRulesTest, OnlyRegularFilesAreReadAsTheGamesOwn) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
  fs::create_directory(dir_ / "folder");
  struct Case {
    fs::path path;
    const char* reason;
  };
  for (const Case& c :
       {Case{dir_ / "pipe", "it is not a regular file"}, Case{"/dev/null", "it is not a regular file"},
        Case{dir_ / "folder", "Is a directory"}}) {
    const FileRead r = ReadFileBounded(c.path.string(), 100);
    EXPECT_FALSE(r.ok()) << c.path;
    EXPECT_FALSE(r.missing) << c.path;
    EXPECT_NE(r.error.find(c.path.string()), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
  }
  EXPECT_TRUE(ReadFileBounded((dir_ / "none").string(), 100).missing);
  EXPECT_TRUE(ReadFileBounded((dir_ / "none").string(), 100).error.empty());
}

TEST_F(FileRulesTest, AReadStopsOneByteAfterTheLimit) {
  Put(dir_ / "big", std::string(5000, 'x'));
  const FileRead r = ReadFileBounded((dir_ / "big").string(), 100);
  EXPECT_TRUE(r.tooLarge);
  EXPECT_EQ(r.bytes.size(), 101u);
  const FileRead whole = ReadFileBounded((dir_ / "big").string(), 5000);
  EXPECT_FALSE(whole.tooLarge);
  EXPECT_EQ(whole.bytes.size(), 5000u);
}

// A tool reads what a pipe brings, as `audit <(zcat log.gz)` needs.
TEST_F(FileRulesTest, AToolReadsAPipe) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::thread writer([w = fds[1]] {
    const char text[] = "through a pipe";
    (void)!::write(w, text, sizeof text - 1);
    ::close(w);
  });
  const FileRead r = ReadFileBounded("/dev/fd/" + std::to_string(fds[0]), 100, Readable::StreamsToo);
  writer.join();
  ::close(fds[0]);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), "through a pipe");
}

}  // namespace
