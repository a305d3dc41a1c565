// ardeno check PROGRAMFOLDER [HANDHELD]: the set-up of a study as a checklist,
// each item with a pass or fail mark and the fix for a failed one. Exit status
// 0 only when every item passes.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "handheld/diary_folder_access.h"
#include "platform/error.h"
#include "platform/settings.h"
#include "platform/shell_words.h"
#include "platform/text_trim.h"
#include "studydb/connection.h"
#include "studydb/recordset.h"
#include "studydb/sql_routines.h"
#include "tools/check/check_command.h"
#include "tools/check/check_list.h"
#include "tools/check/protocol_document_check.h"
#include "tools/check/study_folder_check.h"
#include "tools/check/study_setup_check.h"
#include "tools/command_line.h"
#include "tools/common/program_folder_scope.h"

namespace ardeno::tools {

namespace fs = std::filesystem;

namespace {


// Runs the whole set-up check and turns it into an exit status. CheckCommand passes one CheckList
// through the folder, settings, database, participant and handheld checks in turn; each adds its
// lines, and the list is printed once at the end. The study database connection is opened along
// the way and shared with the later checks that query it. A failed item does not stop the command,
// but checks that depend on it are left out.
void CheckSettingsFile(CheckList& list, const std::string& folder) {
  const std::string path = (fs::path(folder) / platform::kSettingsFileName).string();
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) {
    list.Pass("no " + std::string(platform::kSettingsFileName) +
              " in the study folder: built-in defaults and ARDENO_* variables apply");
    return;
  }
  // A password there is ignored unless the file is private in each of these ways.
  const struct {
    mode_t bits;
    const char* item;
  } rules[] = {{S_IRGRP | S_IROTH, " can be read only by its owner"},
               {S_IWGRP | S_IWOTH, " can be changed only by its owner"}};
  // Each rule is an item of its own. Mode 0640 fails the first, since the group may read, and
  // passes the second; 0600 passes both.
  for (const auto& rule : rules) {
    list.Expect((file.st_mode & rule.bits) == 0, path + rule.item,
                "chmod 600 " + platform::ShellWord(path) +
                    " (a password in a file others can reach is ignored)");
  }
  list.Expect(file.st_uid == ::geteuid() || file.st_uid == 0,
              path + " belongs to the user who runs ardeno (or to root)",
              platform::SecretFileFix(path, platform::kOwnedByAnotherUser) +
                  " (a password in a file another user owns is ignored)");
}

// Each step needs the one before it, so the first failure ends the section. The two items about
// the code are joined by ||, so a missing database is reported once and not again as a missing
// code.
void CheckHandheld(CheckList& list, studydb::Connection* connection, const std::string& folder) {
  list.Section("handheld " + folder);
  if (!list.Expect(fs::is_directory(folder), "the handheld folder exists",
                   "ardeno handheld init " + platform::ShellWord(folder))) {
    return;
  }
  const platform::PalmStore store(folder);
  const std::optional<std::string> code =
      ReadHandheldSetting(store, kPersonalizationDatabase, kParticipantSetting);
  const std::string fix = "ardeno handheld setting " + platform::ShellWord(folder) + " " +
                          kPersonalizationDatabase +
                          " " + kParticipantSetting + " CODE";
  if (!list.Expect(store.Exists(kPersonalizationDatabase),
                   std::string(kPersonalizationDatabase) + " is on the handheld",
                   fix + " (the database name is exact)") ||
      !list.Expect(code && !code->empty(), "the participant code (USER) is set", fix)) {
    return;
  }
  // Null when the study database did not open. The participant item is then left out, neither
  // passed nor failed.
  if (!connection) return;
  studydb::Recordset participant;
  // Looked up without surrounding blanks, so "P101 " on the handheld finds P101. The suggested
  // INSERT uses the trimmed code too.
  participant.Open(*connection,
                   "SELECT ParticipantId FROM tbl_Participant WHERE ParticipantCode = ? AND "
                   "Active <> 0 AND DeviceType = 'Palm'",
                   {TrimBlanks(*code)});
  list.Expect(participant.RecordCount() > 0,
              "participant " + *code + " is an active Palm participant of the study database",
              "add the participant (INSERT INTO tbl_Participant (ParticipantCode, ProtocolId, "
              "Active, DeviceType) VALUES (" + SqlLiteral(TrimBlanks(*code)) +
                  ", PROTOCOL, 1, 'Palm')) or correct the code on the handheld");
}

}  // namespace

int CheckCommand(const Arguments& arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {});
  if (parsed.positional.empty() || parsed.positional.size() > 2 || parsed.hasSeparator) {
    throw UsageError("expected PROGRAMFOLDER and optionally HANDHELD");
  }
  const std::string& folder = parsed.positional[0];
  if (!fs::is_directory(folder)) throw Error(kErrRunTime, "no such study folder: " + folder);
  // A named object, so that it lives until the command returns and spans each check below; a
  // temporary would end on this line.
  ProgramFolderScope scope(folder);
  CheckList list;
  list.Section("study folder " + folder);
  CheckStudyFolderAndConduit(list, folder);
  CheckSettingsFile(list, folder);

  studydb::Connection connection;
  const bool opened = CheckStudyDatabase(list, folder, connection);
  if (opened) CheckParticipants(list, connection);
  if (parsed.positional.size() == 2) {
    // A null connection tells CheckHandheld to stop after the items that need the handheld folder
    // alone.
    CheckHandheld(list, opened ? &connection : nullptr, parsed.positional[1]);
  }
  list.Print(std::cout);
  // Warnings do not count here: a list with two warnings and no failure still gives 0.
  return list.AllPassed() ? 0 : 1;
}

}  // namespace ardeno::tools
