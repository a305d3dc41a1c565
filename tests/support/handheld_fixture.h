// Test fixtures for the handheld stand-in: a temporary handheld folder and a
// HotSync session on it for the length of a scope.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/temporary_folder.h"

namespace ardeno::testing {

// A fresh empty folder under the system's temporary folder, removed with its
// content when the object goes.
class TemporaryHandheld : public platform::TemporaryFolder {
 public:
  TemporaryHandheld() : TemporaryFolder("ardeno-handheld") {}
};

// Sets an environment variable for the scope (unsets it for nullopt) and puts
// the old value back afterwards.
class ScopedVariable {
 public:
  ScopedVariable(std::string name, const std::optional<std::string>& value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// A HotSync session on the folder, as the session manager would hold it: the
// session file written and ARDENO_HANDHELD pointing at the folder.
class ScopedHandheldSession {
 public:
  explicit ScopedHandheldSession(const std::filesystem::path& folder, const std::string& user = "");
  ~ScopedHandheldSession();
  ScopedHandheldSession(const ScopedHandheldSession&) = delete;
  ScopedHandheldSession& operator=(const ScopedHandheldSession&) = delete;

 private:
  std::filesystem::path folder_;
  ScopedVariable variable_;
};

// The whole content of a file ("" when it cannot be read).
std::string ReadFileText(const std::filesystem::path& path);

}  // namespace ardeno::testing
