// The reserved answer codes as text.
#include "vocabulary/answer_codes.h"

namespace ardeno {

std::string AnswerCodeText(std::int64_t code) { return std::to_string(code); }

std::string ReservedAnswerCodesText(const std::string& lastSeparator) {
  return AnswerCodeText(kDontKnowCode) + ", " + AnswerCodeText(kLowerBoundCode) + lastSeparator +
         AnswerCodeText(kUpperBoundCode);
}

}  // namespace ardeno
