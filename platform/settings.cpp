// Reading ArdenoSync.conf and the environment overrides.
#include "platform/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

#include "platform/bounded_read.h"
#include "platform/environment.h"
#include "platform/password_rule.h"
#include "platform/secret_mask.h"
#include "platform/shell_words.h"

namespace ardeno::platform {

namespace {

// Builds a Settings value in layers: the defaults of the struct, then the settings file, then the
// environment, each overwriting the one before. The table kSettings ties a file key and a variable
// to a field through a pointer to member, and both readers work from it. Numbers go through
// SetNumber, while texts are stored as they are once the checks on secrets let them pass. What
// those checks refuse is recorded in further fields of Settings, so later error texts can explain
// it. LoadSettingsFrom keeps this order and registers the resulting secrets for masking at the
// end.
struct Setting {
  const char* key;
  const char* variable;
  // Null marks a number; both readers test this before they use the pointer.
  std::string Settings::*member;
  // True makes the value secret whatever it holds; database_url has false here because ReadFile
  // judges it by its value.
  bool secret;
  // For a number instead of a text: where it goes, its unit and whether 0 is allowed.
  std::size_t Settings::*number = nullptr;
  const char* unit = "";
  bool zeroAllowed = false;
};

// The values follow the field order of Setting. A text row stops after the secret flag and leaves
// number null; a number row must give nullptr as its member.
constexpr Setting kSettings[] = {
    {"database_password", "ARDENO_DATABASE_PASSWORD", &Settings::databasePassword, true},
    {"wireless_password", "ARDENO_WIRELESS_PASSWORD", &Settings::wirelessPassword, true},
    {"debug_folder", "ARDENO_DEBUG_FOLDER", &Settings::debugFolder, false},
    {"export_folder", "ARDENO_EXPORT_FOLDER", &Settings::exportFolder, false},
    {"database_url", "ARDENO_DATABASE_URL", &Settings::databaseUrl, false},
    {"allow_unverified_server", "ARDENO_ALLOW_UNVERIFIED_SERVER", &Settings::allowUnverifiedServer,
     false},
    {"max_document_bytes", "ARDENO_MAX_DOCUMENT_BYTES", nullptr, false,
     &Settings::maxDocumentBytes, "bytes", false},
    {"database_connect_timeout", "ARDENO_DATABASE_CONNECT_TIMEOUT", nullptr, false,
     &Settings::databaseConnectTimeout, "seconds", true},
    {"database_statement_timeout", "ARDENO_DATABASE_STATEMENT_TIMEOUT", nullptr, false,
     &Settings::databaseStatementTimeout, "seconds", true},
    {"upload_commit_bytes", "ARDENO_UPLOAD_COMMIT_BYTES", nullptr, false,
     &Settings::uploadCommitBytes, "bytes", false},
    {"upload_commit_milliseconds", "ARDENO_UPLOAD_COMMIT_MILLISECONDS", nullptr, false,
     &Settings::uploadCommitMilliseconds, "milliseconds", true},
};

// Numbers are whole and plain, above 0 unless 0 has a meaning; anything else
// keeps the default, with a warning.
void SetNumber(Settings& settings, const Setting& setting, const std::string& value) {
  std::size_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // from_chars stops at the first character that is no digit, so "10s" would pass as 10 without
  // the test of end. A sign or a number too large for size_t is refused as well.
  if (error != std::errc() || end != value.data() + value.size() ||
      (number == 0 && !setting.zeroAllowed)) {
    std::cerr << "WARNING: " << setting.key << " = " << value << " is not a whole number of "
              << setting.unit << (setting.zeroAllowed ? "" : " above 0") << "; the default "
              << settings.*(setting.number) << " is used.\n";
    return;
  }
  settings.*(setting.number) = number;
}

// The carriage return counts as a blank, so a file with CRLF line ends gives the same keys and
// values.
std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t\r") - first + 1));
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Settings are read several times a run; each exposed password is reported once.
void WarnExposed(const std::string& path, const std::string& exposure, const char* key) {
  static std::set<std::string> warned;
  // Path and key together form the entry, so a second exposed key in the same file still gets its
  // own warning.
  if (!warned.insert(path + '\n' + key).second) return;
  std::cerr << "WARNING: " << path << " " << exposure << ", so its " << key
            << " is ignored. Fix: " << SecretFileFix(path, exposure) << "\n";
}

// A database password the settings file could not give back unchanged is not
// used: a study keyed with it would not open from the file. It is refused with
// its source named, never its value.
bool KeepablePassword(Settings& settings, const std::string& value, const std::string& source) {
  const std::optional<std::string> problem = UnkeepablePassword(value);
  if (!problem) {
    // An accepted password wipes an earlier refusal: a good ARDENO_DATABASE_PASSWORD clears the
    // one recorded for the file. The caller stores the value only when this returns true.
    settings.databasePasswordRefusal.clear();
    return true;
  }
  settings.databasePasswordRefusal =
      "The password of " + source + " " + *problem + ", so it is not used. Fix: give " + source +
      " a password without blanks at either end, line breaks or other control characters";
  static std::set<std::string> warned;
  if (warned.insert(settings.databasePasswordRefusal).second) {
    std::cerr << "WARNING: " << settings.databasePasswordRefusal << "\n";
  }
  return false;
}

const Setting* Find(const std::string& key) {
  for (const Setting& setting : kSettings) {
    if (key == setting.key) return &setting;
  }
  return nullptr;
}

// A missing or unreadable file is no settings file; a FIFO, a device or a
// huge file is an error, never waited on or read to its end.
void ReadFile(const std::string& path, Settings& settings) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return;
  // Only a regular file is passed over when unreadable; other kinds go on to ReadBoundedFile so
  // that they end in an error.
  if (S_ISREG(status.st_mode) && ::access(path.c_str(), R_OK) != 0) return;
  std::istringstream file(ReadBoundedFile(path, kSmallFileBytes, "a settings file"));
  const std::string exposure = SecretFileExposure(status);
  const bool exposed = !exposure.empty();
  std::string line;
  while (std::getline(file, line)) {
    const std::string text = Trim(line);
    const auto equals = text.find('=');
    if (text.empty() || text.front() == '#' || equals == std::string::npos) continue;
    const Setting* setting = Find(Trim(std::string_view(text).substr(0, equals)));
    const std::string value = Trim(std::string_view(text).substr(equals + 1));
    // An unknown key is skipped without a warning, and an empty value leaves what was set before.
    if (!setting || value.empty()) continue;
    if (!setting->member) {
      SetNumber(settings, *setting, value);
      continue;
    }
    const bool isDatabasePassword = setting->member == &Settings::databasePassword;
    const bool isDatabaseUrl = setting->member == &Settings::databaseUrl;
    const bool secret = setting->secret || (isDatabaseUrl && AddressHoldsPassword(value));
    if (secret && exposed) {
      WarnExposed(path, exposure, setting->key);
      // Joined with the old value, so that an exposed wireless_password further down does not
      // reset the flag.
      settings.databasePasswordIgnored = settings.databasePasswordIgnored || isDatabasePassword;
      settings.exposure = exposure;
      settings.exposureFix = SecretFileFix(path, exposure);
      if (isDatabaseUrl) settings.databaseUrlRefusedIn = path;
      continue;
    }
    // When a key is repeated the last usable line wins, so an accepted address also removes the
    // refusal of an earlier one.
    if (isDatabaseUrl) settings.databaseUrlRefusedIn.clear();
    if (isDatabasePassword && !KeepablePassword(settings, value, "database_password in " + path)) {
      continue;
    }
    settings.*(setting->member) = value;
    if (isDatabasePassword) settings.databasePasswordSource = "database_password in " + path;
  }
}

void ReadEnvironment(Settings& settings) {
  for (const Setting& setting : kSettings) {
    const char* value = std::getenv(setting.variable);
    if (!value || !*value) continue;
    if (!setting.member) {
      SetNumber(settings, setting, value);
      continue;
    }
    if (setting.member == &Settings::databasePassword &&
        !KeepablePassword(settings, value, setting.variable)) {
      continue;
    }
    settings.*(setting.member) = value;
    // The address now comes from the environment, so the file's refused one no longer matters. The
    // same holds for databasePasswordIgnored below; exposure and exposureFix stay as the file left
    // them.
    if (setting.member == &Settings::databaseUrl) settings.databaseUrlRefusedIn.clear();
    if (setting.member == &Settings::databasePassword) {
      settings.databasePasswordSource = setting.variable;
      settings.databasePasswordIgnored = false;
    }
  }
}

}  // namespace

