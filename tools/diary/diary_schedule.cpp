// The day's prompts from the alarm tables.
#include "tools/diary/diary_schedule.h"

#include "tools/diary/diary_time.h"
#include "vocabulary/alert_kinds.h"

namespace ardeno::tools {

namespace {

// How likely a participant is to open an unprompted questionnaire on a day,
// and between which hours.
constexpr double kUnpromptedChance = 0.4;
// Seconds since midnight, 32400 and 75600. The draw includes both ends, so a start at exactly
// 21:00 is possible.
constexpr std::int64_t kUnpromptedFrom = 9 * 3600;
constexpr std::int64_t kUnpromptedUntil = 21 * 3600;

// Collects the prompts of one day and is the single place where weekday flags and unknown
// questionnaires are filtered out.
class DayPrompts {
 public:
  DayPrompts(const DiaryProtocol& protocol, std::int64_t day)
      : protocol_(protocol), day_(day), weekday_(Weekday(day)) {}

  void Add(const std::string& questionnaireId, const DayFlags& days, std::int64_t secondOfDay,
           const char* alarm) {
    if (!days.Active(weekday_)) return;
    const DiaryQuestionnaire* questionnaire = protocol_.FindById(questionnaireId);
    if (questionnaire == nullptr) return;
    // The prompt points into the protocol's questionnaire list, so the protocol must outlive the
    // prompts and that list must not change while they are in use.
    prompts_.push_back({PalmTime(day_, secondOfDay), questionnaire, alarm});
  }

  std::vector<Prompt> Take() { return std::move(prompts_); }

 private:
  const DiaryProtocol& protocol_;
  std::int64_t day_;
  int weekday_;
  std::vector<Prompt> prompts_;
};

}  // namespace

std::vector<Prompt> PromptsOfDay(const DiaryProtocol& protocol, std::int64_t dayNumber,
                                 DiaryRandom& random) {
  DayPrompts prompts(protocol, dayNumber);
  for (const FixedAlarm& alarm : protocol.fixedAlarms) {
    prompts.Add(alarm.questionnaireId, alarm.days, alarm.time, "fixed");
  }
  for (const FixedIntervalAlarm& alarm : protocol.fixedIntervals) {
    // The end itself still counts: from 28800 to 36000 with 60 minutes between, prompts fall at
    // 28800, 32400 and 36000.
    for (std::int64_t time = alarm.start; time <= alarm.end; time += alarm.intervalMinutes * 60) {
      prompts.Add(alarm.questionnaireId, alarm.days, time,
                  InfoOf(AlertKind::FixedInterval).name);
    }
  }
  for (const RandomIntervalAlarm& alarm : protocol.randomIntervals) {
    // The draws happen before Add looks at the weekday, so an inactive day uses up random numbers
    // too. A first time past the end yields no prompt.
    for (std::int64_t time = random.Between(alarm.startLow, alarm.startHigh); time <= alarm.end;
         time += 60 * random.Between(alarm.minIntervalMinutes, alarm.maxIntervalMinutes)) {
      prompts.Add(alarm.questionnaireId, alarm.days, time,
                  InfoOf(AlertKind::RandomInterval).name);
    }
  }
  for (const std::string& questionnaireId : protocol.unprompted) {
    if (!random.Chance(kUnpromptedChance)) continue;
    // Empty day flags mean every day, and the empty alarm text tells the simulator to start the
    // session at once, without audit entries.
    prompts.Add(questionnaireId, {}, random.Between(kUnpromptedFrom, kUnpromptedUntil), "");
  }
  return prompts.Take();
}

std::vector<Prompt> ContingentPrompts(const DiaryProtocol& protocol,
                                      const DiaryQuestionnaire& finished, std::uint32_t start,
                                      std::uint32_t end) {
  std::vector<Prompt> prompts;
  for (const ContingentAlarm& alarm : protocol.contingents) {
    if (alarm.after != finished.name) continue;
    const DiaryQuestionnaire* questionnaire = protocol.FindById(alarm.questionnaireId);
    // Already a full Palm time, widened to 64 bits so the delay cannot wrap. The weekday tested
    // next is that of the alarm: a session ending at 23:50 with a delay of 30 minutes is checked
    // against the following day.
    const std::int64_t time = std::int64_t{alarm.fromEnd ? end : start} + alarm.delayMinutes * 60;
    if (questionnaire == nullptr || !alarm.days.Active(Weekday(time / kSecondsPerDay))) continue;
    prompts.push_back({PalmTime(0, time), questionnaire, InfoOf(AlertKind::Contingent).name});
  }
  return prompts;
}

}  // namespace ardeno::tools
