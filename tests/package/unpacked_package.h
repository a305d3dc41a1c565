// The Debian package of this build, made with cpack and unpacked with dpkg -x
// into a temporary root once per test run, and its programs run from there as
// on a machine that has only the package: from an empty folder, with a plain
// PATH, no ARDENO_ variables and, where a private mount namespace can be
// made, the source tree and the build folder hidden under empty mounts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/temporary_folder.h"
#include "tests/support/process_runner.h"

namespace ardeno::package_testing {

// The full path of a program of the system (the test's children start by
// path), "" when it has none.
std::string SystemProgram(const std::string& name);

class UnpackedPackage {
 public:
  // The package of this build; built and unpacked on first use, removed at exit.
  static const UnpackedPackage& Get();

  UnpackedPackage(const UnpackedPackage&) = delete;
  UnpackedPackage& operator=(const UnpackedPackage&) = delete;

  const std::filesystem::path& deb() const { return deb_; }
  // The root the package was unpacked into: root() / "usr/bin/ardeno" and so on.
  const std::filesystem::path& root() const { return root_; }
  // An empty folder to run in, made for each call.
  std::filesystem::path NewWorkFolder(const std::string& name) const;
  // Whether the runs could not see the source tree and the build folder.
  bool hidesTrees() const { return hidesTrees_; }

  // Runs a command as a user with only the package would, in workFolder.
  testing::ProcessResult Run(const std::vector<std::string>& argv,
                             const std::filesystem::path& workFolder,
                             const std::vector<std::pair<std::string, std::string>>& environment =
                                 {}) const;
  // Runs one of the unpacked programs (usr/bin/NAME) that way.
  testing::ProcessResult RunProgram(const std::string& name, const std::vector<std::string>& arguments,
                                    const std::filesystem::path& workFolder) const;

 private:
  UnpackedPackage();

  platform::TemporaryFolder scratch_{"ardeno-package"};  // everything the test made
  std::filesystem::path deb_;
  std::filesystem::path root_;
  bool hidesTrees_ = false;
};

}  // namespace ardeno::package_testing
