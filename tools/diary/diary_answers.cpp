// Answers by question type. Numeric answers come from the bound rows (their
// reserved codes) and go on along the range row (codes 0, 1, ...) that holds
// them; choices and binary answers go on along their own row; "don't know"
// (its reserved code) is taken now and then where the item offers it.
#include "tools/diary/diary_answers.h"

#include <array>
#include <limits>
#include <optional>

#include "platform/error.h"
#include "tools/diary/diary_time.h"
#include "vocabulary/answer_codes.h"
#include "vocabulary/question_types.h"

namespace ardeno::tools {

namespace {

constexpr double kDontKnowChance = 0.05;
// Numeric answers are 32-bit on the handheld.
constexpr std::int64_t kSmallestNumber = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kLargestNumber = std::numeric_limits<std::int32_t>::max();
// No questionnaire a participant can finish has this many steps.
constexpr int kMaximumSteps = 1000;

constexpr std::array<const char*, 10> kNotes = {
    "Busy day at work",         "Went for a long walk",  "Headache in the afternoon",
    "Quiet day at home",        "Visited friends",       "Late dinner",
    "Exercised in the morning", "Worried about an exam", "Noisy neighbours",
    "Nothing special"};

// An empty string in value is still a recorded answer; only a missing value keeps the item out of
// the result.
struct Step {
  std::optional<std::string> value;  // none: the item records no answer
  std::string next;
};

class ItemAnswerer {
 public:
  ItemAnswerer(const DiaryQuestionnaire& questionnaire, const DiaryQuestion& question,
               DiaryRandom& random, std::uint32_t now)
      : questionnaire_(questionnaire), question_(question), random_(random), now_(now) {}

  Step Answer() {
    const std::optional<QuestionType> known = QuestionTypeNamed(question_.type);
    if (!known || *known == QuestionType::End) {
      Fail("has the type \"" + question_.type + "\", which the handheld cannot show");
    }
    const QuestionTypeInfo& type = InfoOf(*known);
    if (type.answering == Answering::Acknowledged) return {std::nullopt, Row(1).f4};
    if (const auto dont_know = DontKnow()) return *dont_know;
    switch (type.answering) {
      case Answering::PickOne:
        // A binary item offers its two rows; a choice every row it has.
        return type.storedValueField == 5 ? Pick(1, 2, &DiaryResponse::f5)
                                          : Pick(1, kNoUpperCode, &DiaryResponse::f2);
      case Answering::Number: return Number(type.steppedScale ? Increment() : 1);
      case Answering::DateOrTime: return DateTime();
      case Answering::FreeText: {
        const auto note = random_.Between(0, static_cast<std::int64_t>(kNotes.size()) - 1);
        return {kNotes[static_cast<std::size_t>(note)], Row(1).f4};
      }
      case Answering::Acknowledged:
      case Answering::Ends: break;
    }
    Fail("has the type \"" + question_.type + "\", which the handheld cannot show");
  }

 private:
  static constexpr std::int64_t kNoUpperCode = std::numeric_limits<std::int64_t>::max();

  [[noreturn]] void Fail(const std::string& what) const {
    throw Error(kErrRunTime, "questionnaire " + questionnaire_.name + ", item " + question_.itemId +
                                 ": " + what);
  }

  const DiaryResponse& Row(std::int64_t code) const {
    const DiaryResponse* row = question_.Find(code);
    if (row == nullptr) Fail("has no answer row with code " + std::to_string(code));
    return *row;
  }

  std::int64_t Integer(const std::string& text, const std::string& what) const {
    const auto value = WholeNumber(text);
    if (!value) Fail(what + " \"" + text + "\" is not a whole number");
    return *value;
  }

  std::optional<Step> DontKnow() {
    const DiaryResponse* row = question_.Find(kDontKnowCode);
    if (row == nullptr || !random_.Chance(kDontKnowChance)) return std::nullopt;
    return Step{AnswerCodeText(kDontKnowCode), row->f4};
  }

