// Reading a protocol document through the transformation's row builders. Their
// message boxes are collected as problems and their HotSync log records are
// not written: reading a document for display changes nothing on disk.
#include "tools/common/protocol_catalogue.h"

#include "handheld/record_limit.h"
#include "handheld/xml_document.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "platform/text_trim.h"
#include "transform/alarm_tables.h"
#include "transform/question_tables.h"
#include "vocabulary/handheld_tables.h"

namespace ardeno::tools {

namespace {

// The questionnaire id the rows are built with; it only prefixes the keys.
constexpr const char* kQuestionnaireId = "0";

// Answers Ok to whatever box is shown, so no one has to be at the screen while a document is read.
// It writes into the caller's vector, which must outlive it.
class CollectedBoxes : public platform::Dialogs {
 public:
  explicit CollectedBoxes(std::vector<std::string>& texts) : texts_(texts) {}
  platform::Answer Show(const std::string& text, platform::Buttons,
                        const std::string&) override {
    texts_.push_back(text);
    return platform::Answer::Ok;
  }

 private:
  std::vector<std::string>& texts_;
};

// Drops appended text and passes the other calls on to the real file system. WriteText still
// reaches the disk, so only what goes through AppendText is held back.
class NoLogAppends : public platform::FileSystem {
 public:
  explicit NoLogAppends(platform::FileSystem& real) : real_(real) {}
  std::string ExecutableFolder() override { return real_.ExecutableFolder(); }
  std::string StudyFolder() override { return real_.StudyFolder(); }
  void AppendText(const std::string&, const std::string&) override {}
  void WriteText(const std::string& path, const std::string& text) override {
    real_.WriteText(path, text);
  }
  bool IsNormalFile(const std::string& path) override { return real_.IsNormalFile(path); }

