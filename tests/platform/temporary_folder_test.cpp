// Temporary folders: private, named by their prefix, gone with their content
// at the end unless kept, and a clear error where none can be made.
#include "platform/temporary_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace ardeno::platform {
namespace {

namespace fs = std::filesystem;

class TemporaryFolderTest : public ::testing::Test {
 protected:
  TemporaryFolder base_{"temporary-folder-test"};
};

TEST_F(TemporaryFolderTest, IsAPrivateFolderGoneWithItsContentAtTheEnd) {
  fs::path made;
  {
    TemporaryFolder folder("ardeno-check", base_.path());
    made = folder.path();
    EXPECT_EQ(made.parent_path(), base_.path());
    EXPECT_TRUE(made.filename().string().starts_with("ardeno-check-"));
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
    fs::create_directories(made / "inner");
    std::ofstream(made / "inner" / "file") << "content";
  }
  EXPECT_FALSE(fs::exists(made));
}

TEST_F(TemporaryFolderTest, TwoFoldersOfOnePrefixAreApart) {
  TemporaryFolder first("twin", base_.path());
  TemporaryFolder second("twin", base_.path());
  EXPECT_NE(first.path(), second.path());
}

TEST_F(TemporaryFolderTest, AKeptFolderStays) {
  fs::path made;
  {
    TemporaryFolder folder("kept", base_.path());
    made = folder.path();
    folder.Keep();
  }
  EXPECT_TRUE(fs::is_directory(made));
}

TEST_F(TemporaryFolderTest, AMissingBaseGivesTheSystemsReason) {
  try {
    TemporaryFolder folder("nowhere", base_.path() / "missing");
    ADD_FAILURE() << "made " << folder.path();
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "cannot make a temporary folder: No such file or directory");
  }
}

}  // namespace
}  // namespace ardeno::platform
