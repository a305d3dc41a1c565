// Files read and written by name: a link, a FIFO, a device or another user's
// file in the place of the file, each refused or replaced without being
// followed, waited on or rewritten; reads bounded.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/bounded_read.h"
#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/palm_file_io.h"
#include "tests/support/handheld_fixture.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kVictimText = "the victim's own text\n";
constexpr uid_t kNobody = 65534;

struct stat StatusOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status;
}

class NamedFilesTest : public ::testing::Test {
 public:
  TemporaryHandheld folder;

  fs::path Victim() {
    const fs::path victim = folder.path() / "victim.txt";
    std::ofstream(victim) << kVictimText;
    return victim;
  }
  fs::path Link() {
    const fs::path link = folder.path() / "out.html";
    fs::create_symlink(Victim(), link);
    return link;
  }
  fs::path Fifo() {
    const fs::path fifo = folder.path() / "out.html";
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    return fifo;
  }
};

// Every writer of the program, each onto a link and onto a FIFO that no one
// reads: refused by name at once, the link's target untouched.
TEST_F(NamedFilesTest, EveryWriterRefusesALinkAndAFifoByName) {
  const platform::Bytes bytes = {'n', 'e', 'w'};
  const struct {
    const char* writer;
    std::function<void(const fs::path&)> write;
  } writers[] = {
      {"replace", [&](const fs::path& p) { platform::ReplaceFileAtomically(p, bytes); }},
      {"write in place", [&](const fs::path& p) { platform::WriteFileBytes(p, bytes); }},
      {"append", [&](const fs::path& p) { platform::AppendFileBytes(p, bytes); }},
      {"log append", [](const fs::path& p) { platform::PosixFileSystem().AppendText(p, "x"); }},
      {"whole log", [](const fs::path& p) { platform::PosixFileSystem().WriteText(p, "x"); }},
  };
  const struct {
    const char* planted;
    std::function<fs::path(NamedFilesTest&)> plant;
    const char* says;
  } places[] = {
      {"link", [](NamedFilesTest& t) { return t.Link(); }, "it is a symbolic link"},
      {"fifo", [](NamedFilesTest& t) { return t.Fifo(); }, "it is not a regular file"},
  };
  for (const auto& writer : writers) {
    for (const auto& place : places) {
      SCOPED_TRACE(std::string(writer.writer) + " onto a " + place.planted);
      const fs::path planted = place.plant(*this);
      try {
        writer.write(planted);
        ADD_FAILURE() << "written";
      } catch (const Error& failure) {
        EXPECT_NE(failure.description().find(planted.string() + ": " + place.says),
                  std::string::npos)
            << failure.description();
      }
      EXPECT_EQ(ReadFileText(folder.path() / "victim.txt"), kVictimText);
      fs::remove(planted);
    }
  }
}

// A file of another user where an output goes is replaced by a file of our
// own, private; the other user's file is neither rewritten nor reopened.
TEST_F(NamedFilesTest, AnotherUsersFileIsReplacedByAPrivateFileNeverRewritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a file of another user takes root";
  const fs::path out = Victim();
  ASSERT_EQ(::chown(out.c_str(), kNobody, kNobody), 0);
  fs::permissions(out, fs::perms(0644));
  const fs::path kept = folder.path() / "kept";
  fs::create_hard_link(out, kept);

  platform::ReplaceFileAtomically(out, {'n', 'e', 'w'});
  EXPECT_EQ(ReadFileText(out), "new");
  EXPECT_EQ(StatusOf(out).st_uid, ::geteuid());
  EXPECT_EQ(StatusOf(out).st_mode & 07777, 0600u);
  EXPECT_NE(StatusOf(out).st_ino, StatusOf(kept).st_ino);
  EXPECT_EQ(ReadFileText(kept), kVictimText);
  EXPECT_EQ(StatusOf(kept).st_uid, kNobody);

  // A file of our own keeps the mode its owner gave it.
  fs::permissions(out, fs::perms(0640));
  platform::ReplaceFileAtomically(out, {'a', 'g', 'a', 'i', 'n'});
  EXPECT_EQ(StatusOf(out).st_mode & 07777, 0640u);
}

// A temporary file planted under the name the writer uses is not written into.
TEST_F(NamedFilesTest, APlantedTemporaryIsNeverTakenOver) {
  const fs::path out = folder.path() / "out.csv";
  const fs::path temporary =
      folder.path() / (".out.csv.tmp-" + std::to_string(::getpid()));
  fs::create_symlink(Victim(), temporary);
  platform::ReplaceFileAtomically(out, {'o', 'k'});
  EXPECT_EQ(ReadFileText(out), "ok");
  EXPECT_EQ(ReadFileText(folder.path() / "victim.txt"), kVictimText);
}

TEST_F(NamedFilesTest, BoundedReadsEndAtOnceOnDevicesFifosAndBigFiles) {
  const fs::path big = folder.path() / "big";
  std::ofstream(big) << std::string(1001, 'x');
  const fs::path folderItself = folder.path() / "a-folder";
  fs::create_directory(folderItself);
  const struct {
    fs::path path;
    const char* says;
  } cases[] = {
      {"/dev/zero", "it is not a regular file"},
      {Fifo(), "it is not a regular file"},
      {folderItself, "it is not a regular file"},
      {big, "it holds more than the 1000 bytes that the test's bound allows"},
      {folder.path() / "missing", "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    try {
      platform::ReadBoundedFile(c.path, 1000, "the test's bound");
      ADD_FAILURE() << "read";
    } catch (const Error& failure) {
      EXPECT_TRUE(failure.description().starts_with("Cannot read " + c.path.string() + ": " +
                                                    c.says))
          << failure.description();
    }
  }
  std::ofstream(big, std::ios::trunc) << std::string(1000, 'x');
  EXPECT_EQ(platform::ReadBoundedFile(big, 1000, "the test's bound").size(), 1000u);
  EXPECT_EQ(platform::ReadRegularFileFrom(folder.path() / "out.html", 0, 10), "");
  EXPECT_EQ(platform::ReadRegularFileFrom("/dev/zero", 0, 10), "");
  EXPECT_EQ(platform::ReadRegularFileFrom(big, 995, 10), "xxxxx");
}

}  // namespace
}  // namespace ardeno::testing
