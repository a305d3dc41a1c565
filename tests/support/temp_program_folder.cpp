// A temporary program folder behind the file-system interface.
#include "tests/support/temp_program_folder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace ardeno::testing {

namespace fs = std::filesystem;

// Gives a test a program folder of its own under a temporary root and reads and writes files in
// it. folder_ is where the files really lie, while reported_ is the text given out as the
// executable and study folder; it starts as the same path, and changing it moves no file. root_
// must stay declared before folder_, whose initialiser uses its path.
TempProgramFolder::TempProgramFolder(const std::string& subfolder)
    : folder_(subfolder.empty() ? root_.path() : root_.path() / subfolder) {
  fs::create_directories(folder_);
  reported_ = folder_.string();
}

std::string TempProgramFolder::ReadFile(const std::string& name) const {
  std::ifstream in(folder_ / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TempProgramFolder::InBackup(const std::string& name) const {
  return (folder_ / "Backup" / name).string();
}

void TempProgramFolder::WriteInBackup(const std::string& name, const std::string& text) const {
  fs::create_directories(folder_ / "Backup");
  std::ofstream(folder_ / "Backup" / name, std::ios::binary | std::ios::trunc) << text;
}

void TempProgramFolder::WriteFile(const std::string& name, const std::string& bytes,
                                  fs::perms permissions) const {
  const fs::path path = folder_ / name;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
  // Set last, after the block above has closed the file, so that a new file can be given read-only
  // permissions and still receive its content.
  fs::permissions(path, permissions);
}

}  // namespace ardeno::testing
