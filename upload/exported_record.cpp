// Reading the records of an exported handheld table.
#include "upload/exported_record.h"

#include <limits>

#include "platform/error.h"

namespace ardeno {

// Takes the R elements out of a parsed table and reads their F children by number. An absent field
// is an error here, not empty text, and RecordIdOf reads through FieldOf, so a record without F6
// throws as well.
std::vector<pugi::xml_node> RecordsOf(const XmlDocument& document) {
  return ElementsByName(document.document(), "R");
}

std::string FieldOf(pugi::xml_node record, int number) {
  const std::string name = "F" + std::to_string(number);
  const pugi::xml_node field = record.child(name.c_str());
  if (!field) throw Error(kErrMissingNode, "Object variable or With block variable not set");
  return FieldText(field);
}

std::int32_t RecordIdOf(pugi::xml_node record) {
  // These bounds match the type the result is narrowed to.
  return static_cast<std::int32_t>(WholeNumber(FieldOf(record, 6),
                                               std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max()));
}

}  // namespace ardeno