 private:
  platform::FileSystem& real_;
};

// The fields of each row of a row text ("<R><F1>…</F1>…</R>…").
std::vector<std::vector<std::string>> RowFields(const std::string& rows) {
  // The row text has no single root element, so it is wrapped in one before parsing. An empty text
  // then parses as a document without rows and gives an empty result.
  XmlDocument document;
  if (!document.LoadXml("<rows>" + rows + "</rows>")) {
    throw Error(kErrRunTime, "the row builders wrote rows that do not parse: " +
                                 ParseErrorMessage(document.parseError()));
  }
  std::vector<std::vector<std::string>> result;
  for (const pugi::xml_node row : document.root().children("R")) {
    std::vector<std::string>& fields = result.emplace_back();
    for (const pugi::xml_node field : row.children()) fields.push_back(NodeText(field));
  }
  return result;
}

void Measure(const char* table, const std::vector<std::string>& row,
             std::vector<OversizedRow>& oversized) {
  // MeasureRow gives a value only for a row to be reported; the other rows leave the list as it
  // was.
  if (auto measured = MeasureRow(table, row)) oversized.push_back(std::move(*measured));
}

// Works in two passes: the question rows make the items, then the response rows are attached to
// them. When QuestionDbXml returns false the questionnaire has no items, and none of its rows are
// measured.
std::vector<CatalogueItem> Items(pugi::xml_node items, std::vector<OversizedRow>& oversized) {
  std::string questionRows, responseRows;
  if (!transform::QuestionDbXml(items, kQuestionnaireId, questionRows, responseRows)) return {};
  std::vector<CatalogueItem> result;
  for (const auto& row : RowFields(questionRows)) {
    Measure(TableOf(Table::Question).name, row, oversized);
    // Field 3 of the question row is left out. The at() calls make a row with too few fields throw
    // std::out_of_range instead of reading past its end.
    result.push_back({row.at(1), row.at(2), row.at(4), row.at(5), row.at(6), {},
                      QuestionTypeNamed(row.at(4))});
  }
  // Response rows come item by item, in item order; the key is "0-ITEM-CODE".
  std::size_t item = 0;
  for (const auto& row : RowFields(responseRows)) {
    Measure(TableOf(Table::Response).name, row, oversized);
    // The hyphen at the end keeps one id from matching the start of a longer one. For the key
    // "0-12-3", the item "1" gives "0-1-", which does not match; the item "12" gives "0-12-",
    // which does, and leaves "3" as the code. The cursor only moves forward, so the response rows
    // must follow the order of the items.
    const auto keyOf = [&](std::size_t i) {
      return std::string(kQuestionnaireId) + "-" + result[i].id + "-";
    };
    while (item < result.size() && row.at(0).rfind(keyOf(item), 0) != 0) ++item;
    // Without this stop, a key that matches no remaining item would index past the end of the
    // result.
    if (item == result.size()) break;
    const std::string code = row.at(0).substr(keyOf(item).size());
    // std::stoll throws when the code does not begin with a number, which ends the reading of the
    // whole document.
    result[item].responses.push_back(
        {std::stoll(code), row.at(1), row.at(2), row.at(3), row.at(4)});
  }
  return result;
}

CatalogueAlarm Alarm(pugi::xml_node alert) {
  CatalogueAlarm alarm{alert.attribute("type").value(), alert.attribute("firstItem").value(),
                       AlertKindNamed(alert.attribute("type").value()), {}};
  // A type without a kind skips the row builder. The empty text gives no rows, so the alarm keeps
  // its type and first item but has no fields.
  const std::string row =
      alarm.kind ? transform::ParameterAlarmXml(*alarm.kind, alert, kQuestionnaireId) : "";
  const auto rows = RowFields(row);
  // Starts at the second field because the first is the questionnaire id the row was built with.
  // Only the first row is used.
  if (!rows.empty()) alarm.fields.assign(rows[0].begin() + 1, rows[0].end());
  return alarm;
}

}  // namespace

// The first option with the code wins; null means there is none. The pointer leads into responses,
// so it is no longer valid once that vector changes or goes.
const ResponseOption* CatalogueItem::Find(std::int64_t code) const {
  for (const ResponseOption& option : responses) {
    if (option.code == code) return &option;
  }
  return nullptr;
}

// The builders report through the platform environment, not through return values, so this swaps
// in its own dialogs and files while it walks the questionnaires.
ProtocolCatalogue ReadProtocolCatalogue(const std::string& path) {
  XmlDocument document;
  if (!document.LoadFile(path)) {
    throw Error(kErrRunTime, path + ": " + ParseErrorMessage(document.parseError()));
  }
  ProtocolCatalogue catalogue;
  std::vector<OversizedRow> oversized;
  CollectedBoxes boxes(catalogue.problems);
  // The real file system must be fetched before the environment is swapped on the next line;
  // fetched afterwards, it would be this object itself.
  NoLogAppends files(platform::files());
  // Declared after boxes and files, so it is destroyed before the two objects it points to.
  platform::ScopedEnvironment quiet({&boxes, nullptr, nullptr, &files});

  const auto protocols = ElementsByName(document.document(), "protocol");
  // Without a protocol element the name and dates stay empty; of several, the first counts.
  if (!protocols.empty()) {
    catalogue.name = protocols[0].attribute("name").value();
    catalogue.dateCreated = protocols[0].attribute("datecreated").value();
    catalogue.dateModified = protocols[0].attribute("datemodified").value();
  }
  for (const pugi::xml_node element : ElementsByName(document.document(), "questionnaire")) {
    CatalogueQuestionnaire& questionnaire = catalogue.questionnaires.emplace_back();
    questionnaire.name = TrimBlanks(element.attribute("name").value());
    questionnaire.timeout = element.attribute("timeout").value();
    questionnaire.allowGoBack = element.attribute("allowgoback").value();
    // A missing child is a null node in pugixml, and its attributes read as empty text, so a
    // questionnaire without an alert needs no check here.
    questionnaire.alarm = Alarm(element.child("alert"));
    questionnaire.items = Items(element.child("items"), oversized);
  }
  // Rows of all questionnaires are gathered first and worded here, where the path of the document
  // is added.
  for (const OversizedRow& row : oversized) {
    catalogue.oversizedRows.push_back(OversizedRowText(path, row));
  }
  return catalogue;
}

}  // namespace ardeno::tools
