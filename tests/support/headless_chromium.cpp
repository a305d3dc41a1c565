// Finding and running the headless browser.
#include "tests/support/headless_chromium.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "tests/support/handheld_fixture.h"

namespace ardeno::testing {

namespace fs = std::filesystem;

namespace {

// Looks for a browser once, at construction, and keeps its path; an empty path stands for none.
// Each run starts that browser as a child process under a time limit, and the drawing check builds
// on such a run, reading the screenshot back from disk.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (folder.empty()) continue;
    const fs::path candidate = fs::path(folder) / name;
    // X_OK also succeeds for a directory that may be searched, hence the second test.
    if (::access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate)) {
      return candidate.string();
    }
  }
  return "";
}

}  // namespace

HeadlessChromium::HeadlessChromium() {
  // A set but empty variable counts as unset; any other value is taken without looking at the
  // file.
  if (const char* chosen = std::getenv("ARDENO_TEST_CHROMIUM"); chosen && *chosen) {
    path_ = chosen;
    return;
  }
  for (const char* name : {"chromium", "chromium-browser"}) {
    path_ = OnPath(name);
    if (found()) return;
  }
}

ProcessResult HeadlessChromium::Open(const fs::path& page, const std::string& action,
                                     const fs::path& profile,
                                     const std::string& windowSize) const {
  if (!found()) {
    // The same status RunProcess gives when a program cannot be executed.
    return {127, "", "no chromium on PATH and ARDENO_TEST_CHROMIUM is not set"};
  }
  // RunProcess does no PATH search, so timeout is named by its full path.
  return RunProcess({"/usr/bin/timeout", "120", path_, "--headless", "--no-sandbox",
                     "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--user-data-dir=" + profile.string(),
                     "--window-size=" + windowSize, action, "file://" + page.string()});
}

void HeadlessChromium::ExpectDrawn(const fs::path& page, const fs::path& shot,
                                   const fs::path& profile,
                                   const std::string& windowSize) const {
  const ProcessResult drawn = Open(page, "--screenshot=" + shot.string(), profile, windowSize);
  ASSERT_EQ(drawn.exitStatus, 0) << drawn.err;
  // A missing screenshot reads as "" and fails the size check, which also guards the substr below.
  const std::string png = ReadFileText(shot);
  ASSERT_GT(png.size(), 10000u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

}  // namespace ardeno::testing
