// Reads the message boxes a run recorded in the dialog log (one JSON object per
// line, as the dialogs stand-in writes them).
#pragma once

#include <string>
#include <vector>

namespace ardeno::tools {

struct RecordedBox {
  std::string text;
  std::string buttons;  // "ok" or "yesnocancel"
  std::string answer;   // "ok", "yes", "no" or "cancel"
};

// The boxes of the log text; lines that are not such objects are skipped.
std::vector<RecordedBox> ParseDialogLog(const std::string& log);

}  // namespace ardeno::tools