// Others could read the secret, or change the file to send it elsewhere.
// Root may own it.
std::string SecretFileExposure(const struct stat& file) {
  // The first match is reported: mode 0664 has both kinds of bits set and gives the reading text,
  // but chmod 600 cures both.
  if ((file.st_mode & (S_IRGRP | S_IROTH)) != 0) return "can be read by group or others";
  if ((file.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "can be changed by group or others";
  if (file.st_uid != ::geteuid() && file.st_uid != 0) return kOwnedByAnotherUser;
  return "";
}

std::string SecretFileFix(const std::string& path, const std::string& exposure) {
  const std::string file = ShellWord(path);
  // An ordinary user cannot chmod another user's file, so the command makes a copy, which belongs
  // to whoever runs it, and moves that over the old name. The suffix is added before quoting to
  // keep the path one shell word.
  if (exposure == kOwnedByAnotherUser) {
    const std::string mine = ShellWord(path + ".mine");
    return "make it your own: cp " + file + " " + mine + " && mv " + mine + " " + file +
           " && chmod 600 " + file;
  }
  return "chmod 600 " + file;
}

Settings LoadSettings() { return LoadSettingsFrom(files().StudyFolder()); }

Settings LoadSettingsFrom(const std::string& folder) {
  const std::string programFolder = WithSlash(folder);
  Settings settings;
  // Must come before the two readers, since a later assignment would overwrite a configured
  // export_folder.
  settings.exportFolder = programFolder;
  ReadFile(programFolder + kSettingsFileName, settings);
  ReadEnvironment(settings);
  // Done after both layers, so the values in effect are the ones MaskSecrets will hide, the
  // built-in password included.
  RememberSecret(settings.databasePassword);
  RememberAddressSecrets(settings.databaseUrl);
  return settings;
}

}  // namespace ardeno::platform
