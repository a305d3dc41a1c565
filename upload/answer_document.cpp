// The answer document of one upload, parsed once and indexed by session key.
#include "upload/answer_document.h"

#include "upload/exported_record.h"

namespace ardeno {

AnswerDocument::AnswerDocument(std::string text) : text_(std::move(text)) {
  if (!document_.LoadXml(text_)) return;
  records_ = RecordsOf(document_);
  for (const pugi::xml_node record : records_) {
    try {
      bySession_[FieldOf(record, 1)].push_back(record);
    } catch (const Error& failure) {
      keyFailure_ = failure;
      break;
    }
  }
}

const std::vector<pugi::xml_node>& AnswerDocument::RecordsOfSession(const std::string& key) const {
  static const std::vector<pugi::xml_node> kNone;
  const auto found = bySession_.find(key);
  return found == bySession_.end() ? kNone : found->second;
}

}  // namespace ardeno
