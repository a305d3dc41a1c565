// Building the codebook and writing it as a page or as CSV.
#include "tools/report/codebook.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "tools/report/delimited_table.h"
#include "tools/report/html_text.h"
#include "tools/statistics/long_texts.h"
#include "tools/statistics/statistics_values.h"
#include "tools/statistics/text_repair.h"

namespace ardeno::tools {

namespace {

// Turns the wide statistics export into one codebook entry per column and writes the entries as an
// HTML page or as CSV. Each entry combines the variable's definition with what its column profile
// counted; a column that stems from a questionnaire item then gets the item's details added.
// Response codes and missing codes are kept apart, and both outputs format them with the same
// function, so page and CSV agree.
std::string KindName(VariableKind kind) {
  switch (kind) {
    case VariableKind::Number:
      return "number";
    case VariableKind::DateTime:
      return "date and time";
    case VariableKind::Date:
      return "date";
    case VariableKind::Time:
      return "time of day";
    default:
      return "text";
  }
}

// Fifteen significant digits print 0.1 as "0.1", where seventeen would show its binary rounding; a
// whole number such as 3 gets no decimal point.
std::string Number(double value) {
  std::ostringstream text;
  text.precision(15);
  text << value;
  return text.str();
}

// Gives a text such as "1 = yes; 2 = no", or an empty one when there are no codes.
std::string CodeList(const std::vector<ValueLabel>& codes) {
  std::string list;
  for (const ValueLabel& code : codes) {
    list += (list.empty() ? "" : "; ") + Number(code.value) + " = " + code.label;
  }
  return list;
}

// A variable without a list of possible codes takes every reserved code; with a list, only those
// in it.
bool Takes(const StatisticsVariable& variable, double code) {
  return !variable.possibleReservedCodes ||
         std::find(variable.possibleReservedCodes->begin(), variable.possibleReservedCodes->end(),
                   code) != variable.possibleReservedCodes->end();
}

// The zones of the rows that hold a value of the column, for a local time.
std::string ZonesOf(const StatisticsExport& wide, std::size_t column) {
  const std::string clock = ClockOf(wide.table.variables[column].name);
  // An empty clock or UTC needs no list of zones and is returned as it is.
  if (clock.empty() || clock == "UTC") return clock;
  std::string named = "participant's zone, in time_zone";
  std::string list;
  for (const std::string& zone : wide.profiles[column].zones) {
    list += (list.empty() ? "" : ", ") + zone;
  }
  // With two zones this reads "participant's zone, in time_zone: Europe/Berlin, Europe/Paris"; a
  // column without recorded zones gets the part before the colon alone.
  return list.empty() ? named : named + ": " + list;
}

// What the statistics files do to the column's texts: repairs and SPSS's cuts.
std::string NotesOf(const StatisticsExport& wide, std::size_t column) {
  if (wide.table.variables[column].kind != VariableKind::Text) return "";
  const ColumnProfile& profile = wide.profiles[column];
  std::string notes = RepairNote(profile.repairs);
  if (profile.overlong > 0) {
    const std::string name = wide.table.variables[column].name;
    // Cuts the variable's name and the two characters after it from the front of the note, since
    // the entry already names the variable; for "mood" that is six characters. This depends on how
    // CutNote begins its text.
    notes += (notes.empty() ? "" : "; ") +
             CutNote({name, name + "_cut", profile.overlong}).substr(name.size() + 2);
  }
  return notes;
}

CodebookEntry EntryOf(const StatisticsExport& wide, std::size_t column) {
  const StatisticsVariable& variable = wide.table.variables[column];
  // Filled by position, so it must follow the field order of CodebookEntry. The item, the
  // questionnaire and the former name stay empty unless CodebookOf fills them.
  CodebookEntry entry{variable.name, "", "", variable.label, KindName(variable.kind), "", {}, {},
                      0, 0, ZonesOf(wide, column), NotesOf(wide, column)};
  if (const std::string clock = ClockOf(variable.name); !clock.empty()) {
    entry.type += ", " + clock;
  }
  for (const ValueLabel& label : variable.valueLabels) {
    // A label on a reserved code belongs with the missing codes below, not among the responses.
    // Where the variable has no reserved codes, all labels stay here.
    if (!(variable.reservedCodes && FindReservedCode(Number(label.value)))) {
      entry.codes.push_back(label);
    }
  }
  if (variable.reservedCodes) {
    for (const ReservedCode& code : kReservedCodes) {
      if (!Takes(variable, code.value)) continue;
      std::string label = code.label;
      for (const ValueLabel& own : variable.valueLabels) {
        // The variable's own label for a reserved code replaces the general one; if it has
        // several, the last one counts.
        if (own.value == code.value) label = own.label;
      }
      entry.missing.push_back({code.value, label});
    }
  }
  entry.answers = wide.profiles[column].texts;
  // Stays 0 for a variable without reserved codes.
  if (variable.reservedCodes) entry.missingAnswers = wide.profiles[column].seen.ReservedTexts();
  return entry;
}

}  // namespace

std::vector<CodebookEntry> CodebookOf(const StatisticsExport& wide) {
  std::vector<CodebookEntry> entries;
  for (std::size_t column = 0; column < wide.table.variables.size(); ++column) {
    CodebookEntry entry = EntryOf(wide, column);
    // The list of items may be shorter than the list of variables, and an entry in it may be
    // empty; such columns keep blank item details.
    if (column < wide.items.size() && wide.items[column]) {
      const ItemVariable& item = *wide.items[column];
      entry.item = item.item;
      entry.questionnaire = item.questionnaire;
      if (!item.type.empty()) entry.type += " (" + item.type + ")";
      // Set only when the variable's name differs from the item's column, so an empty value means
      // that it was not renamed.
      if (item.column != entry.name) entry.renamedFrom = item.column;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string CodebookHtml(const std::vector<CodebookEntry>& entries, const std::string& title) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" +
      HtmlEscaped(title) +
      "</title>\n<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse;"
      "width:100%}th,td{border:1px solid #999;padding:4px 6px;text-align:left;vertical-align:"
      "top}th{background:#eee}tr{page-break-inside:avoid}</style></head><body>\n<h1>" +
      HtmlEscaped(title) +
      "</h1>\n<table id=\"codebook\"><thead><tr><th>Variable</th><th>Item</th>"
      "<th>Questionnaire</th><th>Question</th><th>Type</th><th>Response codes</th>"
      "<th>Missing codes</th><th>Answers</th><th>Missing</th><th>Time zone</th><th>Notes</th>"
      "</tr></thead><tbody>\n";
  for (const CodebookEntry& e : entries) {
    const std::string renamed =
        e.renamedFrom.empty() ? ""
                              : "<br><small>renamed from " + HtmlEscaped(e.renamedFrom) + "</small>";
    // Every text from the study is escaped here, after CodeList has joined the labels; the two
    // counts are plain digits.
    page += "<tr><td>" + HtmlEscaped(e.name) + renamed + "</td><td>" + HtmlEscaped(e.item) +
            "</td><td>" + HtmlEscaped(e.questionnaire) + "</td><td>" + HtmlEscaped(e.question) +
            "</td><td>" + HtmlEscaped(e.type) + "</td><td>" + HtmlEscaped(CodeList(e.codes)) +
            "</td><td>" + HtmlEscaped(CodeList(e.missing)) + "</td><td>" +
            std::to_string(e.answers) + "</td><td>" + std::to_string(e.missingAnswers) +
            "</td><td>" + HtmlEscaped(e.timeZone) + "</td><td>" + HtmlEscaped(e.notes) +
            "</td></tr>\n";
  }
  return page + "</tbody></table>\n</body></html>\n";
}

void WriteCodebookCsv(std::ostream& out, const std::vector<CodebookEntry>& entries) {
  // These names and the cells in the loop below are matched by position alone, so a new column has
  // to be added at the same place in both.
  WriteTableRow(out, TableFormat::Csv,
                {"variable", "renamed_from", "item", "questionnaire", "question", "type",
                 "response_codes", "missing_codes", "answers", "missing", "time_zone", "notes"});
  for (const CodebookEntry& e : entries) {
    WriteTableRow(out, TableFormat::Csv,
                  {e.name, e.renamedFrom, e.item, e.questionnaire, e.question, e.type,
                   CodeList(e.codes), CodeList(e.missing), std::to_string(e.answers),
                   std::to_string(e.missingAnswers), e.timeZone, e.notes});
  }
}

}  // namespace ardeno::tools
