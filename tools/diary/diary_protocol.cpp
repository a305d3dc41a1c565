// Reads the protocol tables back from a handheld folder. The import writes
// every field as text followed by a zero byte, so a record splits at its zeros.
#include "tools/diary/diary_protocol.h"

#include <charconv>

#include "platform/error.h"
#include "platform/palm_store.h"
#include "platform/text_encoding.h"
#include "platform/text_trim.h"
#include "tools/diary/diary_time.h"
#include "vocabulary/alert_kinds.h"
#include "vocabulary/handheld_tables.h"
#include "vocabulary/time_of_day.h"

namespace ardeno::tools {

namespace {

using Row = std::vector<std::string>;
using ardeno::Table;

// Turns the protocol tables stored on a handheld into one DiaryProtocol. Rows reduces a table to
// rows of text, and the readers give those fields meaning, using Minutes and ClockTime for numbers
// and times, which throw on text they cannot use. Questionnaires must be read before questions,
// because each question is attached to a questionnaire already in the protocol. A missing table
// counts as empty, which is an error only for the questionnaires.
const char* NameOf(Table table) { return TableOf(table).name; }

// The live records of a table, each as its first fieldCount texts; a table
// that is missing has no rows.
std::vector<Row> Rows(const platform::PalmStore& store, const std::string& table,
                      std::size_t fieldCount) {
  std::vector<Row> rows;
  if (!store.Exists(table)) return rows;
  for (const platform::PalmRecord& record : store.Load(table)->database().records) {
    if (record.storedAttributes & platform::kRecordDeleted) continue;
    // Sized in advance so that callers can index every field without checking; fields the record
    // lacks stay empty. Only a zero byte completes a field: with fieldCount 3, the bytes A, 0, B,
    // 0, C give "A", "B" and "".
    Row row(fieldCount);
    std::size_t field = 0;
    std::string bytes;
    for (const std::uint8_t byte : record.data) {
      // Keeps field++ below from running past the row when a record holds more fields than were
      // asked for.
      if (field == fieldCount) break;
      if (byte == 0) {
        row[field++] = TrimBlanks(platform::Cp1252ToUtf8(bytes));
        bytes.clear();
      } else {
        bytes += static_cast<char>(byte);
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

[[noreturn]] void Unreadable(const std::string& table, const std::string& questionnaireId,
                             const std::string& what, const std::string& text) {
  throw Error(kErrTypeMismatch, table + ", questionnaire " + questionnaireId + ": " + what +
                                    " is \"" + text + "\", which the handheld cannot use");
}

// Accepts 0, so callers that need a positive number check for it themselves. "90" gives 90; "",
// "-5" and "1.5" throw.
std::int64_t Minutes(const std::string& table, const std::string& questionnaireId,
                     const std::string& what, const std::string& text) {
  const auto minutes = WholeNumber(text);
  if (!minutes || *minutes < 0) Unreadable(table, questionnaireId, what, text);
  return *minutes;
}

std::int64_t ClockTime(const std::string& table, const std::string& questionnaireId,
                       const std::string& what, const std::string& text) {
  const auto time = SecondOfDay(text);
  if (!time) Unreadable(table, questionnaireId, what, text);
  return *time;
}

// Fields F2 to F8 of an alarm row.
DayFlags Days(const Row& row) {
  // Separates a row with no day flags at all from one whose flags are all off: seven blanks return
  // a default DayFlags, while seven "0" return seven explicit false values. Once one flag is
  // filled in, blanks count as off.
  bool any = false;
  std::array<bool, 7> days{};
  for (std::size_t day = 0; day < 7; ++day) {
    const std::string& flag = row[day + 1];
    any = any || !flag.empty();
    days[day] = flag == "1";
  }
  if (!any) return {};
  return {days};
}

void ReadQuestionnaires(const platform::PalmStore& store, DiaryProtocol& protocol) {
  for (const Row& row : Rows(store, NameOf(Table::Questionnaire), 6)) {
    DiaryQuestionnaire questionnaire;
    questionnaire.name = row[0];
    questionnaire.id = row[1];
    questionnaire.timeoutMinutes =
        Minutes(NameOf(Table::Questionnaire), questionnaire.id, "the timeout", row[2]);
    questionnaire.firstItem = row[4];
    questionnaire.syncId = row[5];
    protocol.questionnaires.push_back(std::move(questionnaire));
  }
  // A missing table, an empty one and one with only deleted records all end here.
  if (protocol.questionnaires.empty()) {
    throw Error(kErrRunTime,
                std::string("the handheld holds no questionnaires (\"") +
                    NameOf(Table::Questionnaire) + "\"): a HotSync loads the protocol first");
  }
}

void ReadQuestions(const platform::PalmStore& store, DiaryProtocol& protocol) {
  // Question key (questionnaire id, "-", item id) -> the question.
  std::map<std::string, DiaryQuestion*> by_key;
  for (const Row& row : Rows(store, NameOf(Table::Question), 7)) {
    const std::string& key = row[0];
    const std::string& item = row[1];
    for (DiaryQuestionnaire& questionnaire : protocol.questionnaires) {
      // Compares the whole key instead of splitting it, so ids may contain dashes themselves:
      // questionnaire "12" and item "3" match "12-3". A question that fits no questionnaire is
      // dropped.
      if (key != questionnaire.id + "-" + item) continue;
      DiaryQuestion& question = questionnaire.questions[item];
      question.itemId = item;
      question.type = row[4];
      // The pointer stays good while responses are attached, because later insertions into the map
      // do not move its elements and the list of questionnaires no longer grows.
      by_key[key] = &question;
    }
  }
  // A response key is the question key, "-" and the code, which may be negative.
  for (const Row& row : Rows(store, NameOf(Table::Response), 5)) {
    const std::string& key = row[0];
    // The last dash sets off the digits of the code. "12-3-2" splits into "12-3" and 2; "12-3--1"
    // splits into "12-3-" and 1, where the dash left at the end is the minus sign.
    const std::size_t dash = key.rfind('-');
    if (dash == std::string::npos || dash == 0) continue;
    const auto magnitude = WholeNumber(key.substr(dash + 1));
    // Rows whose key does not end in a number are skipped, not reported, unlike bad times and
    // intervals.
    if (!magnitude) continue;
    const std::string prefix = key.substr(0, dash);
    DiaryQuestion* question = nullptr;
    std::int64_t code = *magnitude;
    // The negative reading is tried first, and only counts if the key without its last dash is a
    // known question. Otherwise the dash may belong to the question key itself, and the next
    // branch tries the prefix as it stands.
    if (prefix.back() == '-' && by_key.contains(prefix.substr(0, prefix.size() - 1))) {
      question = by_key[prefix.substr(0, prefix.size() - 1)];
      code = -code;
    } else if (by_key.contains(prefix)) {
      question = by_key[prefix];
    }
    // Responses keep the table's order, which decides the match in Find if a code occurs twice.
    if (question != nullptr) question->responses.push_back({code, row[1], row[2], row[3], row[4]});
  }
}

// The rows of an alarm table with their parameters by name.
class AlarmRows {
 public:
  // table_ and rows_ are computed from kind_, so the members must stay declared in this order.
  AlarmRows(const platform::PalmStore& store, AlertKind kind)
      : kind_(InfoOf(kind)), table_(NameOf(kind_.table)),
        rows_(Rows(store, table_, static_cast<std::size_t>(TableOf(kind_.table).fields))) {}

  const std::vector<Row>& rows() const { return rows_; }
  const char* table() const { return table_; }
  // F1 is the questionnaire id; the parameters follow the day flags.
  static const std::string& Id(const Row& row) { return row[0]; }
  // Callers name a parameter and leave its column to the alert kind's description. The reference
  // leads into the row and lasts no longer than it.
  const std::string& operator()(const Row& row, std::string_view name) const {
    return row[1 + AlarmParameterField(kind_, name)];
  }

 private:
  const AlertKindInfo& kind_;
  const char* table_;
  std::vector<Row> rows_;
};

void ReadAlarms(const platform::PalmStore& store, DiaryProtocol& protocol) {
  const char* fixedTable = NameOf(Table::FixedAlarm);
  for (const Row& row : Rows(store, fixedTable, TableOf(Table::FixedAlarm).fields)) {
    const std::string& id = AlarmRows::Id(row);
    protocol.fixedAlarms.push_back(
        {id, Days(row), ClockTime(fixedTable, id, "the time", row[1 + kAlarmRowDayFlags])});
  }
  const AlarmRows fixed(store, AlertKind::FixedInterval);
  for (const Row& row : fixed.rows()) {
    const std::string& id = AlarmRows::Id(row);
    const char* table = fixed.table();
    // Braced initialisers are evaluated from left to right, so with several bad fields the error
    // names the first: a bad start is reported before a bad interval.
    FixedIntervalAlarm alarm{id, Days(row), ClockTime(table, id, "the start", fixed(row, "start")),
                             ClockTime(table, id, "the end", fixed(row, "end")),
                             Minutes(table, id, "the interval", fixed(row, "interval"))};
    if (alarm.intervalMinutes == 0) Unreadable(table, id, "the interval", fixed(row, "interval"));
    protocol.fixedIntervals.push_back(alarm);
  }
  const AlarmRows random(store, AlertKind::RandomInterval);
  for (const Row& row : random.rows()) {
    const std::string& id = AlarmRows::Id(row);
    const char* table = random.table();
    RandomIntervalAlarm alarm{
        id,
        Days(row),
        ClockTime(table, id, "the earliest start", random(row, "startlow")),
        ClockTime(table, id, "the latest start", random(row, "starthigh")),
        ClockTime(table, id, "the end", random(row, "end")),
        Minutes(table, id, "the shortest interval", random(row, "mininterval")),
        Minutes(table, id, "the longest interval", random(row, "maxinterval"))};
    // Equal limits are allowed here and for the intervals below: a latest start equal to the
    // earliest leaves a single possible start time.
    if (alarm.startHigh < alarm.startLow) {
      Unreadable(table, id, "the latest start", random(row, "starthigh"));
    }
    if (alarm.minIntervalMinutes == 0) {
      Unreadable(table, id, "the shortest interval", random(row, "mininterval"));
    }
    // With the shortest interval already known to be above 0, this also rules out a longest
    // interval of 0. Limits of 30 and 20 minutes throw and name the longest.
    if (alarm.maxIntervalMinutes < alarm.minIntervalMinutes) {
      Unreadable(table, id, "the longest interval", random(row, "maxinterval"));
    }
    protocol.randomIntervals.push_back(alarm);
  }
  for (const Row& row : Rows(store, NameOf(Table::Unprompted), TableOf(Table::Unprompted).fields)) {
    // Only the second field is kept, as plain text and without a check.
    protocol.unprompted.push_back(row[1]);
  }
  const AlarmRows contingent(store, AlertKind::Contingent);
  for (const Row& row : contingent.rows()) {
    const std::string& id = AlarmRows::Id(row);
    // Only the exact text "true" switches contingentonend on; "1", "True" or a blank leave it off.
    // A delay of 0 is accepted.
    protocol.contingents.push_back(
        {id, Days(row), contingent(row, "contingenton"),
         contingent(row, "contingentonend") == "true",
         Minutes(contingent.table(), id, "the delay", contingent(row, "delay"))});
  }
}

}  // namespace

// Returns null for a code the question lacks, so callers must test the result. The pointer leads
// into responses and is lost if that list grows.
const DiaryResponse* DiaryQuestion::Find(std::int64_t code) const {
  for (const DiaryResponse& response : responses) {
    if (response.code == code) return &response;
  }
  return nullptr;
}

// The whole text must be a number that fits 64 bits: "-12" gives -12, while "", " 12", "+5", "12a"
// and 9223372036854775808 give nothing. from_chars ignores the locale and skips no blanks.
std::optional<std::int64_t> WholeNumber(const std::string& text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Null when no questionnaire has the id; the pointer lasts only while the list is unchanged.
const DiaryQuestionnaire* DiaryProtocol::FindById(const std::string& id) const {
  for (const DiaryQuestionnaire& questionnaire : questionnaires) {
    if (questionnaire.id == id) return &questionnaire;
  }
  return nullptr;
}

// An exception from any reader passes straight through, so a caller gets a complete protocol or
// none.
DiaryProtocol ReadDiaryProtocol(const platform::PalmStore& store) {
  DiaryProtocol protocol;
  ReadQuestionnaires(store, protocol);
  ReadQuestions(store, protocol);
  ReadAlarms(store, protocol);
  return protocol;
}

}  // namespace ardeno::tools
