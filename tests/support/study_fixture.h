// A study database for upload and sync tests: a keyed SQLCipher file with the
// schema in a temporary program folder, beside the settings file that unlocks
// it; rows put in with bound values and read back as text. Also the record
// images of the handheld databases the upload reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sync_suite.h"
#include "studydb/connection.h"
#include "studydb/server_kind.h"
#include "studydb/value.h"
#include "tests/support/scratch_server_database.h"
#include "tests/support/temp_program_folder.h"

namespace ardeno::testing {

class StudyFixture {
 public:
  // Unusual enough that finding it in a text cannot be chance.
  static constexpr const char* kPassword = "Plum!vortex#42";

  // The database is "ARDENO.2.0.0.5.cldf" in the program folder, whose
  // "ArdenoSync.conf" (owner-only) holds the password; or, for the server, a
  // scratch database on the test server that the settings file names. The
  // program folder is programSubfolder of a temporary folder when given.
  explicit StudyFixture(studydb::ServerKind kind = studydb::ServerKind::SqlCipher,
                        const std::string& programSubfolder = "",
                        const std::string& password = kPassword);
  StudyFixture(const StudyFixture&) = delete;
  StudyFixture& operator=(const StudyFixture&) = delete;

  TempProgramFolder& folder() { return folder_; }
  std::filesystem::path DatabasePath() const;
  // Where the database is: the file's path or the server's connection string.
  std::string DatabaseAddress() const;
  studydb::ServerKind kind() const { return kind_; }
  const std::string& password() const { return password_; }

  // Keeps a copy of the database as it is now: the file copied to `fileCopy`, or
  // a copy on the server. RestoreCopy makes the database that copy again; on the
  // server it is a new database, which the address and the settings file name.
  void SaveCopy(const std::filesystem::path& fileCopy);
  void RestoreCopy();

  // A connection of the test's own on the database, made on first use.
  studydb::Connection& connection();
  // Runs one statement; returns the key of the row it inserted, if any.
  std::int64_t Insert(const std::string& sql, const studydb::Parameters& values = {});
  // Every row of the query, each value as text ("NULL" for Null).
  std::vector<std::vector<std::string>> Rows(const std::string& sql,
                                             const studydb::Parameters& values = {});
  // The first value of the first row as text; "" when there is no row.
  std::string Value(const std::string& sql, const studydb::Parameters& values = {});

  std::int64_t AddAccount(const std::string& name);
  std::int64_t AddProtocol(std::int64_t accountId, const std::string& name,
                           const std::string& syncId);
  std::int64_t AddParticipant(const std::string& code, std::int64_t protocolId,
                              bool active = true, const std::string& deviceType = "Palm");
  std::int64_t AddQuestionnaire(std::int64_t protocolId, const std::string& name,
                                const std::string& syncId);

 private:
  void WriteSettings();

  TempProgramFolder folder_;
  studydb::ServerKind kind_;
  std::string password_;
  std::optional<ScratchServerDatabase> server_;
  std::filesystem::path fileCopy_;
  std::unique_ptr<studydb::Connection> connection_;
};

// The Palm time (seconds since 1 January 1904) of a calendar time.
std::uint32_t PalmTime(int year, int month, int day, int hour, int minute, int second);

// A record of "Session-Tqvs" or "Answer-Tqvs": F1 the session key, F2 the Palm
// time, F3 to F5 texts; F6 is the record's unique id.
platform::Bytes DiaryRecord(std::int16_t sessionKey, std::uint32_t palmTime,
                            const std::string& f3, const std::string& f4, const std::string& f5);

// The record of "Protocol-Tqvs": six texts, F1 the name, F2 the version and F6
// the sync id.
platform::Bytes ProtocolRecord(const std::string& name, const std::string& syncId,
                               const std::string& version = "1");

// One record of the handheld's diary databases.
struct Diary {
  std::int16_t key;
  std::uint32_t time;
  std::string f3, f4, f5;
  bool dirty = true;
};

// A record of a diary database as stored: its fields, its attribute byte, and
// how many zero-terminated texts follow F2 (three in a well-formed record).
struct StoredDiary : Diary {
  std::uint8_t attributes = 0;
  std::size_t textCount = 0;
};

// The records of the database, in stored order.
std::vector<StoredDiary> ReadDiaries(const std::filesystem::path& handheld,
                                     const std::string& dbname);

// Adds the records, dirty or not, to the database of the handheld folder (made
// when missing); returns their unique ids.
std::vector<std::uint32_t> AddDiaries(const std::filesystem::path& handheld,
                                      const std::string& dbname, const std::vector<Diary>& records);

// Adds a diary, all dirty: `sessions` sessions of questionnaire "QM" (sync id
// "Q-M"), ten minutes apart from 2004-03-01 00:00, each with `answers` answers
// a second apart to the items "item 0", "item 1", ..., each reading `answerText`.
void AddDiary(const std::filesystem::path& handheld, int sessions, int answers,
              const std::string& answerText = "answer");

// Adds "Protocol-Tqvs" with its one record, or replaces that record.
void AddHandheldProtocol(const std::filesystem::path& handheld, const std::string& name,
                         const std::string& syncId, const std::string& version = "1");

// The unique ids of the records of the database whose dirty flag is set.
std::vector<std::uint32_t> DirtyIds(const std::filesystem::path& handheld,
                                    const std::string& dbname);

}  // namespace ardeno::testing
