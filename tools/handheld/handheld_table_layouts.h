// The field names and kinds of the handheld databases the system reads and
// writes, for showing their records decoded.
#pragma once

#include <string>
#include <vector>

namespace ardeno::tools {

enum class FieldKind { Text, Short, PalmTime, Hidden };

struct FieldLayout {
  std::string name;
  FieldKind kind = FieldKind::Text;
};

struct TableLayout {
  enum class Shape { Fields, Settings } shape = Shape::Fields;
  std::vector<FieldLayout> fields;  // for Shape::Fields
};

// The layout of a database by its exact name; nullptr for one the system does not know.
const TableLayout* FindTableLayout(const std::string& database);

}  // namespace ardeno::tools
