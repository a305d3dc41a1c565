// ardeno protocol preview DOCUMENT.tqv --out preview.html [--study FOLDER]: the
// questionnaires as the participant meets them, with the problems `ardeno check`
// names in a document and the messages the transformation would show.
#include <filesystem>
#include <iostream>

#include "platform/error.h"
#include "tools/check/check_list.h"
#include "tools/protocol/protocol_preview_command.h"
#include "tools/common/protocol_catalogue.h"
#include "tools/check/protocol_document_check.h"
#include "tools/common/program_folder_scope.h"
#include "tools/protocol/protocol_preview.h"
#include "tools/report/study_statistics.h"

namespace ardeno::tools {

int ProtocolPreviewCommand(const Arguments& arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {"--out", "--study"});
  const auto out = parsed.options.find("--out");
  if (parsed.positional.size() != 1 || parsed.hasSeparator || out == parsed.options.end()) {
    throw UsageError("expected DOCUMENT.tqv and --out FILE");
  }
  const std::string& path = parsed.positional[0];
  if (!std::filesystem::is_regular_file(path)) {
    throw Error(kErrRunTime, "no such protocol document: " + path);
  }
  CheckList list;
  CheckProtocolDocumentAlone(list, path);
  std::vector<PreviewProblem> problems;
  for (const auto& [what, fix] : list.failures()) problems.push_back({what, fix});
  ProtocolCatalogue catalogue;
  try {
    catalogue = ReadProtocolCatalogue(path);
  } catch (const Error&) {
    // Not well-formed: the checklist above names it; the page shows the problems alone.
  }
  for (const std::string& message : catalogue.problems) problems.push_back({message, ""});
  std::optional<std::vector<StudyAlarmTime>> studyTimes;
  if (const auto study = parsed.options.find("--study"); study != parsed.options.end()) {
    ProgramFolderScope scope(study->second);
    studydb::Connection connection;
    OpenStudyDatabase(connection);
    studyTimes = ReadStudyAlarmTimes(connection, catalogue.name);
  }
  ReplaceFile(out->second, ProtocolPreviewHtml(catalogue, problems, studyTimes));
  std::cout << "wrote " << out->second << "\n";
  for (const PreviewProblem& problem : problems) {
    std::cout << "problem: " << problem.what << (problem.fix.empty() ? "" : " (fix: " + problem.fix + ")") << "\n";
  }
  return problems.empty() ? 0 : 1;
}

}  // namespace ardeno::tools
