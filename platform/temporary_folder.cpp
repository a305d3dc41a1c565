// Temporary folders made with mkdtemp, removed at the end of their scope.
#include "platform/temporary_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace ardeno::platform {

namespace fs = std::filesystem;

fs::path TemporaryBase() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

TemporaryFolder::TemporaryFolder(const std::string& prefix, const fs::path& base) {
  std::string pattern = ((base.empty() ? TemporaryBase() : base) / (prefix + "-XXXXXX")).string();
  // mkdtemp overwrites the six X characters in place, so it needs a writable string, and pattern
  // holds the real folder name only after this call.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder: " + std::string(std::strerror(errno)));
  }
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  if (keep_) return;
  // The error_code overload reports a failed removal here instead of throwing out of the
  // destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace ardeno::platform
