// The study database fixture and the diary record images.
#include "tests/support/study_fixture.h"

#include <cmath>

#include "platform/desktop_date_time.h"
#include "platform/palm_store.h"
#include "platform/settings.h"
#include "platform/text_encoding.h"
#include "studydb/connection_string.h"
#include "studydb/database_file.h"
#include "studydb/recordset.h"
#include "studydb/sql_routines.h"
#include "handheld/diary_databases.h"

namespace ardeno::testing {

namespace {

// Sets up one study database, in a SQLCipher file or on the test server, writes the settings file
// that unlocks it, and fills and queries it through SQL with bound values. The address is worked
// out from server_ or the folder at each call, and the test's connection is opened on demand, so
// saving and restoring a copy can close it and let the next query reopen it at the current
// address. The free functions build handheld records, put them into a Palm store and take them
// apart again; protocol texts go in as CP1252, each ended by a zero byte.
void AppendText(platform::Bytes& bytes, const std::string& text) {
  const std::string encoded = platform::Utf8ToCp1252(text);
  bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  bytes.push_back(0);
}

}  // namespace

StudyFixture::StudyFixture(studydb::ServerKind kind, const std::string& programSubfolder,
                           const std::string& password)
    : folder_(programSubfolder), kind_(kind), password_(password) {
  // The scratch database has to exist before the next two calls: DatabaseAddress and WriteSettings
  // both look at server_ to decide between server and file.
  if (kind_ == studydb::ServerKind::PostgreSql) server_.emplace();
  studydb::CreateStudyDatabase(DatabaseAddress(), password_);
  WriteSettings();
}

void StudyFixture::WriteSettings() {
  // Rewrites the whole file each time. The password is written for both kinds, the URL only for
  // the server.
  std::string settings = "database_password = " + password_ + "\n";
  if (server_) settings += "database_url = " + server_->address() + "\n";
  folder_.WriteFile(platform::kSettingsFileName, settings);
}

std::string StudyFixture::DatabaseAddress() const {
  return server_ ? server_->address() : DatabasePath().string();
}

std::filesystem::path StudyFixture::DatabasePath() const {
  return folder_.path() / studydb::kPreferredDatabaseFile;
}

// The test's own connection is closed first: the server copies no database
// that is in use, and the file is replaced under it.
void StudyFixture::SaveCopy(const std::filesystem::path& fileCopy) {
  connection_.reset();
  if (server_) {
    server_->Save();
  } else {
    // copy_file refuses to overwrite here and throws when fileCopy already exists, so each save
    // needs a new path. The path is remembered only once the copy has succeeded.
    std::filesystem::copy_file(DatabasePath(), fileCopy);
    fileCopy_ = fileCopy;
  }
}

void StudyFixture::RestoreCopy() {
  // References handed out by connection() before this point are no longer valid; the next call
  // opens a new connection to the restored database.
  connection_.reset();
  if (server_) {
    server_->RestoreSaved();
    // The restored server database has a new name, for example scratch_4711_1 becomes
    // scratch_4711_1_1, so the settings file would otherwise still name the dropped one.
    WriteSettings();
  } else {
    std::filesystem::copy_file(fileCopy_, DatabasePath(),
                               std::filesystem::copy_options::overwrite_existing);
  }
}

studydb::Connection& StudyFixture::connection() {
  if (!connection_) {
    connection_ = std::make_unique<studydb::Connection>();
    connection_->Open(studydb::ConnectionTarget{DatabaseAddress(), password_});
  }
  return *connection_;
}

std::int64_t StudyFixture::Insert(const std::string& sql, const studydb::Parameters& values) {
  connection().Execute(sql, values);
  // Both queries answer for the current session only, so they must run on the connection that did
  // the insert; Value uses that same one.
  if (kind_ == studydb::ServerKind::PostgreSql) return std::stoll(Value("SELECT lastval()"));
  return std::stoll(Value("SELECT last_insert_rowid()"));
}

std::vector<std::vector<std::string>> StudyFixture::Rows(const std::string& sql,
                                                         const studydb::Parameters& values) {
  studydb::Recordset set;
  set.Open(connection(), sql, values);
  std::vector<std::vector<std::string>> rows;
  for (; !set.Eof(); set.MoveNext()) {
    std::vector<std::string>& row = rows.emplace_back();
    for (std::size_t i = 0; i < set.FieldCount(); ++i) {
      // A text that reads "NULL" cannot be told apart from a Null in the result.
      row.push_back(set.Field(i).IsNull() ? "NULL" : set.Field(i).ToText());
    }
  }
  return rows;
}

std::string StudyFixture::Value(const std::string& sql, const studydb::Parameters& values) {
  const auto rows = Rows(sql, values);
  // A Null in the first field comes back as "NULL", not as the empty string that stands for no
  // row.
  return rows.empty() || rows.front().empty() ? "" : rows.front().front();
}

std::int64_t StudyFixture::AddAccount(const std::string& name) {
  return Insert("INSERT INTO tbl_Account (Name) VALUES (?)", {name});
}

std::int64_t StudyFixture::AddProtocol(std::int64_t accountId, const std::string& name,
                                       const std::string& syncId) {
  return Insert("INSERT INTO tbl_Protocol (AccountId, Name, SyncId) VALUES (?, ?, ?)",
                {accountId, name, syncId});
}

std::int64_t StudyFixture::AddParticipant(const std::string& code, std::int64_t protocolId,
                                          bool active, const std::string& deviceType) {
  return Insert(
      "INSERT INTO tbl_Participant (ParticipantCode, ProtocolId, Active, DeviceType) "
      "VALUES (?, ?, ?, ?)",
      {code, protocolId, active, deviceType});
}

std::int64_t StudyFixture::AddQuestionnaire(std::int64_t protocolId, const std::string& name,
                                            const std::string& syncId) {
  return Insert("INSERT INTO tbl_Questionnaire (ProtocolID, Name, SyncId) VALUES (?, ?, ?)",
                {protocolId, name, syncId});
}

std::uint32_t PalmTime(int year, int month, int day, int hour, int minute, int second) {
  constexpr double kPalmEpochDays = 1462;  // 1 January 1904 as a desktop date-time
  const DesktopDateTime when = FromCalendar({year, month, day, hour, minute, second});
  // Desktop date-times count days, with the time of day as a fraction. Noon on 2 January 1904 is
  // 1463.5, which gives 1.5 days or 129600 seconds. Rounding matters because most fractions of a
  // day are inexact in a double, and cutting off could lose a second.
  return static_cast<std::uint32_t>(std::llround((when - kPalmEpochDays) * 86400));
}

platform::Bytes DiaryRecord(std::int16_t sessionKey, std::uint32_t palmTime,
                            const std::string& f3, const std::string& f4, const std::string& f5) {
  return EncodeDiaryRecord({sessionKey, palmTime, f3, f4, f5});
}

platform::Bytes ProtocolRecord(const std::string& name, const std::string& syncId,
                               const std::string& version) {
  platform::Bytes bytes;
  // The three empty texts still add a zero byte each, which keeps the sync id in sixth place. Name
  // "P", version "1" and sync id "S" make 9 bytes: two for each of these texts and three lone
  // zeros.
  for (const std::string& field : {name, version, std::string(), std::string(),
                                   std::string(), syncId}) {
    AppendText(bytes, field);
  }
  return bytes;
}

std::vector<std::uint32_t> AddDiaries(const std::filesystem::path& handheld,
                                      const std::string& dbname,
                                      const std::vector<Diary>& records) {
  platform::PalmStore store(handheld);
  // An existing database is kept, so repeated calls add to its records.
  if (!store.Exists(dbname)) store.Create({dbname, "Tqvs", "DATA", 0, 1, false});
  std::vector<std::uint32_t> ids;
  for (const Diary& d : records) {
    ids.push_back(store.WriteRecord(dbname, 0, 0, d.dirty ? platform::kRecordDirty : 0,
                                    DiaryRecord(d.key, d.time, d.f3, d.f4, d.f5)));
  }
  return ids;
}

void AddDiary(const std::filesystem::path& handheld, int sessions, int answers,
              const std::string& answerText) {
  std::vector<Diary> sessionRecords;
  std::vector<Diary> answerRecords;
  for (int s = 0; s < sessions; ++s) {
    // Keys start at 1 and must fit 16 signed bits, which limits a diary to 32767 sessions.
    const auto key = static_cast<std::int16_t>(s + 1);
    // The third session (s = 2) begins 1200 seconds after midnight, at 00:20:00, and its first
    // answer follows at 00:20:01. Up to 599 answers stay before the start of the next session.
    const std::uint32_t begin = PalmTime(2004, 3, 1, 0, 0, 0) + static_cast<std::uint32_t>(s) * 600;
    sessionRecords.push_back({key, begin, "QM", "", "Q-M"});
    for (int a = 0; a < answers; ++a) {
      answerRecords.push_back({key, begin + 1 + static_cast<std::uint32_t>(a), "",
                               "item " + std::to_string(a), answerText});
    }
  }
  // Both databases are made even when there are no sessions or no answers; they are then empty.
  AddDiaries(handheld, "Session-Tqvs", sessionRecords);
  AddDiaries(handheld, "Answer-Tqvs", answerRecords);
}

void AddHandheldProtocol(const std::filesystem::path& handheld, const std::string& name,
                         const std::string& syncId, const std::string& version) {
  platform::PalmStore store(handheld);
  // Dropping the whole database leaves exactly one record afterwards, however many it held before.
  if (store.Exists("Protocol-Tqvs")) store.Remove("Protocol-Tqvs");
  store.Create({"Protocol-Tqvs", "Tqvs", "DATA", 0, 1, false});
  store.WriteRecord("Protocol-Tqvs", 0, 0, 0, ProtocolRecord(name, syncId, version));
}

std::vector<StoredDiary> ReadDiaries(const std::filesystem::path& handheld,
                                     const std::string& dbname) {
  std::vector<StoredDiary> records;
  for (const platform::PalmRecord& stored :
       platform::PalmStore(handheld).Load(dbname)->database().records) {
    const platform::Bytes& b = stored.data;
    // Starts with one open text; each zero byte closes it and opens the next. After the six bytes
    // of key and time, "QM", "" and "Q-M" with their zeros leave four entries, the last one empty.
    std::vector<std::string> texts(1);
    for (std::size_t i = 6; i < b.size(); ++i) {
      if (b[i] == 0) {
        texts.emplace_back();
      } else {
        texts.back() += static_cast<char>(b[i]);
      }
    }
    StoredDiary record;
    // Counted before the resize below, so it is the number of zero bytes found: 3 in the example
    // above. An unterminated tail is not counted.
    record.textCount = texts.size() - 1;
    // Makes the three indexes below valid for a record with too few texts; surplus texts show only
    // in textCount.
    texts.resize(4);
    // Numbers are stored high byte first: bytes 1 and 2 give key 258. at() throws on a record
    // shorter than six bytes.
    record.key = static_cast<std::int16_t>(b.at(0) << 8 | b.at(1));
    record.time = std::uint32_t{b.at(2)} << 24 | std::uint32_t{b.at(3)} << 16 |
                  std::uint32_t{b.at(4)} << 8 | b.at(5);
    record.f3 = texts[0];
    record.f4 = texts[1];
    record.f5 = texts[2];
    record.dirty = (stored.storedAttributes & platform::kRecordDirty) != 0;
    record.attributes = stored.storedAttributes;
    records.push_back(record);
  }
  return records;
}

std::vector<std::uint32_t> DirtyIds(const std::filesystem::path& handheld,
                                    const std::string& dbname) {
  std::vector<std::uint32_t> ids;
  // The named variable keeps the loaded database alive while the loop refers to its records.
  const auto database = platform::PalmStore(handheld).Load(dbname);
  for (const platform::PalmRecord& record : database->database().records) {
    if (record.storedAttributes & platform::kRecordDirty) ids.push_back(record.uniqueId);
  }
  return ids;
}

}  // namespace ardeno::testing
