// Building, unpacking and running the Debian package of this build.
#include "tests/package/unpacked_package.h"

#include <unistd.h>

#include <stdexcept>
#include <string_view>

// A list of "NAME=value" strings ended by a null pointer, which Run goes through to find the
// variables to leave out.
extern char** environ;

namespace ardeno::package_testing {

namespace fs = std::filesystem;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::RunProcess;

namespace {

// For steps without which the package cannot be made. It throws with both outputs of the command,
// so the constructor stops at the step that failed. The argument is a copy because its first word
// is replaced by the full path, and it must not be empty.
ProcessResult MustRun(std::vector<std::string> argv) {
  argv.front() = SystemProgram(argv.front());
  ProcessResult result = RunProcess(argv);
  if (result.exitStatus != 0) {
    throw std::runtime_error(argv.front() + " failed with status " +
                             std::to_string(result.exitStatus) + ":\n" + result.out + result.err);
  }
  return result;
}

// The folders a run must not reach: the build folder and the source tree.
std::vector<fs::path> TreesToHide() { return {ARDENO_BUILD_DIR, ARDENO_SOURCE_DIR}; }

// The words that run a command in a private mount namespace with each of the
// folders under an empty mount (the build folder first, as it may lie inside
// the source tree).
std::vector<std::string> InNamespaceWithout(const std::vector<fs::path>& folders) {
  // For two folders the script mounts over "$1" and "$2", shifts by 2 and then runs what is left.
  // "set -e" ends it at a failed mount, so the command never starts with a folder still visible,
  // and "exec" makes the exit status that of the command itself.
  std::string script = "set -e; ";
  // Counts from 1 to match the shell's numbering of its arguments.
  for (std::size_t i = 1; i <= folders.size(); ++i) {
    script += "mount -t tmpfs ardeno-hidden \"$" + std::to_string(i) + "\"; ";
  }
  script += "shift " + std::to_string(folders.size()) + "; exec \"$@\"";
  // Private propagation keeps the mounts from showing outside the namespace. The last "sh" is the
  // script's $0; the folders follow as arguments and not as script text, so blanks in their paths
  // need no quoting.
  std::vector<std::string> words = {SystemProgram("unshare"), "--mount", "--propagation",
                                    "private", "sh", "-c", script, "sh"};
  for (const fs::path& folder : folders) words.push_back(folder.string());
  return words;
}

}  // namespace

std::string SystemProgram(const std::string& name) {
  // A name with a slash is taken as a path and returned without a check, so callers can pass a
  // full path or a bare name alike. A bare name gives the first executable match in the order of
  // the folders, or an empty string, which callers can test for.
  if (name.find('/') != std::string::npos) return name;
  for (const char* folder : {"/usr/bin", "/bin", "/usr/sbin", "/sbin"}) {
    const fs::path candidate = fs::path(folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return "";
}

const UnpackedPackage& UnpackedPackage::Get() {
  // Built on the first call and shared by all tests of the process, so cpack runs once. If the
  // constructor throws, the next call tries again.
  static const UnpackedPackage package;
  return package;
}

UnpackedPackage::UnpackedPackage() {
  // `demo --server` runs its server as the postgres user when the test runs
  // as root; that user must reach the demo folder.
  fs::permissions(scratch_.path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
  const fs::path output = scratch_.path() / "package";
  MustRun({ARDENO_CPACK, "-G", "DEB", "--config", ARDENO_BUILD_DIR "/CPackConfig.cmake", "-B",
           output.string()});
  for (const fs::directory_entry& entry : fs::directory_iterator(output)) {
    // Anything else that cpack leaves in the folder is passed over. The checks here and after the
    // loop make sure that exactly one package was made, so the tests cannot pick up the wrong one.
    if (entry.path().extension() != ".deb") continue;
    if (!deb_.empty()) throw std::runtime_error("cpack made more than one package");
    deb_ = entry.path();
  }
  if (deb_.empty()) throw std::runtime_error("cpack made no package in " + output.string());
  root_ = scratch_.path() / "root";
  // Only unpacks the files: nothing is installed on the system and none of the package's scripts
  // run.
  MustRun({"dpkg", "-x", deb_.string(), root_.string()});
  fs::create_directories(scratch_.path() / "home");

  // Tries the hiding once, with a command that succeeds only if the source tree's CMakeLists.txt
  // is gone from sight. A machine that does not permit the namespace or the mounts fails it too,
  // and Run then starts its commands directly.
  std::vector<std::string> probe = InNamespaceWithout(TreesToHide());
  probe.insert(probe.end(), {"test", "!", "-e", ARDENO_SOURCE_DIR "/CMakeLists.txt"});
  // The first word is empty when unshare was not found; that is tested first so that no attempt is
  // made to start a program without a name.
  hidesTrees_ = !probe.front().empty() && RunProcess(probe).exitStatus == 0;
}

fs::path UnpackedPackage::NewWorkFolder(const std::string& name) const {
  const fs::path folder = scratch_.path() / name;
  // Asking again for the same name gives an empty folder and deletes what the earlier caller left
  // there, so folders needed at the same time must have different names.
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  return folder;
}

ProcessResult UnpackedPackage::Run(
    const std::vector<std::string>& argv, const fs::path& workFolder,
    const std::vector<std::pair<std::string, std::string>>& environment) const {
  ProcessOptions options;
  options.workingDirectory = workFolder.string();
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    if (variable.starts_with("ARDENO_")) {
      // Only the name before the "=" is the key, so "ARDENO_X=1" is entered as "ARDENO_X" without
      // a value. This keeps settings of the calling shell from changing how the packaged programs
      // behave.
      options.environment[std::string(variable.substr(0, variable.find('=')))] = std::nullopt;
    }
  }
  options.environment["PATH"] = "/usr/sbin:/usr/bin:/sbin:/bin";
  options.environment["HOME"] = (scratch_.path() / "home").string();
  options.environment["XDG_CONFIG_HOME"] = (scratch_.path() / "home" / ".config").string();
  options.environment["LC_ALL"] = "C.UTF-8";
  // Comes last so that the caller's values win over those above, as when the manual page test
  // replaces C.UTF-8 with C.
  for (const auto& [name, value] : environment) options.environment[name] = value;
  std::vector<std::string> command;
  if (hidesTrees_) command = InNamespaceWithout(TreesToHide());
  // Inside the namespace the shell's exec finds a bare name through the PATH set above; without it
  // the name is looked up here. The command must have at least one word, since the rest is copied
  // from the second on.
  command.push_back(hidesTrees_ ? argv.front() : SystemProgram(argv.front()));
  command.insert(command.end(), argv.begin() + 1, argv.end());
  return RunProcess(command, options);
}

ProcessResult UnpackedPackage::RunProgram(const std::string& name,
                                          const std::vector<std::string>& arguments,
                                          const fs::path& workFolder) const {
  // The full path holds a slash, so it is run as it stands and a copy of the program installed on
  // the system is never picked up instead.
  std::vector<std::string> argv = {(root_ / ARDENO_PACKAGE_BINDIR / name).string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return Run(argv, workFolder);
}

}  // namespace ardeno::package_testing
