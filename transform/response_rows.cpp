// The "Response-Tqvs" rows of one item, by question type, and its don't-know row.
#include "transform/response_rows.h"

#include <optional>
#include <vector>

#include "handheld/solvane_util.h"
#include "handheld/xml_document.h"
#include "logs/error_handler.h"
#include "transform/document_values.h"
#include "transform/row_text.h"
#include "transform/text_values.h"
#include "vocabulary/answer_codes.h"
#include "vocabulary/question_types.h"

namespace ardeno::transform {

namespace {

// Turns one item element into the text of its response rows. AnswerDbXml packs the item, its
// trimmed ids and the don't-know permission into a context, and RowsOf picks the builder for the
// question type. Each builder returns its rows joined in a fixed order, and nothing is kept
// between items. Don't-know rows come from DontKnowXml, except that binary items build their own.
// DontKnowXml has its own error handler, so a failure there costs only that row while the item's
// other rows are still built.
struct ItemContext {
  pugi::xml_node item;
  bool dontKnowAllowed;
  std::string wrappedItemId;
  std::string qid;

  // One response row: the key, which ends in the answer code, then F2 to F5.
  // Fields come as a braced list so that they are read in order.
  std::string Row(const std::string& code, std::vector<std::string> fields) const {
    // The key goes in front and so becomes F1, which moves the given fields to F2 onwards. With
    // qid 12 and code 1 the key is 12, the wrapped item id and 1, joined by hyphens.
    fields.insert(fields.begin(), qid + "-" + wrappedItemId + "-" + code);
    return TableRow(fields);
  }

