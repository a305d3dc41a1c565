// Study database values for the workbook.
#include "tools/study/stored_values.h"

#include "platform/ascii_case.h"
#include "platform/text_trim.h"

namespace ardeno::tools {

std::string StoredText(const studydb::Value& value) {
  return value.IsNull() ? "" : value.ToText();
}

// Booleans and integers are judged by value, so -1 is yes. Anything else is judged by its trimmed
// text: "TRUE" is yes, while "2" and Null are no.
bool StoredYes(const studydb::Value& value) {
  if (value.kind() == studydb::Value::Kind::Boolean) return value.AsBoolean();
  if (value.kind() == studydb::Value::Kind::Integer) return value.AsInteger() != 0;
  const std::string text = TrimBlanks(StoredText(value));
  return text == "1" || EqualsIgnoringAsciiCase(text, "true");
}

}  // namespace ardeno::tools
