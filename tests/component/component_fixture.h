// A test's world as a caller of the component library sees it: a handheld
// folder with a HotSync session, a registry and an export folder of its own,
// a dialog log that must stay empty, and one instance of CSolvaneUtil that is
// released at the end, after which the library must be free to unload.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/component/component_library.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/session_folder.h"

namespace ardeno::component_testing {

class ComponentTest : public ::testing::Test {
 protected:
  void SetUp() override { util_ = CreateUtility(); }

  void TearDown() override {
    if (util_ != nullptr) util_->lpVtbl->Release(util_);
    EXPECT_EQ(Library().DllCanUnloadNow(), SOLVANE_S_OK) << "an instance outlived its release";
    EXPECT_EQ(testing::ReadFileText(dialogLog_), "") << "a method showed a message box";
  }

  std::filesystem::path registryFile() const { return config_ / "solvane" / "registry.ini"; }

  testing::SessionFolder handheld_;
  testing::TemporaryHandheld scratch_;
  std::filesystem::path config_ = Folder("config");
  std::filesystem::path exports_ = Folder("export");
  std::filesystem::path dialogLog_ = scratch_.path() / "dialogs.jsonl";
  testing::ScopedVariable configVariable_{"XDG_CONFIG_HOME", config_.string()};
  testing::ScopedVariable exportVariable_{"ARDENO_EXPORT_FOLDER", exports_.string()};
  testing::ScopedVariable dialogVariable_{"ARDENO_DIALOG_LOG", dialogLog_.string()};
  Solvane_CSolvaneUtil* util_ = nullptr;

 private:
  std::filesystem::path Folder(const char* name) {
    const std::filesystem::path folder = scratch_.path() / name;
    std::filesystem::create_directories(folder);
    return folder;
  }
};

}  // namespace ardeno::component_testing
