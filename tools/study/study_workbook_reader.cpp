// The settings, questionnaires and participants sheets, and the order of the
// whole check.
#include "tools/study/study_workbook_reader.h"

#include <algorithm>
#include <regex>
#include <set>

#include "platform/ascii_case.h"
#include "platform/time_zones.h"
#include "tools/study/stable_sync_id.h"
#include "tools/study/study_sheet_readers.h"
#include "tools/study/workbook_sheet_rows.h"

namespace ardeno::tools {

namespace {

// Names become file names in Backup/ and keys of the study tables.
void CheckName(const SheetRow& row, std::string_view column, const std::string& name) {
  // The length 3 keeps the NUL in the set that is searched; without it the string would end after
  // the backslash. An empty name passes.
  if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
    row.Problem(column, "a name may not hold / or \\", "leave the slashes out of the name");
  }
}

// An empty zone is accepted: a participant then takes the study's zone, and the study's own simply
// stays empty.
void CheckZone(const SheetRow& row, std::string_view column, const std::string& zone) {
  if (!zone.empty() && !platform::IsKnownZone(zone)) {
    row.Problem(column, "\"" + zone + "\" is not a time zone of the time-zone database",
                "write an IANA zone such as Europe/Berlin, or leave it empty");
  }
}

// Settings are returned even when cells of the row are wrong, so that the sheets read after this
// one can still be checked against them.
StudySettings ReadSettings(const Workbook& workbook, WorkbookProblems& problems) {
  const SheetRows sheet(workbook, "settings", true, problems);
  const std::vector<SheetRow> rows = sheet.Rows();
  StudySettings settings;
  if (rows.empty()) {
    // When the newest problem already names the settings sheet, a second one for the same sheet is
    // not added.
    if (problems.empty() || problems.back().place.sheet != "settings") {
      problems.push_back({{"settings", 2, ""}, "the sheet has no row of settings",
                          "write the study's settings in row 2"});
    }
    // The callers go on with empty names and an empty zone.
    return settings;
  }
  // Counting from 1 leaves the first row as the one that is used; three rows give two problems.
  for (std::size_t extra = 1; extra < rows.size(); ++extra) {
    rows[extra].Problem("", "the settings take one row", "keep the settings in row 2 only");
  }
  const SheetRow& row = rows.front();
  settings.account = row.Required("account", "name the account, as Sleep Lab");
  settings.protocolName = row.Required("protocol_name", "name the protocol");
  CheckName(row, "account", settings.account);
  CheckName(row, "protocol_name", settings.protocolName);
  settings.version = row.Text("version");
  settings.syncId = row.Text("sync_id");
  // The id is made from the account and the protocol name, so a study that must keep its id when
  // either is renamed has to have it written in sync_id.
  if (settings.syncId.empty()) {
    settings.syncId = StableSyncId({"protocol", settings.account, settings.protocolName});
  }
  settings.dateCreated = row.Required("date_created", "write when the protocol was made, as "
                                                      "2024-01-08T09:00:00");
  // Static, so the pattern is compiled once. It checks the shape of the whole text, not the
  // calendar; a trailing Z is refused.
  static const std::regex dateTime(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)");
  if (!settings.dateCreated.empty() && !std::regex_match(settings.dateCreated, dateTime)) {
    row.Problem("date_created", "\"" + settings.dateCreated + "\" is not YYYY-MM-DDTHH:MM:SS",
                "write the date and time as 2024-01-08T09:00:00");
  }
  settings.wirelessPassword = row.Text("wireless_password");
  settings.timeZone = row.Text("time_zone");
  CheckZone(row, "time_zone", settings.timeZone);
  return settings;
}

// Needs the settings already read, because ids left empty are made from the account and protocol
// name as well as the questionnaire's own name.
std::vector<StudyQuestionnaire> ReadQuestionnaires(const Workbook& workbook,
                                                   const StudySettings& settings,
                                                   WorkbookProblems& problems) {
  const SheetRows sheet(workbook, "questionnaires", true, problems);
  std::vector<StudyQuestionnaire> questionnaires;
  // The study tables tell names apart without case.
  std::set<std::string> foldedNames;
  for (const SheetRow& row : sheet.Rows()) {
    StudyQuestionnaire questionnaire;
    questionnaire.name = row.Required("name", "name the questionnaire");
    CheckName(row, "name", questionnaire.name);
    // The insert fails when the lowered name is already there, so "Sleep" and "SLEEP" clash.
    // Unnamed rows are left out, or two of them would count as duplicates of each other.
    if (!questionnaire.name.empty() &&
        !foldedNames.insert(AsciiLowered(questionnaire.name)).second) {
      row.Problem("name", "a second questionnaire named \"" + questionnaire.name + "\"",
                  "give each questionnaire a name of its own");
    }
    // Without a usable number the timeout is 0, which lies outside the 1 to 1440 asked for.
    questionnaire.timeout = static_cast<int>(row.WholeNumber("timeout", 1, 1440).value_or(0));
    questionnaire.allowGoBack = row.YesNo("allow_go_back", false);
    questionnaire.syncId = row.Text("sync_id");
    if (questionnaire.syncId.empty()) {
      questionnaire.syncId = StableSyncId(
          {"questionnaire", settings.account, settings.protocolName, questionnaire.name});
    }
    // A row with problems is kept too, so that survey items naming this questionnaire still find
    // it.
    questionnaires.push_back(std::move(questionnaire));
  }
  if (questionnaires.empty() && sheet.Rows().empty()) {
    problems.push_back({{"questionnaires", 2, ""}, "the study has no questionnaire",
                        "write one questionnaire a row, from row 2"});
  }
  return questionnaires;
}

// A sheet without rows gives an empty list and no problem from here, unlike settings and
// questionnaires.
std::vector<StudyParticipant> ReadParticipants(const Workbook& workbook,
                                               const StudySettings& settings,
                                               WorkbookProblems& problems) {
  const SheetRows sheet(workbook, "participants", false, problems);
  std::vector<StudyParticipant> participants;
  std::set<std::string> foldedCodes;
  for (const SheetRow& row : sheet.Rows()) {
    StudyParticipant participant;
    participant.code = row.Required("code", "write the participant code");
    // Codes are compared without case, so P104 and p104 are the same participant.
    if (!participant.code.empty() && !foldedCodes.insert(AsciiLowered(participant.code)).second) {
      row.Problem("code", "a second participant " + participant.code,
                  "give each participant one row");
    }
    participant.active = row.YesNo("active", true);
    participant.timeZone = row.Text("time_zone");
    CheckZone(row, "time_zone", participant.timeZone);
    // Filled in after the check, so that a wrong study zone is reported once in settings and not
    // again for each participant who takes it.
    if (participant.timeZone.empty()) participant.timeZone = settings.timeZone;
    participants.push_back(std::move(participant));
  }
  return participants;
}

}  // namespace

// The order matters: questionnaires and participants take values from the settings, and the survey
// needs the questionnaires that own its items and the lists its types name. No step stops the next
// one, so a single run gathers the problems of all sheets.
StudyDefinition ReadStudyWorkbook(const Workbook& workbook, WorkbookProblems& problems) {
  CheckSheetNames(workbook, problems);
  StudyDefinition study;
  study.settings = ReadSettings(workbook, problems);
  study.questionnaires = ReadQuestionnaires(workbook, study.settings, problems);
  study.participants = ReadParticipants(workbook, study.settings, problems);
  const ChoiceLists lists = ReadChoices(workbook, problems);
  ReadSurvey(workbook, lists, study, problems);
  ReadAlarms(workbook, study, problems);
  return study;
}

}  // namespace ardeno::tools
