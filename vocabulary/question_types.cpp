// Finding a question type by the name a document gives it.
#include "vocabulary/question_types.h"

namespace ardeno {

std::optional<QuestionType> QuestionTypeNamed(std::string_view name) {
  for (const QuestionTypeInfo& info : kQuestionTypes) {
    if (name == info.name) return info.type;
  }
  return std::nullopt;
}

std::string QuestionTypeNames() {
  std::string names;
  for (const QuestionTypeInfo& info : kQuestionTypes) {
    names += (names.empty() ? "" : ", ") + std::string(info.name);
  }
  return names;
}

}  // namespace ardeno
