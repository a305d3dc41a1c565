// The longer --help of each ardeno command: options, the settings and
// environment variables it reads, exit statuses and an example.
#pragma once

#include <string_view>

namespace ardeno::tools {

// The help text of a command by its full name ("ardeno studydb init"); the
// general exit statuses for a command without one of its own.
std::string_view CommandHelp(std::string_view fullName);

}  // namespace ardeno::tools
