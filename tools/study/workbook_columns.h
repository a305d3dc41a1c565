// The sheets of a study workbook and the columns each may have, in the order
// the export writes them: the one list the reader checks names against and
// the writer takes its headers from.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace ardeno::tools {

struct WorkbookSheetColumns {
  std::string_view sheet;
  std::span<const std::string_view> columns;
};

namespace workbook_columns {
inline constexpr std::string_view kSettings[] = {
    "account",      "protocol_name",     "version",  "sync_id",
    "date_created", "wireless_password", "time_zone"};
inline constexpr std::string_view kQuestionnaires[] = {"name", "timeout", "allow_go_back",
                                                       "sync_id"};
inline constexpr std::string_view kSurvey[] = {
    "questionnaire", "type",        "name",        "label",           "first",
    "allow_dont_know", "allow_go_back", "next",    "lower",           "upper",
    "lower_label",   "upper_label", "step",        "ranges",          "dont_know_value",
    "dont_know_label", "dont_know_next"};
inline constexpr std::string_view kChoices[] = {"list_name", "name", "label", "next",
                                                "dont_know"};
inline constexpr std::string_view kAlarms[] = {
    "questionnaire", "kind",       "participant",  "days",         "times",
    "start",         "end",        "interval",     "start_low",    "start_high",
    "min_interval",  "max_interval", "contingent_on", "on_end",    "delay"};
inline constexpr std::string_view kParticipants[] = {"code", "active", "time_zone"};
}  // namespace workbook_columns

inline constexpr std::array<WorkbookSheetColumns, 6> kWorkbookSheets = {{
    {"settings", workbook_columns::kSettings},
    {"questionnaires", workbook_columns::kQuestionnaires},
    {"survey", workbook_columns::kSurvey},
    {"choices", workbook_columns::kChoices},
    {"alarms", workbook_columns::kAlarms},
    {"participants", workbook_columns::kParticipants},
}};

}  // namespace ardeno::tools
