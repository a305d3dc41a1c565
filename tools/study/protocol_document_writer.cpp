// Writing the protocol document with pugixml, attributes in a fixed order.
#include "tools/study/protocol_document_writer.h"

#include <pugixml.hpp>
#include <sstream>

#include "vocabulary/weekdays.h"

namespace ardeno::tools {

namespace {

// AddDocumentAlarmRow accepts these same two words when it reads a document back.
const char* Flag(bool on) { return on ? "true" : "false"; }

// Appends without looking for an attribute of that name, so the order of the calls is the order in
// the document, and a second call with the same name would write the attribute twice.
void Attribute(pugi::xml_node node, const char* name, const std::string& value) {
  node.append_attribute(name).set_value(value.c_str());
}

// The text is given raw; pugixml escapes characters such as & and < when the document is saved.
void Text(pugi::xml_node node, const std::string& text) {
  node.append_child(pugi::node_pcdata).set_value(text.c_str());
}

void WriteAlert(pugi::xml_node questionnaire, const StudyQuestionnaire& source) {
  const AlertKindInfo& kind = InfoOf(source.alarm.kind);
  pugi::xml_node alert = questionnaire.append_child("alert");
  Attribute(alert, "type", kind.name);
  Attribute(alert, "firstItem", source.firstItem);
  // For the other kinds the alert ends with its type and firstItem; schedules with their
  // participants and times are not part of the document.
  if (kind.times != AlarmTimes::DocumentParameters) return;
  pugi::xml_node days = alert.append_child("activeon");
  for (std::size_t day = 0; day < kWeekdayAttributes.size(); ++day) {
    Attribute(days, kWeekdayAttributes[day], Flag(source.alarm.days[day]));
  }
  pugi::xml_node parameters = alert.append_child(kind.parameterElement);
  // The order comes from the kind's list and not from the map, which keeps the attributes in a
  // fixed order.
  for (const char* name : kind.parameters) {
    const auto value = source.alarm.parameters.find(name);
    // A parameter without a value is written as an empty attribute, not left out.
    // AddDocumentAlarmRow reports an attribute that is absent.
    Attribute(parameters, name, value == source.alarm.parameters.end() ? "" : value->second);
  }
}

// Writes nothing for an item without a don't know answer. The flag marked adds isdontknow, which
// the integer and analog responses ask for and the binary one does not.
void WriteDontKnow(pugi::xml_node response, const SurveyItem& item, bool marked) {
  if (!item.dontKnow) return;
  pugi::xml_node answer = response.append_child("dontknow");
  if (marked) Attribute(answer, "isdontknow", "true");
  if (!item.dontKnow->value.empty()) Attribute(answer, "value", item.dontKnow->value);
  Attribute(answer, "nextitem", item.dontKnow->next);
  Text(answer, item.dontKnow->label);
}

void WriteRanges(pugi::xml_node response, const SurveyItem& item, const char* element) {
  // Works on a copy, so the range added below for an item without routes does not change the item.
  std::vector<ValueRoute> routes = item.routes;
  // Without routes the whole span leads to one place: an item from 0 to 10 gets a single range
  // with lower 0, upper 10 and the item's own next item.
  if (routes.empty()) routes.push_back({item.lower, item.upper, item.next});
  for (const ValueRoute& route : routes) {
    pugi::xml_node range = response.append_child(element);
    Attribute(range, "lower", route.lower);
    Attribute(range, "upper", route.upper);
    Attribute(range, "nextitem", route.next);
  }
}

void WriteResponse(pugi::xml_node node, const SurveyItem& item) {
  switch (item.type) {
    case QuestionType::Instruction:
      Attribute(node.append_child("instructionresponse"), "nextitem", item.next);
      break;
    case QuestionType::Binary: {
      pugi::xml_node response = node.append_child("binaryresponse");
      WriteDontKnow(response, item, false);
      const char* names[] = {"first", "second"};
      std::size_t at = 0;
      for (const ChoiceAnswer& choice : item.choices) {
        // The don't know choice is passed over because WriteDontKnow has already written the
        // item's answer. The test for 2 keeps the index inside names, which has two entries.
        if (choice.dontKnow || at == 2) continue;
        pugi::xml_node answer = response.append_child(names[at++]);
        Attribute(answer, "value", choice.value);
        Attribute(answer, "nextitem", choice.next);
        Text(answer, choice.label);
      }
      break;
    }
    case QuestionType::Choice: {
      pugi::xml_node response = node.append_child("choiceresponses");
      for (const ChoiceAnswer& choice : item.choices) {
        pugi::xml_node answer = response.append_child("choice");
        Attribute(answer, "value", choice.value);
        // Here a don't know answer is an ordinary choice with a mark and keeps its place among the
        // others, so WriteDontKnow is not called.
        if (choice.dontKnow) Attribute(answer, "isdontknow", "true");
        Attribute(answer, "nextitem", choice.next);
        Text(answer, choice.label);
      }
      break;
    }
    case QuestionType::IntResponse:
    case QuestionType::Analog: {
      // Both types share one layout. They differ in the names of the response and range elements,
      // and only the analog one has an increment.
      const bool analog = item.type == QuestionType::Analog;
      pugi::xml_node response = node.append_child(analog ? "analogresponse" : "intresponse");
      Attribute(response, "lower", item.lower);
      Attribute(response, "upper", item.upper);
      Attribute(response, "lowerlabel", item.lowerLabel);
      Attribute(response, "upperlabel", item.upperLabel);
      if (analog) Attribute(response, "increment", item.step);
      WriteDontKnow(response, item, true);
      WriteRanges(response, item, analog ? "analogrange" : "range");
      break;
    }
    // This response has bounds and ranges but, unlike the two above, no labels and no don't know
    // element.
    case QuestionType::FreeFormInt: {
      pugi::xml_node response = node.append_child("freeformintresponse");
      Attribute(response, "lower", item.lower);
      Attribute(response, "upper", item.upper);
      WriteRanges(response, item, "freeformintrange");
      break;
    }
    case QuestionType::DateTime: {
      pugi::xml_node response = node.append_child("datetimeresponse");
      Attribute(response, "date", Flag(item.showsDate));
      Attribute(response, "time", Flag(item.showsTime));
      Attribute(response, "nextitem", item.next);
      break;
    }
    case QuestionType::FreeForm:
      Attribute(node.append_child("freeformresponse"), "nextitem", item.next);
      break;
    // An end item gets no response element, so its node holds only the text.
    case QuestionType::End: break;
  }
}

void WriteItem(pugi::xml_node items, const SurveyItem& item) {
  pugi::xml_node node = items.append_child("item");
  Attribute(node, "itemid", item.code);
  Attribute(node, "type", InfoOf(item.type).name);
  Attribute(node, "allowdontknow", Flag(item.allowDontKnow));
  Attribute(node, "allowgoback", Flag(item.allowGoBack));
  // The text element is appended before the response, which fixes the order of the item's
  // children.
  Text(node.append_child("text"), item.label);
  WriteResponse(node, item);
}

}  // namespace

// The modification date is passed in and no clock is read here, so the same study and date give
// the same text.
std::string ProtocolDocumentText(const StudyDefinition& study, const std::string& dateModified) {
  pugi::xml_document document;
  // The declaration is appended first because XML allows nothing before it. Having one in the
  // document also keeps pugixml from adding its default, which would not name the encoding.
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  Attribute(declaration, "version", "1.0");
  Attribute(declaration, "encoding", "UTF-8");
  pugi::xml_node protocol = document.append_child("tqv").append_child("protocol");
  Attribute(protocol, "name", study.settings.protocolName);
  Attribute(protocol, "datecreated", study.settings.dateCreated);
  Attribute(protocol, "datemodified", dateModified);
  for (const StudyQuestionnaire& source : study.questionnaires) {
    pugi::xml_node questionnaire = protocol.append_child("questionnaire");
    Attribute(questionnaire, "name", source.name);
    Attribute(questionnaire, "timeout", std::to_string(source.timeout));
    Attribute(questionnaire, "allowgoback", Flag(source.allowGoBack));
    WriteAlert(questionnaire, source);
    pugi::xml_node items = questionnaire.append_child("items");
    for (const SurveyItem& item : source.items) WriteItem(items, item);
  }
  std::ostringstream text;
  // The bytes are saved as UTF-8 to agree with the encoding the declaration names.
  document.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
  return text.str();
}

std::string DocumentDateModified(const std::string& documentText) {
  pugi::xml_document document;
  // Text that does not parse gives an empty string, and so does a document without a protocol
  // element or without the attribute; a caller cannot tell these cases apart.
  if (!document.load_buffer(documentText.data(), documentText.size())) return "";
  const pugi::xpath_node protocol = document.select_node("//protocol");
  // The value points into the document, and the returned string copies it before the document is
  // destroyed.
  return protocol ? protocol.node().attribute("datemodified").value() : "";
}

}  // namespace ardeno::tools
