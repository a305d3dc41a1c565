// ardeno handheld init, ls, dump and setting: look at and fill a handheld
// folder directly, without a HotSync session (setting waits for one to end).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <iostream>

#include "handheld/diary_databases.h"
#include "handheld/record_wholeness.h"
#include "platform/error.h"
#include "platform/handheld_folder.h"
#include "platform/palm_store.h"
#include "platform/private_files.h"
#include "platform/text_encoding.h"
#include "tools/common/handheld_folder_lock.h"
#include "tools/handheld/handheld_basic_commands.h"

namespace ardeno::tools {

namespace fs = std::filesystem;

namespace {

// The component library's settings database, whose records keep the name in
// the even-padded text layout; every other settings database separates name
// and value by one zero byte.
constexpr const char* kLibrarySettingsDatabase = "SystemDB";

// Accepts no options and no separator, and throws unless the count matches exactly. Callers can
// therefore index the result up to count without checking its size.
std::vector<std::string> ExactlyPositional(const Arguments& arguments, std::size_t count,
                                           const char* expected) {
  const ParsedArguments parsed = ParseArguments(arguments, {});
  if (parsed.positional.size() != count || parsed.hasSeparator) {
    throw UsageError(std::string("expected ") + expected);
  }
  return parsed.positional;
}

// Checks the folder before a store is opened on it, so a mistyped path ends in an error. The
// error_code form of is_directory makes a path that cannot be examined end in the same message
// instead of a filesystem exception.
platform::PalmStore ExistingHandheld(const std::string& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    throw Error(kErrHandheld, "Handheld folder not found: " + folder);
  }
  return platform::PalmStore(folder);
}

// The bytes as text: each zero byte as "|", other control bytes as \xNN so
// that one record stays on one line.
std::string RecordText(const platform::Bytes& bytes) {
  // Gathered in Windows-1252 and converted once at the end, since bytes from 0x80 up are
  // characters of that encoding and not valid UTF-8 by themselves. The bytes 41 00 0A come out as
  // A|\x0A.
  std::string cp1252;
  for (const std::uint8_t byte : bytes) {
    if (byte == 0) {
      cp1252 += '|';
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      cp1252 += escaped;
    } else {
      cp1252 += static_cast<char>(byte);
    }
  }
  return platform::Cp1252ToUtf8(cp1252);
}

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

// Throws naming the database when its last record is cut short.
void RequireWholeLastRecord(const platform::PalmDatabase& database) {
  // A database without records passes, which also keeps back() from being called on an empty list.
  if (database.records.empty()) return;
  const platform::PalmRecord& last = database.records.back();
  // The qualifier is needed: without it the name would find this function instead of the shared
  // check in the outer namespace.
  ardeno::RequireWholeLastRecord(platform::Cp1252ToUtf8(database.header.name), last.data,
                                 (last.storedAttributes & platform::kRecordDeleted) != 0);
}

}  // namespace

int HandheldInitCommand(const Arguments& arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {"--user"});
  if (parsed.positional.size() != 1 || parsed.hasSeparator) {
    throw UsageError("expected one handheld folder");
  }
  const fs::path folder = parsed.positional[0];
  // The folder has to exist before the user can be written into it. Without --user, the command
  // does nothing more than this.
  platform::CreatePrivateFolders(folder.string());
  if (const auto user = parsed.options.find("--user"); user != parsed.options.end()) {
    if (user->second.find_first_of("\r\n") != std::string::npos) {
      throw UsageError("a user name is one line of text");
    }
    platform::WriteHandheldUser(folder, user->second);
  }
  return 0;
}

// Lists every database file even when some cannot be read: a damaged one gets its own row and a
// message on the error stream, and the exit status becomes 1 once all files are done.
int HandheldListCommand(const Arguments& arguments) {
  const platform::PalmStore store = ExistingHandheld(ExactlyPositional(arguments, 1, "DIR")[0]);
  std::cout << std::left << std::setw(32) << "NAME"
            << " TYPE CRTR RECORDS   DIRTY\n";
  bool damaged = false;
  for (const fs::path& file : store.DatabaseFiles()) {
    std::shared_ptr<const platform::IndexedDatabase> loaded;
    try {
      loaded = store.LoadFile(file);
      // Inside the try block so that a cut-off last record is reported as damage, just like a file
      // that fails to load.
      RequireWholeLastRecord(loaded->database());
    } catch (const std::exception& failure) {
      std::cerr << "ardeno: " << failure.what() << "\n";
      std::cout << std::left << std::setw(32) << file.filename().string() << " DAMAGED\n";
      damaged = true;
      continue;
    }
    const platform::PalmDatabase& database = loaded->database();
    const std::string name = platform::Cp1252ToUtf8(database.header.name);
    // A differing file name is only a warning: the database is still listed and the exit status
    // does not change.
    if (platform::PalmStore::FileNameOf(database) != file.filename().string()) {
      std::cerr << "ardeno: " << file.string() << " holds the database \"" << name
                << "\", whose file name is " << platform::PalmStore::FileNameOf(database)
                << "; the sync suite does not find it under that name\n";
    }
    std::size_t dirty = 0;
    for (const platform::PalmRecord& record : database.records) {
      // Dirty is a flag of records, not resources. Deleted records are not left out, neither here
      // nor in the count below.
      if (record.storedAttributes & platform::kRecordDirty) ++dirty;
    }
    const std::size_t count =
        database.IsResourceDatabase() ? database.resources.size() : database.records.size();
    std::cout << std::left << std::setw(32) << name << " "
              << platform::Cp1252ToUtf8(database.header.type) << " "
              << platform::Cp1252ToUtf8(database.header.creator) << " " << std::right
              << std::setw(7) << count << " " << std::setw(7) << dirty << "\n";
  }
  return damaged ? 1 : 0;
}