  // One of the rows with a code from low to high, uniformly.
  Step Pick(std::int64_t low, std::int64_t high, std::string DiaryResponse::*value) {
    // The member pointer says which column holds the recorded value: f5 for binary rows, f2 for
    // choices. Both callers start at code 1, which leaves out code 0 and the negative special
    // rows.
    std::vector<const DiaryResponse*> rows;
    for (const DiaryResponse& row : question_.responses) {
      if (row.code >= low && row.code <= high) rows.push_back(&row);
    }
    if (rows.empty()) Fail("offers nothing to choose");
    const auto chosen = random_.Between(0, static_cast<std::int64_t>(rows.size()) - 1);
    const DiaryResponse& row = *rows[static_cast<std::size_t>(chosen)];
    return {row.*value, row.f4};
  }

  std::int64_t Increment() const {
    const std::int64_t increment = Integer(Row(kLowerBoundCode).f4, "the increment");
    if (increment <= 0) Fail("the increment " + std::to_string(increment) + " is not positive");
    return increment;
  }

  // A multiple of step above the lower bound, not above the upper one, and the
  // range row that holds it.
  Step Number(std::int64_t step) {
    const std::int64_t lower = Integer(Row(kLowerBoundCode).f2, "the lower bound");
    const std::int64_t upper = Integer(Row(kUpperBoundCode).f2, "the upper bound");
    if (upper < lower) Fail("the upper bound lies below the lower one");
    if (lower < kSmallestNumber || upper > kLargestNumber) {
      Fail("the bounds lie beyond the handheld's 32-bit numbers");
    }
    const std::int64_t value = lower + step * random_.Between(0, (upper - lower) / step);
    for (const DiaryResponse& range : question_.responses) {
      if (range.code < 0) continue;
      if (Integer(range.f2, "a range's lower end") <= value &&
          value <= Integer(range.f3, "a range's upper end")) {
        return {std::to_string(value), range.f4};
      }
    }
    Fail("no range holds the answer " + std::to_string(value));
  }

  // A moment of the last twelve hours, on the five minutes, in the parts asked for.
  Step DateTime() {
    const DiaryResponse& row = Row(1);
    const bool date = row.f2 == "true";
    const bool time = row.f3 == "true";
    const std::int64_t minutes_back = random_.Between(0, 12 * 60);
    std::int64_t moment = static_cast<std::int64_t>(now_) - minutes_back * 60;
    // Rounds down to a multiple of 300 seconds: 880 becomes 600. The result can therefore lie up
    // to 299 seconds before the moment drawn.
    moment -= moment % 300;
    // Close to the start of the clock the subtraction can go below zero, which would wrap to a
    // huge unsigned time; it becomes 0 instead.
    const auto palm = static_cast<std::uint32_t>(moment < 0 ? 0 : moment);
    std::string value;
    if (date) value = FormatDate(DateOfDay(DayOfPalmTime(palm)));
    // The blank is added only after a date, so a time on its own has no leading space.
    if (time) value += (value.empty() ? "" : " ") + FormatClockTime(SecondOfPalmTime(palm));
    return {value, row.f4};
  }

  const DiaryQuestionnaire& questionnaire_;
  const DiaryQuestion& question_;
  DiaryRandom& random_;
  std::uint32_t now_;
};

}  // namespace

FilledQuestionnaire FillIn(const DiaryQuestionnaire& questionnaire, std::uint32_t start,
                           DiaryRandom& random) {
  FilledQuestionnaire filled;
  std::uint32_t now = start;
  std::string item = questionnaire.firstItem;
  for (int steps = 0; item != "END"; ++steps) {
    if (steps == kMaximumSteps) {
      throw Error(kErrRunTime, "questionnaire " + questionnaire.name + " never reaches its end");
    }
    const auto found = questionnaire.questions.find(item);
    if (found == questionnaire.questions.end()) {
      throw Error(kErrRunTime, "questionnaire " + questionnaire.name + " leads to item \"" + item +
                                   "\", which it does not have");
    }
    const DiaryQuestion& question = found->second;
    if (QuestionTypeNamed(question.type) == QuestionType::End) break;
    now += static_cast<std::uint32_t>(random.Between(5, 40));
    Step step = ItemAnswerer(questionnaire, question, random, now).Answer();
    if (step.value) filled.answers.push_back({now, item, question.type, std::move(*step.value)});
    item = step.next;
  }
  filled.end = now;
  return filled;
}

}  // namespace ardeno::tools
