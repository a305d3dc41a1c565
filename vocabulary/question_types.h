// The question types a protocol document gives its items: the name the
// document spells each with, how the participant answers it, and what its
// rows of the response table hold. Everything that tells one type from
// another asks here.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ardeno {

enum class QuestionType {
  Instruction,
  Binary,
  Choice,
  IntResponse,
  FreeFormInt,
  DateTime,
  Analog,
  FreeForm,
  End,
};

enum class Answering {
  Acknowledged,  // the participant taps OK; nothing is stored
  PickOne,       // one of the item's rows, whose value is stored
  Number,        // a number between the bound rows (their reserved codes)
  DateOrTime,    // a date, a time or both, as the item's row asks
  FreeText,
  Ends,          // the questionnaire ends here
};

struct QuestionTypeInfo {
  QuestionType type;
  const char* name;  // as the document spells it, exactly
  Answering answering;
  // PickOne: the response row field (2 to 5) that holds the value stored.
  int storedValueField;
  // Number: whether the bound rows carry the words at the scale's two ends,
  // and whether the lower bound row carries the scale's step.
  bool labelledBounds;
  bool steppedScale;
};

inline constexpr std::array<QuestionTypeInfo, 9> kQuestionTypes = {{
    {QuestionType::Instruction, "instruction", Answering::Acknowledged, 0, false, false},
    {QuestionType::Binary, "binary", Answering::PickOne, 5, false, false},
    {QuestionType::Choice, "choice", Answering::PickOne, 2, false, false},
    {QuestionType::IntResponse, "intresponse", Answering::Number, 0, true, false},
    {QuestionType::FreeFormInt, "freeformint", Answering::Number, 0, false, false},
    {QuestionType::DateTime, "datetime", Answering::DateOrTime, 0, false, false},
    {QuestionType::Analog, "analog", Answering::Number, 0, true, true},
    {QuestionType::FreeForm, "freeform", Answering::FreeText, 0, false, false},
    {QuestionType::End, "end", Answering::Ends, 0, false, false},
}};

constexpr const QuestionTypeInfo& InfoOf(QuestionType type) {
  return kQuestionTypes[static_cast<std::size_t>(type)];
}

// The type the document's name spells, exactly; nothing for any other text.
std::optional<QuestionType> QuestionTypeNamed(std::string_view name);

// "instruction, binary, ..., end", for messages that list them.
std::string QuestionTypeNames();

}  // namespace ardeno