int HandheldDumpCommand(const Arguments& arguments) {
  const std::vector<std::string> positional = ExactlyPositional(arguments, 2, "DIR DBNAME");
  const platform::PalmStore store = ExistingHandheld(positional[0]);
  const auto loaded = store.Load(positional[1]);
  const platform::PalmDatabase& database = loaded->database();
  const bool resource = database.IsResourceDatabase();
  std::cout << "database " << platform::Cp1252ToUtf8(database.header.name) << ": type "
            << platform::Cp1252ToUtf8(database.header.type) << ", creator "
            << platform::Cp1252ToUtf8(database.header.creator) << ", "
            << (resource ? database.resources.size() : database.records.size())
            << (resource ? " resources" : " records") << ", application info block "
            << database.appInfo.size() << " bytes\n";
  // Resources carry a type and an id in place of a unique id, attributes and category, so they are
  // printed in their own form and the record table is skipped.
  if (resource) {
    for (const platform::PalmResource& item : database.resources) {
      std::cout << platform::Cp1252ToUtf8(item.type) << " " << item.id << " "
                << RecordText(item.data) << "\n";
    }
    return 0;
  }
  std::cout << "UNIQUEID ATTR CAT DATA\n";
  for (const platform::PalmRecord& record : database.records) {
    // One stored byte holds both columns: the upper four bits are the flags, the lower four the
    // category. A byte of 0x43 prints as 0x40 and 3.
    std::cout << std::left << std::setw(8) << record.uniqueId << " "
              << Hex(record.storedAttributes & 0xF0u) << " " << std::setw(3)
              << (record.storedAttributes & 0x0Fu) << " " << RecordText(record.data) << "\n";
  }
  return 0;
}

// Replaces the setting's live record if there is one and otherwise writes with unique id 0 and
// category 0. The record is built first, then the database is created if needed, then searched for
// the name.
int HandheldSettingCommand(const Arguments& arguments) {
  // A copy, because the switch is taken out of the list before the remaining four arguments are
  // counted.
  Arguments rest = arguments;
  const bool noWait = TakeSwitch(rest, kNoWaitSwitch);
  const std::vector<std::string> positional = ExactlyPositional(rest, 4, "DIR DBNAME NAME VALUE");
  platform::PalmStore store = ExistingHandheld(positional[0]);
  // Held until the function returns, so the search for the old record and the write that relies on
  // its unique id happen under one lock.
  const auto lock = LockHandheldFolder(store.folder(), "ardeno handheld setting", noWait);
  const std::string& database_name = positional[1];
  // Converted before anything else uses it: both the padding and the search below work on the
  // stored bytes, whose number can differ from that of the UTF-8 text.
  const std::string name = platform::Utf8ToCp1252(positional[2]);
  const std::string value = platform::Utf8ToCp1252(positional[3]);

  platform::Bytes record(name.begin(), name.end());
  record.push_back(0);
  // Makes the value start at an even offset. A name of 4 bytes takes two zero bytes and the value
  // starts at 6; a name of 5 takes one and it also starts at 6.
  if (database_name == kLibrarySettingsDatabase && name.size() % 2 == 0) record.push_back(0);
  record.insert(record.end(), value.begin(), value.end());
  record.push_back(0);

  if (!store.Exists(database_name)) {
    // A settings database of the handheld application: its creator and type.
    store.Create({database_name, kDiaryCreator, kDiaryType, 0, 1, false});
  }
  // The record of the same setting: its bytes begin with the name and a zero byte.
  std::uint32_t unique_id = 0;
  // Taken over from the existing record, so changing a value leaves the setting in its category.
  std::uint8_t category = 0;
  for (const platform::PalmRecord& existing : store.Load(database_name)->database().records) {
    const platform::Bytes& data = existing.data;
    // The size test comes first, so neither the zero byte lookup nor the comparison reads past the
    // record. The zero byte right after the name keeps "Sync" from matching "SyncTime". The cast
    // in the comparison matters for bytes above 0x7F, which are negative where char is signed.
    const bool same_setting =
        (existing.storedAttributes & platform::kRecordDeleted) == 0 && data.size() > name.size() &&
        data[name.size()] == 0 &&
        std::equal(name.begin(), name.end(), data.begin(),
                   [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
    if (same_setting) {
      // The first live match is the one replaced; the search stops there.
      unique_id = existing.uniqueId;
      category = static_cast<std::uint8_t>(existing.storedAttributes & 0x0F);
      break;
    }
  }
  // Marked dirty, as a change made on the handheld since the last HotSync would be.
  store.WriteRecord(database_name, unique_id, category, platform::kRecordDirty, record);
  store.Settle();
  return 0;
}

}  // namespace ardeno::tools
