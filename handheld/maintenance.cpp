// Whole-database upkeep on the handheld: existence, creation, clearing, the
// dirty flags of uploaded records and the stored field count.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "handheld/database_query_access.h"
#include "handheld/solvane_util.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "platform/number_parsing.h"

namespace ardeno {

namespace {

// The field count lives in this byte of the application info block.
constexpr std::size_t kFieldCountOffset = 295;
constexpr int kRecordDatabaseFlags = 0;
constexpr int kResourceDatabaseFlags = 8;
constexpr std::int32_t kErrSubscriptOutOfRange = 9;

constexpr const char* kNoHotSyncText =
    "COM Sync Suite objects are only active during the HotSync process. Refer to the "
    "COMSyncCompanion.pdf manual for more information on how to create a debug environment.";

}  // namespace

// Any failure of the query answers false, not only a missing database.
bool CSolvaneUtil::dbexist(const std::string& dbname) {
  try {
    Databases().Information(dbname);
    return true;
  } catch (...) {
    return false;
  }
}

bool CSolvaneUtil::CreateCwDB(const std::string& dbname, const std::string& creatorid,
                              const std::string& dbType, const std::string& version,
                              bool lbRecordDB) {
  // With an empty argument nothing is created, yet the answer is true.
  if (dbname.empty() || creatorid.empty() || dbType.empty() || version.empty()) return true;
  const auto versionNumber = static_cast<int>(WholeNumber(
      version, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
  // Creation is not wrapped in a try block, so its failures reach the caller, unlike those in
  // dbexist and cleardb.
  if (lbRecordDB) {
    Databases().CreateRecordDatabase(dbname, creatorid, dbType, platform::kOpenReadWriteSecret,
                                     kRecordDatabaseFlags, versionNumber);
  } else {
    Databases().CreateResourceDatabase(dbname, creatorid, dbType, platform::kOpenReadWriteSecret,
                                       kResourceDatabaseFlags, versionNumber);
  }
  return true;
}

// Action 1 removes records and keeps the database; any other value removes the database itself.
bool CSolvaneUtil::cleardb(const std::string& dbname, std::int16_t action) {
  try {
    if (action == 1) {
      Databases().Open(dbname, platform::kOpenReadWriteSecret)->RemoveRecordSet(0, 255);
    } else {
      Databases().RemoveDatabase(dbname);
    }
    return true;
  } catch (...) {
    // Only a missing database counts as cleared, and only when removing it:
    // without an open database there are no records that could have been removed.
    return action != 1 && CurrentFailure().number == kErrDatabaseNotFound;
  }
}

// Answers false only when no HotSync is found in progress. Later failures are shown in dialogs and
// the result is still true, so true does not mean that the flags were cleared.
bool CSolvaneUtil::DirtyBitOffRecsFromList(const std::vector<std::int32_t>& ids,
                                           const std::string& dbname, std::int16_t count) {
  // Captured by reference in show, so a dialog reports the step reached at the moment of the
  // failure.
  int step = 0;
  auto show = [&](const CaughtFailure& failure) {
    platform::dialogs().Show(failure.description + " in DirtyBitOffRecsFromList " + dbname +
                                 " ERROR: " + std::to_string(failure.number) + " liLoi" +
                                 std::to_string(step),
                             platform::Buttons::Ok);
  };
  auto showFailure = [&] { show(CurrentFailure()); };

  bool hotSync = false;
  try {
    hotSync = platform::handheld().HotSyncInProgress();
  } catch (...) {
    // hotSync stays false here, so the user sees this failure first and then the HotSync notice.
    showFailure();
  }
  if (!hotSync) {
    platform::dialogs().Show(kNoHotSyncText, platform::Buttons::Ok, "Information");
    return false;
  }

  std::unique_ptr<platform::RecordAdapter> adapter;
  try {
    step = 1;
    adapter = Databases().Open(dbname, platform::kOpenReadWriteSecret);
    step = 2;
  } catch (...) {
    showFailure();
  }
  if (!adapter) {
    platform::dialogs().Show("Database " + dbname + " not Found ", platform::Buttons::Ok);
    return true;
  }

  try {
    adapter->RestartIteration();
    step = 3;
  } catch (...) {
    // A failed restart is shown but does not end the work; step then remains 2.
    showFailure();
  }

  // The flags are cleared in one change of the database; the list is then
  // walked as record by record, telling each failure at the step it stands for.
  const std::size_t listed = std::min(ids.size(), static_cast<std::size_t>(std::max<int>(count, 0)));
  std::vector<std::uint32_t> toClear;
  for (std::size_t i = 0; i < listed; ++i) {
    // Only positive ids are sent, so outcomes has no entries for the others. For ids 5, 0, 9 the
    // list is 5, 9, and the outcome of 9 is at index 1, not 2.
    if (ids[i] > 0) toClear.push_back(static_cast<std::uint32_t>(ids[i]));
  }
  std::vector<platform::FlagClearing> outcomes;
  std::optional<CaughtFailure> clearingFailure;
  try {
    outcomes = adapter->ClearDirtyFlags(toClear);
  } catch (...) {
    // Kept instead of shown at once, because the loop below reports it for each positive id.
    clearingFailure = CurrentFailure();
  }

  std::size_t next = 0;
  // Runs to count, not to the shorter listed, so positions beyond the end of ids are reported too:
  // a count of 3 with two ids gives one subscript dialog.
  for (int i = 0; i < count; ++i) {
    try {
      if (static_cast<std::size_t>(i) >= ids.size()) {
        throw Error(kErrSubscriptOutOfRange, "Subscript out of range");
      }
      const std::int32_t id = ids[static_cast<std::size_t>(i)];
      step = 4;
      // Must skip the same ids as the filter that built toClear, and do so before next advances,
      // or later ids would be matched with the wrong outcomes.
      if (id <= 0) continue;
      step = 5;
      if (clearingFailure) {
        show(*clearingFailure);
        continue;
      }
      // The checked access turns a list of outcomes that is too short into an exception, which the
      // catch below shows.
      const platform::FlagClearing outcome = outcomes.at(next++);
      if (outcome == platform::FlagClearing::Missing) {
        throw Error(kErrHandheld,
                    "Database " + dbname + " has no record with unique id " + std::to_string(id));
      }
      if (outcome == platform::FlagClearing::Cleared) step = 6;
    } catch (...) {
      // Caught inside the loop, so one failing id does not keep the following ones from being
      // handled.
      showFailure();
    }
  }
  return true;
}

std::int16_t CSolvaneUtil::getnumberoffields(const std::string& dbname) {
  const platform::Bytes block =
      Databases().Open(dbname, platform::kOpenReadWriteSecret)->ReadAppInfoBlock();
  // The offset counts from zero, so the block needs at least 296 bytes; one of 295 ends at index
  // 294.
  if (block.size() <= kFieldCountOffset) {
    throw Error(kErrSubscriptOutOfRange, "Subscript out of range");
  }
  return block[kFieldCountOffset];
}

void CSolvaneUtil::ReplaceRecordDatabases(
    const std::vector<platform::FilledRecordDatabase>& databases) {
  Databases().ReplaceRecordDatabases(databases);
}

}  // namespace ardeno
