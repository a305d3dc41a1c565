// Finding a question type by the name a document gives it.
#include "vocabulary/question_types.h"

#include "vocabulary/named_entries.h"

namespace ardeno {

std::optional<QuestionType> QuestionTypeNamed(std::string_view name) {
  return vocabulary_detail::EntryNamed<QuestionType>(
      kQuestionTypes, name, [](const QuestionTypeInfo& info) { return info.type; });
}

std::string QuestionTypeNames() { return vocabulary_detail::EntryNames(kQuestionTypes); }

}  // namespace ardeno
