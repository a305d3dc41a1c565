// The data folder of a program: beside the build folder's bin/ as beside an
// installed one, holding current copies of the run-time files.
#include "platform/data_files.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "tests/support/handheld_fixture.h"

namespace ardeno::platform {
namespace {

namespace fs = std::filesystem;

TEST(DataFiles, TheBuildFolderHoldsTheRunTimeFilesBesideItsPrograms) {
  EXPECT_EQ(DataFolder(), (fs::path(ARDENO_BIN_DIR) / ".." / "share" / "ardeno").lexically_normal());
  const fs::path script = DataFile("pg-test-cluster.sh");
  EXPECT_EQ(script.parent_path(), DataFolder());
  EXPECT_EQ(testing::ReadFileText(script),
            testing::ReadFileText(fs::path(ARDENO_SOURCE_DIR) / "scripts" / "pg-test-cluster.sh"));
}

TEST(DataFiles, AMissingFileNamesWhereItWasLookedFor) {
  // A folder is no file either.
  for (const std::string name : {"no-such-file.sh", "."}) {
    SCOPED_TRACE(name);
    try {
      DataFile(name);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_NE(error.description().find("cannot find " + name + " in " +
                                         DataFolder().string()),
                std::string::npos)
          << error.description();
    }
  }
}

}  // namespace
}  // namespace ardeno::platform
