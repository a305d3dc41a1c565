// The data folder beside the running program's folder.
#include "platform/data_files.h"

#include <string>

#include "platform/error.h"
#include "platform/file_system.h"

namespace ardeno::platform {

// Run-time data files are found by joining a path fixed at build time to the executable's folder.
std::filesystem::path DataFolder() {
  const std::filesystem::path program = PosixFileSystem().ExecutableFolder();
  return (program / ARDENO_DATA_FROM_PROGRAM).lexically_normal();
}

std::filesystem::path DataFile(std::string_view name) {
  const std::filesystem::path folder = DataFolder();
  const std::filesystem::path file = folder / name;
  std::error_code error;
  // With the error_code argument a failed lookup gives false instead of a filesystem exception, so
  // callers get the Error below in that case too.
  if (!std::filesystem::is_regular_file(file, error)) {
    throw Error(kErrRunTime, "cannot find " + std::string(name) + " in " + folder.string() +
                                 ", the data folder of this program; is it installed completely?");
  }
  return file;
}

}  // namespace ardeno::platform
