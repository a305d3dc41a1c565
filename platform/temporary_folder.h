// A private temporary folder that goes, with all it holds, when the object goes.
#pragma once

#include <filesystem>
#include <string>

namespace ardeno::platform {

// Where temporary folders go by default: $TMPDIR, else /tmp.
std::filesystem::path TemporaryBase();

class TemporaryFolder {
 public:
  // Makes a new folder named prefix-XXXXXX, open to its owner only, in base
  // (TemporaryBase() when empty). Throws std::runtime_error with the system's
  // reason when it cannot be made.
  explicit TemporaryFolder(const std::string& prefix, const std::filesystem::path& base = {});
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Leaves the folder in place, for a look at what a failed run left there.
  void Keep() { keep_ = true; }

 private:
  std::filesystem::path path_;
  bool keep_ = false;
};

}  // namespace ardeno::platform
