// Which folder a run works in: the study folder the HotSync manager names, else
// the programs' own folder, which an installation never lends.
#include "platform/study_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "platform/temporary_folder.h"

namespace ardeno::platform {
namespace {

namespace fs = std::filesystem;

// Sets the study folder variable for one test and puts the caller's back.
class StudyFolderVariable {
 public:
  explicit StudyFolderVariable(const std::optional<std::string>& value) {
    if (const char* old = std::getenv(kStudyFolderVariable)) saved_ = old;
    if (value) ::setenv(kStudyFolderVariable, value->c_str(), 1);
    else ::unsetenv(kStudyFolderVariable);
  }
  ~StudyFolderVariable() {
    if (saved_) ::setenv(kStudyFolderVariable, saved_->c_str(), 1);
    else ::unsetenv(kStudyFolderVariable);
  }

 private:
  std::optional<std::string> saved_;
};

TEST(StudyFolderTest, TheNamedFolderWinsOverTheProgramsOwn) {
  const TemporaryFolder study("study-folder-test");
  PosixFileSystem files;
  const struct {
    std::optional<std::string> named;
    std::string expected;
  } cases[] = {
      {std::nullopt, files.ExecutableFolder()},
      {"", files.ExecutableFolder()},
      {study.path().string(), study.path().string()},
      {study.path().string() + "/", study.path().string()},
      {study.path().string() + "/./sub/..", study.path().string()},
  };
  for (const auto& c : cases) {
    const StudyFolderVariable variable(c.named);
    EXPECT_EQ(files.StudyFolder(), c.expected) << c.named.value_or("(unset)");
  }
}

TEST(StudyFolderTest, InstalledProgramsNeedANamedFolderThatExists) {
  // The tests run from the build folder, whose bin/ has the data folder beside it.
  ASSERT_TRUE(HoldsInstalledPrograms(PosixFileSystem().ExecutableFolder()));
  const TemporaryFolder study("study-folder-test");
  {
    const StudyFolderVariable variable(std::nullopt);
    const std::string refusal = StudyFolderRefusal();
    EXPECT_NE(refusal.find("No study folder was named"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("ardeno hotsync --study STUDYFOLDER HANDHELD"), std::string::npos);
  }
  {
    const StudyFolderVariable variable(study.path().string());
    EXPECT_EQ(StudyFolderRefusal(), "");
  }
  {
    const StudyFolderVariable variable((study.path() / "missing").string());
    EXPECT_NE(StudyFolderRefusal().find("is not a folder"), std::string::npos);
  }
  EXPECT_FALSE(HoldsInstalledPrograms(study.path()));
}

}  // namespace
}  // namespace ardeno::platform
