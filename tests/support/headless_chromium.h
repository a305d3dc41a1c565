// Debian's chromium, headless, for the tests that open a generated page in a
// real browser. The browser is ARDENO_TEST_CHROMIUM when set, else chromium or
// chromium-browser found on PATH.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/process_runner.h"

namespace ardeno::testing {

class HeadlessChromium {
 public:
  HeadlessChromium();

  bool found() const { return !path_.empty(); }
  // Opens the page, doing `action` (--dump-dom, --screenshot=FILE), with
  // `profile` a fresh folder for the browser's own files, in a window of
  // `windowSize` ("WIDTH,HEIGHT" pixels); bounded at 120 s. Without a
  // browser, a failed run that says why.
  ProcessResult Open(const std::filesystem::path& page, const std::string& action,
                     const std::filesystem::path& profile,
                     const std::string& windowSize = kScreenWindow) const;
  // Draws the page into the PNG file `shot` and checks that a real picture came out.
  void ExpectDrawn(const std::filesystem::path& page, const std::filesystem::path& shot,
                   const std::filesystem::path& profile,
                   const std::string& windowSize = kScreenWindow) const;

  static constexpr const char* kScreenWindow = "1200,1400";
  static constexpr const char* kWideScreenWindow = "1440,900";
  static constexpr const char* kPaperWindow = "794,1123";  // A4 at 96 dots an inch

 private:
  std::string path_;
};

}  // namespace ardeno::testing
