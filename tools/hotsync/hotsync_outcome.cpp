// Judging a HotSync by what its conduit reported and the boxes it showed.
#include "tools/hotsync/hotsync_outcome.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <sstream>

#include "platform/shell_words.h"

namespace ardeno::tools {

namespace {

// Turns what a conduit left behind into a verdict and one line for the user. JudgeHotSync splits
// the conduit's report into lines, and the helpers pick known lines out of it by exact text, by
// lead or by pattern. The findings go into two lists, facts and problems, which the message boxes
// and the exit status feed too. One problem is enough for a failure, while facts only inform. The
// strings below are matched character for character, so they must stay equal to what the conduit
// writes.
constexpr const char* kUploadSuccess = "Success Uploading Ardeno Data to Desktop";
constexpr const char* kProtocolLoaded = "Downloaded New Ardeno Protocol";
constexpr const char* kDebugModeBox = "Debug mode ON";
// This lead and the next end in a space, so the text LineAfter returns begins with the detail
// itself.
constexpr const char* kLeftOnHandheld = "Left on the handheld for the next HotSync: ";
constexpr const char* kDeletedUnstored = "Deleted from the handheld before they were stored: ";

// What ardenosync's own exit statuses mean; another program's only when a signal ended it.
std::string ExitMeaning(int status, bool standardConduit) {
  // Another program may give 2 to 5 its own meanings, so those stay bare; 127 and anything above
  // 128 are explained for both kinds.
  if (!standardConduit && status != 127 && status <= 128) return "";
  switch (status) {
    case 2: return " (no HotSync in progress)";
    case 3: return " (the HotSync query failed)";
    case 4: return " (the sync driver's error path ended the run)";
    case 5: return " (no study folder: name one with --study)";
    case 127: return " (the conduit could not be started)";
    // Status 139 reads as signal 11 (139 - 128); 1, or 128 itself, adds nothing.
    default: return status > 128 ? " (killed by signal " + std::to_string(status - 128) + ")" : "";
  }
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  return text;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : "; ") + part;
  return joined;
}

// getline drops the newlines and still yields a last line that lacks one; an empty report gives no
// lines.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The rest of the first line that begins with `lead`; nullopt when none does.
std::optional<std::string> LineAfter(const std::vector<std::string>& lines,
                                     const std::string& lead) {
  for (const std::string& line : lines) {
    if (line.starts_with(lead)) return line.substr(lead.size());
  }
  return std::nullopt;
}

// "Upload summary: stored S sessions, A answers, U audit entries; already stored
// ...; left on the handheld ..." as its three parts.
bool ReadUploadSummary(const std::vector<std::string>& lines, std::vector<std::string>& facts) {
  // The first two groups stop at a semicolon and the third takes the rest. The whole line has to
  // fit, so a summary with a part missing or extra text in front is passed over.
  static const std::regex summary(
      "Upload summary: stored ([^;]*); already stored ([^;]*); left on the handheld (.*)");
  for (const std::string& line : lines) {
    std::smatch match;
    if (!std::regex_match(line, match, summary)) continue;
    facts.push_back("stored " + match[1].str());
    facts.push_back("already stored before: " + match[2].str());
    // Fits only when every count in the list is 0: "0 sessions, 0 answers" becomes "nothing left
    // on the handheld", while "0 sessions, 2 answers" is quoted in full.
    static const std::regex nothing("^0 [a-z ]+(, 0 [a-z ]+)*$");
    const std::string left = Trimmed(match[3].str());
    facts.push_back(std::regex_match(left, nothing) ? "nothing left on the handheld"
                                                    : "left on the handheld: " + left);
    return true;
  }
  return false;
}

// "N sessions deleted on the handheld were not uploaded; ..." as the upload wrote it.
void ReadDeletedOnHandheld(const std::vector<std::string>& lines,
                           std::vector<std::string>& facts) {
  static const std::regex deleted("[0-9]+ [a-z]+ deleted on the handheld were not uploaded.*");
  for (const std::string& line : lines) {
    if (std::regex_match(line, deleted)) {
      facts.push_back(line);
      return;
    }
  }
}

bool HasLine(const std::vector<std::string>& lines, const std::string& wanted) {
  return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

}  // namespace

HotSyncOutcome JudgeHotSync(const HotSyncEvidence& evidence) {
  std::vector<std::string> problems;
  std::vector<std::string> facts;
  const std::vector<std::string> report = LinesOf(evidence.conduitReport);
  const bool uploaded = HasLine(report, kUploadSuccess);

  // ReadUploadSummary stands first so that it runs, and adds its facts, with or without the
  // success line. The bare "data uploaded" is the fallback for a success that came without a
  // summary.
  if (!ReadUploadSummary(report, facts) && uploaded) facts.push_back("data uploaded");
  ReadDeletedOnHandheld(report, facts);
  facts.push_back(HasLine(report, kProtocolLoaded) ? "new protocol loaded"
                                                   : "no new protocol loaded");

  for (const RecordedBox& box : evidence.boxes) {
    // Tested before the buttons, since this box would otherwise fall through to the branches that
    // record problems. The text is compared untrimmed.
    if (box.text == kDebugModeBox) {
      facts.push_back("debug mode: the program folder's path contains \"Projects\", so the "
                      "study database was looked for in the debug folder " +
                      evidence.debugFolder + " (setting debug_folder)");
    } else if (box.buttons == "ok") {
      // An "ok" box asks nothing, so it counts as a report of trouble; a box with other buttons
      // counts only when its answer was not "yes".
      problems.push_back("\"" + Trimmed(box.text) + "\"");
    } else if (box.buttons != "ok" && box.answer != "yes") {
      problems.push_back("\"" + Trimmed(box.text) + "\" answered " + box.answer);
    }
  }
  if (evidence.exitStatus != 0) {
    problems.push_back("the conduit ended with exit status " +
                       std::to_string(evidence.exitStatus) +
                       ExitMeaning(evidence.exitStatus, evidence.standardConduit));
  }
  // Told first: of all that can go wrong, only this loses data for good.
  const std::optional<std::string> deleted = LineAfter(report, kDeletedUnstored);
  // The lead with nothing after it names no records, so it is not a problem.
  if (deleted && !deleted->empty()) {
    problems.insert(problems.begin(),
                    "deleted from the handheld before they were stored: " + *deleted);
  }
  const std::optional<std::string> leftBehind = LineAfter(report, kLeftOnHandheld);
  if (leftBehind && !leftBehind->empty()) {
    problems.push_back("records stay on the handheld: " + *leftBehind);
  }
  // Has to stay the last check: an earlier problem already accounts for a missing upload, and this
  // explanation would then point the user to the wrong cause. Another program need not write the
  // success line, so it is not held to it.
  if (evidence.standardConduit && problems.empty() && !uploaded) {
    problems.push_back(
        std::string("nothing was uploaded: the handheld has no participant code") +
        (evidence.hasSettingsDatabase ? "" : " (it holds no Personalization-Tqvs database)") +
        "; fix: ardeno handheld setting " + platform::ShellWord(evidence.handheld) +
        " Personalization-Tqvs USER CODE");
  }

  HotSyncOutcome outcome;
  outcome.succeeded = problems.empty();
  // The facts follow a failure too, after the bar. Exit status 4 from ardenosync with an empty
  // report and no boxes gives "HotSync failed: the conduit ended with exit status 4 (the sync
  // driver's error path ended the run) | no new protocol loaded".
  outcome.line = outcome.succeeded ? "HotSync succeeded: " + Joined(facts)
                                   : "HotSync failed: " + Joined(problems) + " | " + Joined(facts);
  return outcome;
}

}  // namespace ardeno::tools
