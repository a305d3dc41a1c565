// What a statistics file of a study needs from the study itself: the item
// definitions of its protocol documents and the label naming study and protocol.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "studydb/connection.h"
#include "tools/report/item_variables.h"

namespace ardeno::tools {

struct StudyDescription {
  std::string label;  // "ACCOUNT: PROTOCOL VERSION", protocols joined by "; "
  ItemDefinitions items;
};

// Reads the protocol document of every protocol of the study database (in
// Backup/ of the current program folder). A document that is missing or does
// not read is named on `warnings`; its items are then exported without labels.
StudyDescription DescribeStudy(studydb::Connection& connection, std::ostream& warnings);

// Replaces `path` atomically with the text (the platform's file replacement:
// no link followed, a new file private), so a failed export never leaves a
// torn file behind.
void ReplaceFile(const std::string& path, const std::string& bytes);
// The same, the text written to the stream as it is made.
void ReplaceFile(const std::string& path, const std::function<void(std::ostream&)>& write);

}  // namespace ardeno::tools
