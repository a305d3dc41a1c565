// `ardeno handheld diary` on a handheld whose protocol tables the test writes
// itself, with the record images the import writes. The checks re-walk every
// session along the protocol, independently of the simulator.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "handheld/solvane_util.h"
#include "platform/palm_store.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/process_runner.h"
#include "tests/support/study_fixture.h"

namespace ardeno {
namespace {

namespace fs = std::filesystem;
using testing::BuiltProgram;
using testing::RunProcess;
using testing::TemporaryHandheld;
using Row = std::vector<std::string>;

// Both constants are unsigned 32-bit because their product is: 43893 * 86400 = 3792355200, which
// is beyond a signed 32-bit integer but still fits the unsigned one that holds a Palm time.
constexpr std::uint32_t kSecondsPerDay = 86400;
// Monday 4 March 2024 as a Palm time: days from 1 January 1904.
constexpr std::uint32_t kStartDay = 43893;

// One handheld table with its rows as plain text cells. A cell has no name; its meaning comes from
// its position, and the helpers below pick cells by index.
struct Table {
  const char* name;
  std::vector<Row> rows;
};

// Daily (id 7): every question type, with branches; Snack (8): unprompted;
// Follow-up (9): contingent on Daily, ends through "END" without an end item.
const std::vector<Table>& Protocol() {
  // The order of the tables matters: the helpers reach questionnaires, questions and responses as
  // entries 1, 2 and 3, and WithResponses replaces entry 3. Insert new tables after those four. A
  // response key is the question key, a dash and a code, so "7-D1--9999" is code -9999 of question
  // 7-D1, and cell 3 names the next item.
  static const std::vector<Table> tables = {
      {"Protocol-Tqvs",
       {{"Test Protocol", "1.0", "2024-01-01T00:00:00", "2024-01-02T00:00:00", "secret",
         "SYNC-PROTOCOL"}}},
      {"Questionaire-Tqvs",
       {{"Daily", "7", "20", "true", "D0", "SYNC-DAILY"},
        {"Snack", "8", "10", "false", "S1", "SYNC-SNACK"},
        {"Follow-up", "9", "15", "false", "F1", "SYNC-FOLLOW"}}},
      {"Question-Tqvs",
       {{"7-D0", "D0", "Hello", "0", "instruction", "false", "false"},
        {"7-D1", "D1", "Out today?", "1", "binary", "true", "true"},
        {"7-D2", "D2", "Where?", "2", "choice", "true", "true"},
        {"7-D3", "D3", "How many hours inside?", "3", "intresponse", "false", "true"},
        {"7-D4", "D4", "Energy", "4", "analog", "false", "true"},
        {"7-D5", "D5", "Meals", "5", "freeformint", "false", "true"},
        {"7-D6", "D6", "Date of the last meal", "6", "datetime", "false", "true"},
        {"7-D7", "D7", "Notes", "7", "freeform", "false", "true"},
        {"7-D8", "D8", "Bedtime", "8", "datetime", "false", "true"},
        {"7-D9", "D9", "Bye", "9", "end", "false", "false"},
        {"8-S1", "S1", "When?", "0", "datetime", "false", "true"},
        {"8-S2", "S2", "Done", "1", "end", "false", "false"},
        {"9-F1", "F1", "Better?", "0", "choice", "false", "false"}}},
      {"Response-Tqvs",
       {{"7-D0-1", "1", "OK", "D1", "0"},
        {"7-D1--9999", "0", "Not sure", "D9", "-1"},
        {"7-D1-1", "1", "Yes", "D2", "1"},
        {"7-D1-2", "2", "No", "D3", "0"},
        {"7-D2--9999", "0", "Cannot say", "D4", "-1"},
        {"7-D2-1", "10", "Park", "D4", "10"},
        {"7-D2-2", "20", "Town", "D4", "20"},
        {"7-D2-3", "30", "Beach", "D4", "30"},
        {"7-D3--9991", "0", "none", " ", "0"},
        {"7-D3--9992", "9", "all", " ", "0"},
        {"7-D3-0", "0", "4", "D4", "0"},
        {"7-D3-1", "5", "9", "D5", "0"},
        {"7-D4--9991", "0", "low", "5", "0"},
        {"7-D4--9992", "50", "high", "5", "0"},
        {"7-D4-0", "0", "50", "D5", "0"},
        {"7-D5--9991", "1", "lower", "increment", "0"},
        {"7-D5--9992", "3", "upper", "increment", "0"},
        {"7-D5-0", "1", "3", "D6", "0"},
        {"7-D6-1", "true", "false", "D7", "0"},
        {"7-D7-1", " ", " ", "D8", "0"},
        {"7-D8-1", "false", "true", "D9", "0"},
        {"7-D9-1", " ", " ", "END", "0"},
        {"8-S1-1", "true", "true", "S2", "0"},
        {"8-S2-1", " ", " ", "END", "0"},
        {"9-F1-1", "1", "Yes", "END", "1"},
        {"9-F1-2", "2", "No", "END", "2"}}},
      {"FAlarm-Tqvs", {{"7", "1", "1", "1", "1", "1", "1", "1", "08:00:00"}}},
      {"FInterval-Tqvs", {{"8", "0", "1", "1", "1", "1", "1", "0", "12:00", "16:00", "120"}}},
      {"RInterval-Tqvs",
       {{"7", "", "", "", "", "", "", "", "18:00", "19:00", "21:00", "60", "90"}}},
      {"AUnprompted-Tqvs", {{"Snack", "8"}}},
      {"AContingent-Tqvs", {{"9", "1", "1", "1", "1", "1", "1", "1", "Daily", "true", "30"}}},
  };
  return tables;
}

// Creates the tables in the given order and stores one record per row. An empty list creates no
// table at all, which the "no protocol" failure case relies on.
void WriteTables(const fs::path& folder, const std::vector<Table>& tables) {
  platform::PalmStore store(folder);
  for (const Table& table : tables) {
    store.Create({table.name, "Tqvs", "DATA", 0, 1, false});
    for (const Row& row : table.rows) {
      store.WriteRecord(table.name, 0, 0, 0, CSolvaneUtil::EncodeRecordImage(row, false));
    }
  }
  store.Settle();
}

using Record = testing::StoredDiary;

// Sessions and answers share one record shape: a key, a time and three texts, f3 to f5. In a
// session the texts are questionnaire id, name and sync id. In an answer they are question type,
// item and value; in an alarm audit entry they are alarm kind, questionnaire name and outcome.
std::vector<Record> ReadRecords(const fs::path& folder, const std::string& table) {
  std::vector<Record> records = testing::ReadDiaries(folder, table);
  for (const Record& record : records) {
    EXPECT_EQ(record.textCount, 3u) << "three zero-terminated texts, nothing after them";
  }
  return records;
}

// The whole text must be a number: a blank, a leading space or trailing characters fail the test.
// The failure is not fatal, so the caller still gets a value, 0 when nothing could be parsed.
long Number(const std::string& text) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
  return value;
}

// The response rows of one question, by code.
std::map<long, Row> Responses(const std::string& questionKey) {
  std::map<long, Row> rows;
  for (const Row& row : Protocol()[3].rows) {
    // The dash belongs to the prefix so that question 7-D1 would not also collect the rows of a
    // 7-D10. What follows it is the code, sign included: "7-D3--9991" leaves "-9991".
    if (row[0].rfind(questionKey + "-", 0) == 0) {
      rows[Number(row[0].substr(questionKey.size() + 1))] = row;
    }
  }
  return rows;
}

struct QuestionnaireRow {
  std::string name, id, first, syncId;
};

std::vector<QuestionnaireRow> Questionnaires() {
  std::vector<QuestionnaireRow> result;
  // Cell 4 is the item a session starts with, such as D0 for Daily, and cell 5 the sync id that a
  // session record repeats.
  for (const Row& row : Protocol()[1].rows) result.push_back({row[0], row[1], row[4], row[5]});
  return result;
}

// Gives the question type from cell 4, or an empty text for an unknown key, which CheckSession
// treats as a broken walk.
std::string TypeOf(const std::string& key) {
  for (const Row& row : Protocol()[2].rows) {
    if (row[0] == key) return row[4];
  }
  return "";
}

// Checks the answers of one session against the protocol, step by step.
void CheckSession(const QuestionnaireRow& questionnaire, const std::vector<Record>& answers) {
  // Counts the answers used up so far. Instructions and end items do not advance it, since no
  // answer record is expected for them.
  std::size_t next_answer = 0;
  std::string item = questionnaire.first;
  // A walk ends in one of two ways: a response row leads straight to "END", as in Follow-up, or
  // the walk reaches an item of type "end", as in Daily and Snack.
  while (item != "END") {
    const std::string key = questionnaire.id + "-" + item;
    const std::string type = TypeOf(key);
    ASSERT_FALSE(type.empty()) << key;
    if (type == "end") break;
    const std::map<long, Row> rows = Responses(key);
    // An instruction has a single way on, the row with code 1, so D0 leads to D1 without touching
    // the answers.
    if (type == "instruction") {
      item = rows.at(1)[3];
      continue;
    }
    // Guards the index below. A fatal assertion leaves only this function, so the calling test
    // goes on to the next session.
    ASSERT_LT(next_answer, answers.size()) << "no answer for " << key;
    const Record& answer = answers[next_answer++];
    SCOPED_TRACE(key + " = " + answer.f5);
    EXPECT_EQ(answer.f4, item);
    EXPECT_EQ(answer.f3, type);
    // Must come before the checks by type, because -9999 would otherwise be read as a number and
    // fail the bounds. For 7-D1 this answer jumps to D9 and so skips the rest of Daily; 7-D3 has
    // no such row, so there it is an error.
    if (answer.f5 == "-9999") {
      ASSERT_TRUE(rows.contains(-9999)) << "don't know where the item offers none";
      item = rows.at(-9999)[3];
      continue;
    }
    std::optional<std::string> next;
    if (type == "binary" || type == "choice") {
      for (const auto& [code, row] : rows) {
        // A binary answer is compared with cell 4, a choice with cell 1. An answer "0" to 7-D1
        // matches its row 2 and leads to D3; "20" to 7-D2 leads to D4. Codes below 1 are left out,
        // as the -9999 row was dealt with above.
        if (code >= 1 && (type == "binary" ? row[4] : row[1]) == answer.f5) next = row[3];
      }
    } else if (type == "intresponse" || type == "freeformint" || type == "analog") {
      const long value = Number(answer.f5);
      // Codes -9991 and -9992 carry the lower and upper bound in cell 1. For 7-D3 they allow 0 to
      // 9, both included.
      EXPECT_GE(value, Number(rows.at(-9991)[1]));
      EXPECT_LE(value, Number(rows.at(-9992)[1]));
      if (type == "analog") {
        // An analog answer lies on a grid counted from the lower bound. The 5 matches cell 3 of
        // the 7-D4 bound rows, so 35 is accepted and 37 is not.
        EXPECT_EQ((value - Number(rows.at(-9991)[1])) % 5, 0);
      }
      for (const auto& [code, row] : rows) {
        // Rows with code 0 and up are ranges with both ends included, and the range decides the
        // branch. For 7-D3 an answer of 3 falls in 0 to 4 and leads to D4, while 7 falls in 5 to 9
        // and leads to D5.
        if (code >= 0 && Number(row[1]) <= value && value <= Number(row[2])) next = row[3];
      }
    } else if (type == "datetime") {
      const Row& row = rows.at(1);
      // Cell 1 asks for the date and cell 2 for the time. 8-S1 has both set, 7-D6 only the date
      // and 7-D8 only the time, so the three patterns are all in use.
      const char* pattern = row[1] == "true" && row[2] == "true" ? R"(\d{4}-\d\d-\d\d \d\d:\d\d)"
                            : row[1] == "true"                   ? R"(\d{4}-\d\d-\d\d)"
                                                                 : R"(\d\d:\d\d)";
      EXPECT_TRUE(std::regex_match(answer.f5, std::regex(pattern)));
      next = row[3];
    } else if (type == "freeform") {
      EXPECT_FALSE(answer.f5.empty());
      next = rows.at(1)[3];
    }
    // Still empty when a choice is not among the rows or a number falls in a gap between ranges.
    // Without a next item the walk cannot go on.
    ASSERT_TRUE(next.has_value()) << "the answer matches no answer row";
    item = *next;
  }
  EXPECT_EQ(next_answer, answers.size()) << "answers beyond the end of the questionnaire";
}

class DiaryTest : public ::testing::Test {
 protected:
  // Runs the built program as a separate process, so the tests see just its exit status, its
  // output and the files it leaves in the folder.
  testing::ProcessResult Diary(const fs::path& folder, const std::vector<std::string>& options) {
    std::vector<std::string> command = {BuiltProgram("ardeno"), "handheld", "diary",
                                        folder.string()};
    command.insert(command.end(), options.begin(), options.end());
    return RunProcess(command);
  }

