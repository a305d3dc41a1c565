// The diary simulator. Prompts are taken in time order; the handheld shows one
// questionnaire at a time, so a prompt that falls inside a session waits until
// a minute after it. An alarm is answered within a few minutes, or missed and
// given up when the questionnaire's timeout has passed. Every alarm leaves
// audit entries ("<questionnaire> - Alarm sounded", "... - Alarm answered" or
// "... - Alarm missed"); unprompted sessions leave none.
#include "tools/diary/diary_simulator.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <queue>
#include <string>
#include <vector>

#include "handheld/diary_folder_access.h"
#include "platform/error.h"
#include "platform/palm_store.h"
#include "tools/diary/diary_answers.h"
#include "tools/diary/diary_protocol.h"
#include "tools/diary/diary_random.h"
#include "tools/diary/diary_schedule.h"

namespace ardeno::tools {

namespace {

constexpr double kAnswerChance = 0.85;
constexpr std::int64_t kLongestAnswerDelayMinutes = 10;

struct QueuedPrompt {
  Prompt prompt;
  std::uint64_t order = 0;  // ties in time go first come, first served

  bool operator>(const QueuedPrompt& other) const {
    if (prompt.time != other.prompt.time) return prompt.time > other.prompt.time;
    return order > other.order;
  }
};

class Diary {
 public:
  Diary(const DiaryProtocol& protocol, std::int16_t lastSessionKey, std::uint32_t seed)
      : protocol_(protocol), random_(seed), last_key_(lastSessionKey) {}

  void Run(std::int64_t firstDay, int days) {
    for (int day = 0; day < days; ++day) {
      for (Prompt& prompt : PromptsOfDay(protocol_, firstDay + day, random_)) {
        Queue(std::move(prompt));
      }
    }
    const std::int64_t period_end = (firstDay + days) * kSecondsPerDay;
    std::int64_t free_from = 0;
    while (!queue_.empty()) {
      const Prompt prompt = queue_.top().prompt;
      queue_.pop();
      const std::int64_t time = std::max<std::int64_t>(prompt.time, free_from);
      if (time >= period_end) continue;
      const auto start = Attend(prompt, static_cast<std::uint32_t>(time));
      if (start) free_from = Session(*prompt.questionnaire, *start) + 60;
    }
    // Missed alarms are given up after later events; the handheld stores in time order.
    std::stable_sort(answers_.begin(), answers_.end(),
                     [](const DiaryRecord& a, const DiaryRecord& b) { return a.time < b.time; });
  }

  const std::vector<DiaryRecord>& sessions() const { return sessions_; }
  const std::vector<DiaryRecord>& answers() const { return answers_; }
  int auditEntries() const { return audit_entries_; }

 private:
  void Queue(Prompt prompt) { queue_.push({std::move(prompt), next_order_++}); }

  void Audit(std::uint32_t time, const Prompt& prompt, const char* event) {
    answers_.push_back({kAuditSessionKey, time, prompt.alarm, prompt.questionnaire->name, event});
    ++audit_entries_;
  }

  // When the participant starts the session the prompt asks for, if at all.
  std::optional<std::uint32_t> Attend(const Prompt& prompt, std::uint32_t time) {
    if (prompt.alarm.empty()) return time;
    Audit(time, prompt, "Alarm sounded");
    const std::int64_t timeout = prompt.questionnaire->timeoutMinutes;
    if (!random_.Chance(kAnswerChance)) {
      Audit(time + static_cast<std::uint32_t>(timeout * 60), prompt, "Alarm missed");
      return std::nullopt;
    }
    const std::int64_t delay =
        random_.Between(0, std::min(timeout, kLongestAnswerDelayMinutes) * 60);
    const auto start = time + static_cast<std::uint32_t>(delay);
    Audit(start, prompt, "Alarm answered");
    return start;
  }

  // Records one session and its answers; returns when it ended.
  std::uint32_t Session(const DiaryQuestionnaire& questionnaire, std::uint32_t start) {
    if (last_key_ == std::numeric_limits<std::int16_t>::max()) {
      throw Error(kErrOverflow, "the handheld's session keys are used up (the last is " +
                                    std::to_string(last_key_) + ")");
    }
    const auto key = ++last_key_;
    const FilledQuestionnaire filled = FillIn(questionnaire, start, random_);
    sessions_.push_back({key, start, questionnaire.id, questionnaire.name, questionnaire.syncId});
    for (const DiaryAnswer& answer : filled.answers) {
      answers_.push_back({key, answer.time, answer.type, answer.itemId, answer.value});
    }
    for (Prompt& prompt : ContingentPrompts(protocol_, questionnaire, start, filled.end)) {
      Queue(std::move(prompt));
    }
    return filled.end;
  }

  const DiaryProtocol& protocol_;
  DiaryRandom random_;
  std::int16_t last_key_;
  std::priority_queue<QueuedPrompt, std::vector<QueuedPrompt>, std::greater<>> queue_;
  std::uint64_t next_order_ = 0;
  std::vector<DiaryRecord> sessions_;
  std::vector<DiaryRecord> answers_;
  int audit_entries_ = 0;
};

}  // namespace

DiarySummary SimulateDiary(const std::filesystem::path& handheld, const DiaryOptions& options) {
  std::error_code error;
  if (!std::filesystem::is_directory(handheld, error)) {
    throw Error(kErrHandheld, "Handheld folder not found: " + handheld.string());
  }
  platform::PalmStore store(handheld);
  const DiaryProtocol protocol = ReadDiaryProtocol(store);
  if (options.days < 1) throw Error(kErrRunTime, "a diary lasts at least one day");
  const std::int64_t first_day = DayNumber(options.start);
  // Both ends of the period must fit a handheld time.
  PalmTime(first_day, 0);
  PalmTime(first_day + options.days - 1, kSecondsPerDay - 1);

  Diary diary(protocol, HighestSessionKey(store), options.seed);
  diary.Run(first_day, options.days);

  AppendDiaryRecords(store, kSessionDatabase, diary.sessions());
  AppendDiaryRecords(store, kAnswerDatabase, diary.answers());
  store.Settle();
  const int records = static_cast<int>(diary.answers().size());
  return {static_cast<int>(diary.sessions().size()), records - diary.auditEntries(),
          diary.auditEntries()};
}

}  // namespace ardeno::tools
