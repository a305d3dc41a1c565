// ardeno study build PROGRAMFOLDER WORKBOOK [--dry-run]: the whole workbook is
// checked first; then the study tables change in one transaction and the
// protocol document is written only when its content changed.
#include "tools/study/study_build_command.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "platform/ascii_case.h"
#include "platform/desktop_date_time.h"
#include "platform/error.h"
#include "platform/palm_file_io.h"
#include "tools/common/program_folder_scope.h"
#include "tools/study/protocol_document_writer.h"
#include "tools/study/study_tables_update.h"
#include "tools/study/study_workbook_reader.h"
#include "tools/study/workbook_readers.h"
#include "transform/protocol_document_path.h"

namespace ardeno::tools {

namespace fs = std::filesystem;

namespace {

std::string DateTimeText(const CalendarTime& time) {
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", time.year, time.month,
                time.day, time.hour, time.minute, time.second);
  return text;
}

// The build's time, and always later than the document's last date: a change
// made within the same second must still look new to the next HotSync.
std::string NewDateModified(const std::string& previous) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  const std::string built = DateTimeText(
      {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
       local.tm_sec});
  CalendarTime last{};
  if (built > previous || std::sscanf(previous.c_str(), "%d-%d-%dT%d:%d:%d", &last.year,
                                      &last.month, &last.day, &last.hour, &last.minute,
                                      &last.second) != 6) {
    return built;
  }
  return DateTimeText(ToCalendar(AddMinutes(FromCalendar(last), 1.0 / 60)));
}

// The document the conduit loads for the protocol; a new one gets the name it looks for first.
fs::path DocumentPath(const StudySettings& settings) {
  fs::path path = transform::ProtocolFilePath(settings.account, settings.protocolName);
  if (fs::exists(path)) return path;
  const bool local = EqualsIgnoringAsciiCase(settings.account, "local");
  return path.parent_path() / (local ? settings.protocolName + ".tqv"
                                     : settings.account + "-" + settings.protocolName + ".tqv");
}

std::string FileText(const fs::path& path) {
  if (!fs::exists(path)) return "";
  const platform::Bytes bytes = platform::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

struct DocumentState {
  fs::path path;
  std::string text;
  std::string dateModified;
  bool changed = false;
};

// Built with the date of the document there, the text is the same bytes when
// nothing changed; else it takes the build's time, so the next HotSync loads it.
DocumentState NewDocument(const StudyDefinition& study) {
  DocumentState state;
  state.path = DocumentPath(study.settings);
  const std::string existing = FileText(state.path);
  state.dateModified = DocumentDateModified(existing);
  state.text = ProtocolDocumentText(study, state.dateModified);
  if (!state.dateModified.empty() && state.text == existing) return state;
  state.changed = true;
  state.dateModified = NewDateModified(state.dateModified);
  state.text = ProtocolDocumentText(study, state.dateModified);
  return state;
}

}  // namespace

int StudyBuildCommand(const Arguments& arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {}, {"--dry-run"});
  if (parsed.positional.size() != 2 || parsed.hasSeparator) {
    throw UsageError("expected PROGRAMFOLDER and WORKBOOK");
  }
  const bool dryRun = parsed.flags.contains("--dry-run");
  const std::string& folder = parsed.positional[0];
  if (!fs::is_directory(folder)) throw Error(kErrRunTime, "no such study folder: " + folder);
  WorkbookProblems problems;
  const StudyDefinition study = ReadStudyWorkbook(ReadWorkbook(parsed.positional[1]), problems);
  if (!problems.empty()) {
    for (const WorkbookProblem& problem : problems) std::cerr << ProblemText(problem) << "\n";
    std::cerr << problems.size() << (problems.size() == 1 ? " problem" : " problems")
              << " in the workbook; nothing was written\n";
    return 1;
  }
  ProgramFolderScope scope(folder);
  const DocumentState document = NewDocument(study);
  studydb::Connection connection;
  OpenStudyDatabase(connection);
  connection.BeginTrans();
  TablesUpdate update;
  try {
    update = UpdateStudyTables(connection, study, document.dateModified);
  } catch (...) {
    connection.RollbackTrans();
    throw;
  }
  if (!update.refusals.empty()) {
    connection.RollbackTrans();
    for (const std::string& refusal : update.refusals) std::cerr << "refused: " << refusal << "\n";
    std::cerr << "nothing was written\n";
    return 1;
  }
  if (dryRun) {
    connection.RollbackTrans();
  } else {
    connection.CommitTrans();
    if (document.changed) {
      fs::create_directories(document.path.parent_path());
      platform::ReplaceFileAtomically(document.path,
                                      platform::Bytes(document.text.begin(), document.text.end()));
    }
  }
  const std::string would = dryRun ? "would " : "";
  const std::string name = document.path.filename().string();
  std::cout << (document.changed ? would + "write Backup/" + name + " (datemodified " +
                                       document.dateModified + ")"
                                 : "Backup/" + name + " unchanged")
            << "\n";
  for (const std::string& change : update.changes) std::cout << would << change << "\n";
  if (update.changes.empty()) std::cout << "no table changed\n";
  return 0;
}

}  // namespace ardeno::tools