  TemporaryHandheld handheld_;
};

TEST_F(DiaryTest, SessionsAndAnswersFollowTheProtocol) {
  WriteTables(handheld_.path(), Protocol());
  const auto result =
      Diary(handheld_.path(), {"--days", "6", "--seed", "11", "--start", "2024-03-04"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;

  const std::vector<Record> sessions = ReadRecords(handheld_.path(), "Session-Tqvs");
  const std::vector<Record> answers = ReadRecords(handheld_.path(), "Answer-Tqvs");
  ASSERT_GT(sessions.size(), 20u);

  std::map<std::string, int> sessions_of;
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    const Record& session = sessions[i];
    SCOPED_TRACE("session " + std::to_string(session.key));
    EXPECT_EQ(session.key, static_cast<std::int16_t>(i + 1)) << "keys count up from 1";
    EXPECT_EQ(session.attributes, 0x40) << "dirty, category 0";
    // The window is half open: six days from 4 March cover day numbers 43893 to 43898, and
    // midnight at the start of day 43899 is already outside.
    EXPECT_GE(session.time, kStartDay * kSecondsPerDay);
    EXPECT_LT(session.time, (kStartDay + 6) * kSecondsPerDay);
    std::optional<QuestionnaireRow> questionnaire;
    for (const QuestionnaireRow& row : Questionnaires()) {
      if (row.id == session.f3) questionnaire = row;
    }
    ASSERT_TRUE(questionnaire.has_value()) << session.f3;
    EXPECT_EQ(session.f4, questionnaire->name);
    EXPECT_EQ(session.f5, questionnaire->syncId);
    ++sessions_of[questionnaire->name];

    std::vector<Record> own;
    for (const Record& answer : answers) {
      // Answers belong to a session through the shared key. Audit entries have key 0 and session
      // keys start at 1, so audits never get in here. The stored order is kept, and CheckSession
      // depends on it.
      if (answer.key != session.key) continue;
      EXPECT_GT(answer.time, session.time);
      own.push_back(answer);
    }
    CheckSession(*questionnaire, own);
  }
  // Three is the number of rows in the questionnaire table. The map gains an entry only when a
  // session of that name turns up.
  EXPECT_EQ(sessions_of.size(), 3u) << "every questionnaire was filled in at least once";

  for (const Record& answer : answers) {
    EXPECT_EQ(answer.attributes, 0x40);
    // With keys running from 1 to the number of sessions, this bound means that no answer points
    // to a session that was not stored; 0 is left for audits.
    EXPECT_LE(answer.key, static_cast<std::int16_t>(sessions.size()));
    EXPECT_GE(answer.key, 0);
  }
  const std::string summary = result.out;
  EXPECT_NE(summary.find(std::to_string(sessions.size()) + " sessions"), std::string::npos)
      << summary;
}

TEST_F(DiaryTest, AlarmsLeaveAuditEntriesUnderSessionKeyZero) {
  WriteTables(handheld_.path(), Protocol());
  const auto result =
      Diary(handheld_.path(), {"--days", "5", "--seed", "3", "--start", "2024-03-04"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::vector<Record> sessions = ReadRecords(handheld_.path(), "Session-Tqvs");

  std::map<std::string, int> sounded;  // by alarm kind
  int answered = 0, missed = 0, audits = 0, ordinary = 0;
  std::uint32_t previous = 0;
  for (const Record& entry : ReadRecords(handheld_.path(), "Answer-Tqvs")) {
    // Equal times are allowed, so entries stored at the same second pass. This covers answers and
    // audits together, as they share one table.
    EXPECT_GE(entry.time, previous) << "the handheld stores in time order";
    previous = entry.time;
    if (entry.key != 0) {
      ++ordinary;
      continue;
    }
    ++audits;
    EXPECT_EQ(entry.attributes, 0x40);
    EXPECT_TRUE(entry.f4 == "Daily" || entry.f4 == "Snack" || entry.f4 == "Follow-up") << entry.f4;
    if (entry.f5 == "Alarm sounded") {
      ++sounded[entry.f3];
    } else if (entry.f5 == "Alarm answered") {
      ++answered;
      bool starts_session = false;
      for (const Record& session : sessions) {
        // Time and questionnaire name must both match; a session of another questionnaire at the
        // same second does not count.
        starts_session = starts_session || (session.time == entry.time && session.f4 == entry.f4);
      }
      EXPECT_TRUE(starts_session) << "an answered alarm starts a session at that moment";
    } else {
      EXPECT_EQ(entry.f5, "Alarm missed");
      ++missed;
    }
  }
  // 08:00 on each of the five days; 12:00, 14:00 and 16:00 on the five weekdays.
  EXPECT_EQ(sounded["fixed"], 5);
  // From 12:00 to 16:00 in steps of 120 minutes gives three alarms a day, and 3 * 5 days = 15.
  EXPECT_EQ(sounded["fixedinterval"], 15);
  // The times of this kind are random, so only a lower bound is fixed: an average of one a day
  // over the five days.
  EXPECT_GE(sounded["randominterval"], 5);
  EXPECT_GE(sounded["contingent"], 1);
  int total_sounded = 0;
  for (const auto& [kind, count] : sounded) total_sounded += count;
  // An alarm that sounded is later either answered or missed, not both and not neither. With the
  // "Alarm sounded" entry itself that makes two audit entries per alarm, so 20 alarms would leave
  // 40.
  EXPECT_EQ(answered + missed, total_sounded);
  EXPECT_EQ(audits, 2 * total_sounded);
  EXPECT_GT(missed, 0) << "a week of alarms is never all answered";

  int unprompted = 0;
  for (const Record& session : sessions) {
    bool alarmed = false;
    for (const Record& entry : ReadRecords(handheld_.path(), "Answer-Tqvs")) {
      alarmed =
          alarmed || (entry.key == 0 && entry.f5 == "Alarm answered" && entry.time == session.time);
    }
    // The reverse of the check above: there an answered alarm had to have a session, here a
    // session without an answered alarm must be a Snack.
    if (!alarmed) {
      EXPECT_EQ(session.f4, "Snack") << "only the unprompted questionnaire starts without an alarm";
      ++unprompted;
    }
  }
  // The counts add up only if no two answered alarms share one session.
  EXPECT_EQ(static_cast<int>(sessions.size()), answered + unprompted);
  EXPECT_NE(result.out.find(std::to_string(audits) + " alarm audit entries"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find(std::to_string(ordinary) + " answers"), std::string::npos);
}

TEST_F(DiaryTest, SameSeedWritesTheSameDiaryAndAnotherSeedAnother) {
  TemporaryHandheld twin, other;
  // All three folders get the same tables, so the seed is the only input that differs between the
  // runs.
  for (const fs::path& folder : {handheld_.path(), twin.path(), other.path()}) {
    WriteTables(folder, Protocol());
  }
  // The list ends with the bare "--seed" on purpose; with_seed appends its value as the next
  // argument.
  const std::vector<std::string> options = {"--days", "4", "--start", "2024-03-04", "--seed"};
  auto with_seed = [&](const std::string& seed) {
    std::vector<std::string> all = options;
    all.push_back(seed);
    return all;
  };
  ASSERT_EQ(Diary(handheld_.path(), with_seed("99")).exitStatus, 0);
  ASSERT_EQ(Diary(twin.path(), with_seed("99")).exitStatus, 0);
  ASSERT_EQ(Diary(other.path(), with_seed("100")).exitStatus, 0);

  for (const char* table : {"Session-Tqvs", "Answer-Tqvs"}) {
    // Compares the raw record images, so a difference in any byte counts, not just in the parsed
    // texts. The records are copied out, as the store they come from is a temporary.
    const auto one = platform::PalmStore(handheld_.path()).Load(table)->database().records;
    const auto two = platform::PalmStore(twin.path()).Load(table)->database().records;
    const auto three = platform::PalmStore(other.path()).Load(table)->database().records;
    ASSERT_EQ(one.size(), two.size()) << table;
    bool differs = one.size() != three.size();
    for (std::size_t i = 0; i < one.size(); ++i) {
      EXPECT_EQ(one[i].data, two[i].data) << table << " record " << i;
      EXPECT_EQ(one[i].storedAttributes, two[i].storedAttributes);
      // The size test comes before the access, so a shorter third table counts as a difference and
      // is not read past its end.
      differs = differs || i >= three.size() || one[i].data != three[i].data;
    }
    EXPECT_TRUE(differs) << table << " is the same under another seed";
  }
}

TEST_F(DiaryTest, SecondDiaryContinuesTheSessionKeys) {
  WriteTables(handheld_.path(), Protocol());
  ASSERT_EQ(Diary(handheld_.path(), {"--days", "2", "--start", "2024-03-04"}).exitStatus, 0);
  const std::size_t first = ReadRecords(handheld_.path(), "Session-Tqvs").size();
  // Starts on 6 March, the day after the first run's two days end, so the two diaries do not
  // overlap.
  ASSERT_EQ(Diary(handheld_.path(), {"--days", "2", "--start", "2024-03-06"}).exitStatus, 0);
  const std::vector<Record> sessions = ReadRecords(handheld_.path(), "Session-Tqvs");
  // Makes sure the second run added sessions; otherwise the key check below would only repeat what
  // the first run wrote.
  ASSERT_GT(sessions.size(), first);
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    EXPECT_EQ(sessions[i].key, static_cast<std::int16_t>(i + 1));
  }
}

TEST_F(DiaryTest, RecordsReadBackThroughTheHandheldExport) {
  WriteTables(handheld_.path(), Protocol());
  ASSERT_EQ(Diary(handheld_.path(), {"--days", "1", "--start", "2024-03-04"}).exitStatus, 0);
  const std::vector<Record> sessions = ReadRecords(handheld_.path(), "Session-Tqvs");
  ASSERT_FALSE(sessions.empty());

  testing::ScopedHandheldSession session(handheld_.path());
  CSolvaneUtil util;
  const std::string exported = util.PalmDB2XML("Session-Tqvs", kTypedLayout, 0, true, false);
  const Record& first = sessions.front();
  // Numbers are expected with a leading space and texts inside CDATA. The key is written out as 1
  // because the first session has that key. The text stops after the opening of F6, so the value
  // of that field is left unchecked.
  const std::string expected_row = "<R><F1> 1</F1><F2> " + std::to_string(first.time) +
                                   "</F2><F3><![CDATA[" + first.f3 + "]]></F3><F4><![CDATA[" +
                                   first.f4 + "]]></F4><F5><![CDATA[" + first.f5 + "]]></F5><F6> ";
  EXPECT_NE(exported.find(expected_row), std::string::npos) << exported.substr(0, 400);
  std::size_t rows = 0;
  for (std::size_t at = exported.find("<R>"); at != std::string::npos;
       at = exported.find("<R>", at + 1)) {
    ++rows;
  }
  EXPECT_EQ(rows, sessions.size()) << "every session is dirty";
}

// One run that must fail. The message is a part of the expected error output, not all of it.
// Status 1 goes with a protocol that cannot be used, status 2 with a bad option value.
struct FailureCase {
  const char* name;
  std::vector<Table> tables;
  std::vector<std::string> options;
  int exitStatus;
  const char* message;
};

// Works on a copy, so the shared static protocol stays intact for the other tests.
std::vector<Table> WithResponses(std::vector<Row> responses) {
  std::vector<Table> tables = Protocol();
  tables[3].rows = std::move(responses);
  return tables;
}

TEST_F(DiaryTest, FailuresWriteNothing) {
  const std::vector<Row> broken_link = {{"7-D0-1", "1", "OK", "NOPE", "0"}};
  // D0 leads straight to D3, whose lower bound of -99999999999 is below the 32-bit minimum of
  // -2147483648.
  const std::vector<Row> too_wide = {{"7-D0-1", "1", "OK", "D3", "0"},
                                     {"7-D3--9991", "-99999999999", "", "", "0"},
                                     {"7-D3--9992", "9", "", "", "0"},
                                     {"7-D3-0", "-99999999999", "9", "D9", "0"}};
  const std::vector<FailureCase> cases = {
      {"no protocol", {}, {}, 1, "no questionnaires"},
      {"missing next item",
       WithResponses(broken_link),
       {"--start", "2024-03-04"},
       1,
       "leads to item \"NOPE\""},
      {"numbers beyond 32 bits",
       WithResponses(too_wide),
       {"--start", "2024-03-04"},
       1,
       "item D3: the bounds lie beyond"},
      {"zero days", Protocol(), {"--days", "0"}, 2, "--days takes a whole number"},
      {"bad start", Protocol(), {"--start", "2024-02-30"}, 2, "--start takes a date"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder per case keeps leftovers of one case out of the next.
    TemporaryHandheld folder;
    WriteTables(folder.path(), c.tables);
    const auto result = Diary(folder.path(), c.options);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    const platform::PalmStore store(folder.path());
    // WriteTables creates neither of these tables, so finding one would mean that the failed run
    // had begun to write.
    EXPECT_FALSE(store.Exists("Session-Tqvs"));
    EXPECT_FALSE(store.Exists("Answer-Tqvs"));
  }
}

}  // namespace
}  // namespace ardeno
