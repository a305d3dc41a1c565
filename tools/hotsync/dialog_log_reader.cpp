// Reading the dialog log's JSON lines: flat objects of string members, as
// platform/json_text writes them.
#include "tools/hotsync/dialog_log_reader.h"

#include <map>
#include <sstream>

namespace ardeno::tools {

namespace {

// Reads a JSON string starting at the opening quote; leaves i after the closing one.
bool ReadString(const std::string& line, std::size_t& i, std::string& out) {
  if (i >= line.size() || line[i] != '"') return false;
  for (++i; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      ++i;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= line.size()) return false;
    switch (line[i]) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'u':
        // The dialog log escapes only control characters this way.
        if (i + 4 >= line.size()) return false;
        out += static_cast<char>(std::stoul(line.substr(i + 1, 4), nullptr, 16));
        i += 4;
        break;
      default: out += line[i];
    }
  }
  return false;
}

std::map<std::string, std::string> Members(const std::string& line) {
  std::map<std::string, std::string> members;
  std::size_t i = line.find('{');
  while (i != std::string::npos && i < line.size()) {
    i = line.find('"', i);
    std::string key, value;
    if (i == std::string::npos || !ReadString(line, i, key)) break;
    i = line.find_first_not_of(" :", i);
    if (i == std::string::npos || !ReadString(line, i, value)) break;
    members[key] = value;
  }
  return members;
}

}  // namespace

std::vector<RecordedBox> ParseDialogLog(const std::string& log) {
  std::vector<RecordedBox> boxes;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    auto members = Members(line);
    if (!members.count("text")) continue;
    boxes.push_back({members["text"], members["buttons"], members["answer"]});
  }
  return boxes;
}

}  // namespace ardeno::tools
