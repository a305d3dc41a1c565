// The study folder and the conduit it runs. A copy of the programs in the study
// folder runs it by itself (and misses every upgrade); otherwise the conduit
// installed beside this ardeno runs it, named with --study.
#include "tools/check/study_folder_check.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/shell_words.h"
#include "platform/study_folder.h"

namespace ardeno::tools {

namespace {

namespace fs = std::filesystem;

// Checks that a folder can serve as a study folder, finds the conduit a HotSync from it would run,
// and compares that program's version with this toolbox's. The three checks run in order, and a
// failure of either of the first two ends the run, since the later ones would have nothing sound
// to look at. Whether a copy lies in the study folder decides both which program is examined and
// which advice is printed.
constexpr const char* kConduit = "ardenosync";

// The first line the program prints for --version; empty when it cannot run.
std::string VersionLine(const fs::path& program) {
  // popen hands the text to a shell, so the path must be quoted as one word. Standard error is
  // dropped to keep a broken program's complaints out of the check's own output.
  const std::string command = platform::ShellWord(program.string()) + " --version 2>/dev/null";
  FILE* output = ::popen(command.c_str(), "r");
  if (!output) return "";
  std::array<char, 256> line{};
  const bool read = std::fgets(line.data(), line.size(), output) != nullptr;
  // The pipe is closed before the result of the read is looked at, so the child is reaped on the
  // failing paths too.
  const int status = ::pclose(output);
  // A printed line is not enough: a program killed by a signal or ending with a nonzero status
  // also counts as giving no version.
  if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
  std::string text(line.data());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

bool IsProgram(const fs::path& path) {
  // With an error_code, a missing or unreadable path makes the answer false instead of throwing.
  std::error_code error;
  return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

void CheckStudyFolderAndConduit(CheckList& list, const std::string& folder) {
  const std::string study = platform::ShellWord(folder);
  if (!list.Expect(!platform::HoldsInstalledPrograms(folder),
                   folder + " is a study folder, not the folder of the installed programs",
                   "make a study folder with ardeno init STUDYFOLDER and check that")) {
    return;
  }
  const fs::path copy = fs::path(folder) / kConduit;
  const fs::path installed = fs::path(platform::PosixFileSystem().ExecutableFolder()) / kConduit;
  // symlink_status does not follow links, so a dangling link in the study folder still counts as a
  // copy. IsProgram does follow it and fails, and the advice is then to remove the copy, not to
  // install the package.
  const bool copied = fs::exists(fs::symlink_status(copy));
  const fs::path conduit = copied ? copy : installed;
  const std::string runs =
      copied ? "the copy in the study folder (" + study + "/ardeno hotsync HANDHELD)"
             : "the installed one, with ardeno hotsync --study " + study + " HANDHELD";
  if (!list.Expect(IsProgram(conduit), "the conduit " + conduit.string() + " is there: " + runs,
                   copied ? "remove the copy (rm " + platform::ShellWord(copy.string()) +
                                ") to run the installed conduit, or copy it again"
                          : "install the ardenosync package, or copy ardenosync and ardeno "
                            "into the study folder")) {
    return;
  }
  // The match is exact: program name, one space, version. VersionLine strips the line ending for
  // this reason.
  const std::string expected = std::string(kConduit) + " " + ARDENO_VERSION;
  const std::string version = VersionLine(conduit);
  list.Expect(version == expected,
              "the conduit's version (" + (version.empty() ? "none given" : version) +
                  ") is this ardeno's (" + ARDENO_VERSION + ")",
              copied ? "copy the programs of this version into the study folder again "
                       "(cp " + platform::ShellWord(installed.string()) + " " + study +
                           "/), or remove the copies to run the installed ones"
                     : "install ardeno and ardenosync of one version");
}

}  // namespace ardeno::tools
