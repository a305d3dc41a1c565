// Hiding the password of a server address before it is shown.
#include "studydb/displayed_address.h"

#include <regex>

#include "studydb/database_handle.h"

namespace ardeno::studydb {

std::string DisplayedAddress(const std::string& dataSource) {
  if (!IsServerAddress(dataSource)) return dataSource;
  // postgresql://user:secret@host/… and password=secret or password='se cret'.
  static const std::regex urlPassword(R"(^(postgres(?:ql)?://[^:/@]*):[^@]*@)");
  static const std::regex keywordPassword(R"((\bpassword\s*=\s*)('(?:[^'\\]|\\.)*'|\S+))");
  std::string shown = std::regex_replace(dataSource, urlPassword, "$1:***@");
  return std::regex_replace(shown, keywordPassword, "$1***");
}

}  // namespace ardeno::studydb
