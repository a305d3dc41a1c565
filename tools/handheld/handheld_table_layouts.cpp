// The layouts of the handheld databases: the nine protocol tables the protocol
// load writes (texts), the diary's session and answer databases (a key, a Palm
// time and three texts) and the settings databases (name and value pairs).
#include "tools/handheld/handheld_table_layouts.h"

#include <map>

#include "handheld/diary_databases.h"
#include "vocabulary/handheld_tables.h"

namespace ardeno::tools {

namespace {

using enum FieldKind;
using ardeno::Table;
using ardeno::TableOf;

// Describes how the records of each known handheld database are laid out, so that they can be
// decoded without code for each table. FindTableLayout looks a name up in one table that is built
// on first use. Fields are matched to stored data by position alone, so their order here must be
// the order in the record. WithDays serves the alarm tables, placing seven weekday fields between
// the leading and the closing ones: the fixed alarm table gets 1 + 7 + 1 = 9 fields.
std::vector<FieldLayout> WithDays(std::vector<FieldLayout> head, std::vector<FieldLayout> tail) {
  for (const char* day : {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday",
                          "saturday"}) {
    // Sunday comes first, and only the name is given, so the kind is the default of FieldLayout,
    // as for the other plain text fields.
    head.push_back({day});
  }
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The map is a constant that lives until the program ends, so pointers into it stay valid.
// Building it inside the function delays the reading of the database names until a layout is first
// asked for. Settings entries have no field list, since their records carry the setting's name
// themselves.
const std::map<std::string, TableLayout>& Layouts() {
  static const std::map<std::string, TableLayout> layouts = {
      {kProtocolDatabase,
       {TableLayout::Shape::Fields,
        {{"name"}, {"version"}, {"date created"}, {"date modified"},
         {"wireless password", Hidden}, {"sync id"}}}},
      {kQuestionnaireDatabase,
       {TableLayout::Shape::Fields,
        {{"name"}, {"questionnaire id"}, {"timeout"}, {"allow go back"}, {"first item"},
         {"sync id"}}}},
      {TableOf(Table::Question).name,
       {TableLayout::Shape::Fields,
        {{"question key"}, {"item id"}, {"text"}, {"position"}, {"type"}, {"allow don't know"},
         {"allow go back"}}}},
      {TableOf(Table::Response).name,
       {TableLayout::Shape::Fields,
        {{"response key"}, {"value or lower"}, {"text or upper"}, {"next item"}, {"value"}}}},
      {TableOf(Table::FixedAlarm).name,
       {TableLayout::Shape::Fields, WithDays({{"questionnaire id"}}, {{"alarm time"}})}},
      {TableOf(Table::FixedInterval).name,
       {TableLayout::Shape::Fields,
        WithDays({{"questionnaire id"}}, {{"start"}, {"end"}, {"interval"}})}},
      {TableOf(Table::RandomInterval).name,
       {TableLayout::Shape::Fields,
        WithDays({{"questionnaire id"}}, {{"start low"}, {"start high"}, {"end"},
                                          {"min interval"}, {"max interval"}})}},
      {TableOf(Table::Unprompted).name,
       {TableLayout::Shape::Fields, {{"questionnaire name"}, {"questionnaire id"}}}},
      {TableOf(Table::Contingent).name,
       {TableLayout::Shape::Fields,
        WithDays({{"questionnaire id"}}, {{"contingent on"}, {"contingent on end"}, {"delay"}})}},
      {kSessionDatabase,
       {TableLayout::Shape::Fields,
        {{"session key", Short}, {"begin", PalmTime}, {"questionnaire id"}, {"text"},
         {"questionnaire sync id"}}}},
      {kAnswerDatabase,
       {TableLayout::Shape::Fields,
        {{"session key", Short}, {"time", PalmTime}, {"text"}, {"item"}, {"answer"}}}},
      {kPersonalizationDatabase, {TableLayout::Shape::Settings, {}}},
      {"SystemDB", {TableLayout::Shape::Settings, {}}},
  };
  return layouts;
}

}  // namespace

// The name must match exactly, including case. An unknown database gives a null pointer, which the
// caller has to test. The layout belongs to the map and must not be deleted.
const TableLayout* FindTableLayout(const std::string& database) {
  const auto found = Layouts().find(database);
  return found == Layouts().end() ? nullptr : &found->second;
}

}  // namespace ardeno::tools