  // The permission is tested here and not in DontKnowXml, so a builder that called DontKnowXml
  // directly would offer the answer even where the item forbids it.
  std::string DontKnow(pugi::xml_node node, DontKnowSource source) const {
    return dontKnowAllowed ? DontKnowXml(node, wrappedItemId, qid, source) : "";
  }
};

// An attribute written as is: unwrapped, with markup characters escaped.
std::string Bare(pugi::xml_node node, const char* name) {
  return EscapeMarkup(RequiredAttribute(node, name));
}

// The result is a finished field: passing it through EscapeMarkup would turn the brackets of the
// CDATA section into character references.
std::string Wrapped(pugi::xml_node node, const char* name) {
  return CSolvaneUtil::XmlCDATA(RequiredAttribute(node, name));
}

std::string WrappedText(pugi::xml_node node) { return CSolvaneUtil::XmlCDATA(NodeText(node)); }

// What the bound rows of a numeric item carry besides the bounds: F3 of the
// lower and of the upper bound row, and F4 of both.
struct BoundLabels {
  // Builders fill these by position, and all three are strings, so reordering the members would
  // swap labels without a compile error.
  std::string lower;
  std::string upper;
  std::string increment;
};

// Lower and upper bound rows of a numeric item, under their reserved codes.
std::string BoundRows(const ItemContext& context, pugi::xml_node response,
                      const BoundLabels& labels) {
  // For a free-form integer item with bounds 1 and 10, F2 to F5 are 1, lower, increment, 0 here
  // and 10, upper, increment, 0 in the second row.
  std::string rows =
      context.Row(AnswerCodeText(kLowerBoundCode), {Bare(response, "lower"), labels.lower, labels.increment, "0"});
  return rows +
         context.Row(AnswerCodeText(kUpperBoundCode), {Bare(response, "upper"), labels.upper, labels.increment, "0"});
}

// One row per range element below the response element, codes 0, 1, ...
std::string RangeRows(const ItemContext& context, pugi::xml_node response, const char* rangeName) {
  std::string rows;
  std::size_t code = 0;
  // Ranges 0 to 5 and 6 to 10 give code 0 with F2 0 and F3 5, then code 1 with F2 6 and F3 10.
  for (const pugi::xml_node range : ElementsByName(response, rangeName)) {
    rows += context.Row(std::to_string(code++), {Bare(range, "lower"), Bare(range, "upper"),
                        Wrapped(range, "nextitem"), "0"});
  }
  return rows;
}

std::string InstructionRows(const ItemContext& context) {
  const pugi::xml_node response = context.item.child("instructionresponse");
  if (!response) return "";
  return context.Row("1", {"1", "OK", Wrapped(response, "nextitem"), "0"});
}

std::string BinaryRows(const ItemContext& context) {
  // A missing response element needs no test: pugixml gives a null node for a child of a null
  // node, so the checks below fail and the text stays empty.
  const pugi::xml_node response = context.item.child("binaryresponse");
  std::string rows;
  // The answer is an element of its own here, not a child marked isdontknow, so the search in
  // DontKnowXml does not fit it. Both the permission and the element are needed.
  if (const pugi::xml_node dontKnow = response.child("dontknow"); context.dontKnowAllowed && dontKnow) {
    rows += context.Row(AnswerCodeText(kDontKnowCode), {"0", WrappedText(dontKnow), Wrapped(dontKnow, "nextitem"), "-1"});
  }
  if (const pugi::xml_node first = response.child("first")) {
    rows += context.Row("1", {"1", WrappedText(first), Wrapped(first, "nextitem"), Wrapped(first, "value")});
  }
  // The code is fixed and not counted: an item with only a second answer still gets code 2.
  if (const pugi::xml_node second = response.child("second")) {
    rows += context.Row("2", {"2", WrappedText(second), Wrapped(second, "nextitem"), Wrapped(second, "value")});
  }
  return rows;
}

std::string ChoiceRows(const ItemContext& context) {
  const pugi::xml_node choices = context.item.child("choiceresponses");
  if (!choices) return "";
  std::string rows = context.DontKnow(choices, DontKnowSource::Standard);
  std::size_t position = 0;
  for (const pugi::xml_node choice : choices.children()) {
    // Counted before the skip, so codes follow the place in the document. Choices A, don't-know, B
    // give A code 1 and B code 3.
    ++position;
    if (*choice.attribute("isdontknow").value() != '\0') continue;
    rows += context.Row(std::to_string(position), {Bare(choice, "value"), WrappedText(choice),
                        Wrapped(choice, "nextitem"), Wrapped(choice, "value")});
  }
  return rows;
}

std::string IntResponseRows(const ItemContext& context) {
  const pugi::xml_node response = context.item.child("intresponse");
  // No increment is read for this type, so F4 of both bound rows is a blank.
  std::string rows = BoundRows(
      context, response, {Wrapped(response, "lowerlabel"), Wrapped(response, "upperlabel"), " "});
  rows += context.DontKnow(response, DontKnowSource::Standard);
  return rows + RangeRows(context, response, "range");
}

std::string FreeFormIntRows(const ItemContext& context) {
  const pugi::xml_node response = context.item.child("freeformintresponse");
  std::string rows = context.DontKnow(response, DontKnowSource::Standard);
  rows += BoundRows(context, response, {"lower", "upper", "increment"});
  return rows + RangeRows(context, response, "freeformintrange");
}

std::string DateTimeRows(const ItemContext& context) {
  // The item itself is passed because DontKnowXml steps down to datetimeresponse on its own.
  std::string rows = context.DontKnow(context.item, DontKnowSource::DateTime);
  const pugi::xml_node response = context.item.child("datetimeresponse");
  if (!response) return rows;
  const std::string date = RequiredAttribute(response, "date");
  const std::string time = RequiredAttribute(response, "time");
  // An item that asks for neither a date nor a time still asks for the time.
  const std::string timeField = date == "false" && time == "false" ? "true" : EscapeMarkup(time);
  return rows + context.Row("1", {EscapeMarkup(date), timeField, Wrapped(response, "nextitem"), "0"});
}

std::string AnalogRows(const ItemContext& context) {
  // Given the whole item, DontKnowXml searches below analogresponse when that element exists and
  // among the item's own children otherwise.
  std::string rows = context.DontKnow(context.item, DontKnowSource::Analog);
  const pugi::xml_node response = context.item.child("analogresponse");
  rows += BoundRows(context, response,
                    {Wrapped(response, "lowerlabel"), Wrapped(response, "upperlabel"),
                     Bare(response, "increment")});
  return rows + RangeRows(context, response, "analogrange");
}

std::string FreeFormRows(const ItemContext& context) {
  // Searched among the item's own children, so this row can appear even when freeformresponse is
  // missing.
  std::string rows = context.DontKnow(context.item, DontKnowSource::Standard);
  const pugi::xml_node response = context.item.child("freeformresponse");
  if (!response) return rows;
  return rows + context.Row("1", {" ", " ", Wrapped(response, "nextitem"), "0"});
}

std::string EndRows(const ItemContext& context) { return context.Row("1", {" ", " ", "END", "0"}); }

// The rows each question type offers.
std::string RowsOf(QuestionType type, const ItemContext& context) {
  switch (type) {
    case QuestionType::Instruction: return InstructionRows(context);
    case QuestionType::Binary: return BinaryRows(context);
    case QuestionType::Choice: return ChoiceRows(context);
    case QuestionType::IntResponse: return IntResponseRows(context);
    case QuestionType::FreeFormInt: return FreeFormIntRows(context);
    case QuestionType::DateTime: return DateTimeRows(context);
    case QuestionType::Analog: return AnalogRows(context);
    case QuestionType::FreeForm: return FreeFormRows(context);
    case QuestionType::End: break;
  }
  return EndRows(context);
}

// The first child of scope marked as the don't-know answer, or none.
pugi::xml_node MarkedDontKnow(pugi::xml_node scope) {
  for (const pugi::xml_node child : scope.children()) {
    // An unmarked child is passed over, but a mark that is neither a Boolean nor a number makes
    // BooleanFromText throw, and DontKnowXml then returns no row.
    const pugi::xml_attribute mark = child.attribute("isdontknow");
    if (mark && BooleanFromText(mark.value())) return child;
  }
  return {};
}

}  // namespace

std::string AnswerDbXml(pugi::xml_node item, const std::string& type,
                        const std::string& wrappedItemId, const std::string& qid) {
  return RunWithErrorHandler("Error in AnswerDbXml : ", "AnswerDBXml", std::string(), [&] {
    // The permission must read exactly "true"; other spellings count as no. Trimming the ids once
    // here keeps blanks out of every row key.
    const ItemContext context{item, RequiredAttribute(item, "allowdontknow") == "true",
                              TrimBlanks(wrappedItemId), TrimBlanks(qid)};
    const std::optional<QuestionType> known = QuestionTypeNamed(TrimBlanks(type));
    // An unknown type gives the same empty text as a handled failure, so the result alone does not
    // tell the two apart.
    return known ? RowsOf(*known, context) : std::string();
  });
}

std::string DontKnowXml(pugi::xml_node node, const std::string& wrappedItemId,
                        const std::string& qid, DontKnowSource source) {
  return RunWithErrorHandler("Error in DontKnowXml : ", "DontKnowXml", std::string(), [&] {
    // Code and F5 are fixed here, matching the don't-know row that BinaryRows writes.
    const auto row = [&](std::string value, std::string text, std::string nextItem) {
      return TableRow({qid + "-" + wrappedItemId + "-" + AnswerCodeText(kDontKnowCode), std::move(value),
                       std::move(text), std::move(nextItem), "-1"});
    };
    if (source == DontKnowSource::DateTime) {
      // No marked child is sought for this source: label and value are fixed, and the next item is
      // that of the response itself.
      const pugi::xml_node response = node.child("datetimeresponse");
      if (!response) return std::string();
      return row("0", "don't know", Bare(response, "nextitem"));
    }
    pugi::xml_node scope = node;
    if (source == DontKnowSource::Analog && node.child("analogresponse")) {
      scope = node.child("analogresponse");
    }
    const pugi::xml_node marked = MarkedDontKnow(scope);
    if (!marked) return std::string();
    const pugi::xml_attribute value = marked.attribute("value");
    // A marked child without a value attribute gets 0 in F2; one with value 9 gets 9.
    return row(value ? EscapeMarkup(value.value()) : "0", EscapeMarkup(NodeText(marked)),
               Bare(marked, "nextitem"));
  });
}

}  // namespace ardeno::transform
