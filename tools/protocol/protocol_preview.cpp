// Writing the preview page: panels per question, the week, the problems.
#include "tools/protocol/protocol_preview.h"

#include "tools/report/html_text.h"
#include "tools/protocol/week_timeline.h"
#include "vocabulary/answer_codes.h"
#include "vocabulary/question_types.h"

namespace ardeno::tools {

namespace {

// Turns a protocol catalogue into one HTML page, returned as a string. ProtocolPreviewHtml writes
// the head, the problems and the week, then calls Questionnaire for each questionnaire; that makes
// a panel per item and has Options list the answers, with Jump naming where an answer leads. Text
// from the catalogue is escaped at the point where it is joined to markup, so the strings passed
// between these functions are finished HTML and must not be escaped again.
std::string Jump(const std::string& next) {
  return next == "END" ? " <span class=\"jump\">&#8594; end</span>"
                       : " <span class=\"jump\">&#8594; " + HtmlEscaped(next) + "</span>";
}

// One line per answer the participant can give, in the handheld's order.
std::string Options(const CatalogueItem& item) {
  std::string list;
  // Appends text as it stands, since it may hold tags; the caller escapes the document's words
  // first.
  const auto line = [&](const std::string& cls, const std::string& text) {
    list += "<li class=\"" + cls + "\">" + text + "</li>";
  };
  const ResponseOption* lower = item.Find(kLowerBoundCode);
  const ResponseOption* upper = item.Find(kUpperBoundCode);
  // Null when the item's type was not recognised. Such an item still gets its scale and don't-know
  // lines, but its other responses are left out below.
  const QuestionTypeInfo* type = item.questionType ? &InfoOf(*item.questionType) : nullptr;
  // A scale needs both ends; one bound alone gives no line here and is skipped in the loop as
  // well.
  if (lower && upper) {
    const bool labelled = !type || type->type != QuestionType::FreeFormInt;
    // The step comes from the lower bound's f4. Bounds 0 "Not at all" and 10 "Extremely" with a
    // step of 2 read "from 0 (Not at all) to 10 (Extremely), in steps of 2".
    const bool stepped = type && type->steppedScale;
    line("scale", "from " + HtmlEscaped(lower->f2) +
                      (labelled ? " (" + HtmlEscaped(lower->f3) + ")" : "") + " to " +
                      HtmlEscaped(upper->f2) + (labelled ? " (" + HtmlEscaped(upper->f3) + ")" : "") +
                      (stepped ? ", in steps of " + HtmlEscaped(lower->f4) : ""));
  }
  for (const ResponseOption& o : item.responses) {
    // Handled before the check for a missing type, so the don't-know answer appears for
    // unrecognised items too.
    if (o.code == kDontKnowCode) {
      line("dontknow", "Don't know: " + HtmlEscaped(o.f3) + " <span class=\"code\">(" +
                           std::to_string(kDontKnowCode) + ")</span>" + Jump(o.f4));
      continue;
    }
    // The bounds are not answers of their own; the scale line above has already covered them.
    if (o.code == kLowerBoundCode || o.code == kUpperBoundCode || !type) continue;
    switch (type->answering) {
      case Answering::PickOne:
        // The code in brackets is f5 for types whose storedValueField is 5 and f2 for the others.
        line("option", HtmlEscaped(o.f3) + " <span class=\"code\">(" +
                           HtmlEscaped(type->storedValueField == 5 ? o.f5 : o.f2) + ")</span>" +
                           Jump(o.f4));
        break;
      case Answering::Number:
        line("range", HtmlEscaped(o.f2) + " to " + HtmlEscaped(o.f3) + Jump(o.f4));
        break;
      case Answering::DateOrTime: {
        // The flags count only as the exact text "true": both give "date and time", f2 alone gives
        // "date", f3 alone gives "time".
        const std::string asked = o.f2 == "true" && o.f3 == "true" ? "date and time"
                                  : o.f2 == "true"                 ? "date"
                                                                   : "time";
        line("option", "a " + asked + Jump(o.f4));
        break;
      }
      case Answering::Acknowledged: line("option", "OK" + Jump(o.f4)); break;
      case Answering::FreeText: line("option", "free text" + Jump(o.f4)); break;
      // No jump is shown, because nothing follows this item.
      case Answering::Ends: line("option", "the questionnaire ends"); break;
    }
  }
  // The list is also empty when responses exist but were all skipped, as with a single bound.
  return list.empty() ? "<p class=\"none\">no answer offered</p>" : "<ul>" + list + "</ul>";
}

std::string Questionnaire(const CatalogueQuestionnaire& q) {
  // Only the exact text "true" reads as allowed; any other value shows "not allowed".
  std::string section = "<section class=\"questionnaire\"><h2>" + HtmlEscaped(q.name) +
                        "</h2><p>Times out after " + HtmlEscaped(q.timeout) +
                        " minutes; going back " +
                        (q.allowGoBack == "true" ? "allowed" : "not allowed") +
                        "; starts at " + HtmlEscaped(q.alarm.firstItem) + ".</p>";
  for (const CatalogueItem& item : q.items) {
    // The questionnaire's name is part of the id, so an item id used in two questionnaires still
    // gives two different anchors.
    section += "<div class=\"panel\" id=\"" + HtmlEscaped(q.name + "-" + item.id) +
               "\"><div class=\"head\">" + HtmlEscaped(item.id) + " &#183; " +
               HtmlEscaped(item.type) + "</div><p class=\"text\">" + HtmlEscaped(item.text) +
               "</p>" + Options(item) + "</div>";
  }
  return section + "</section>\n";
}

}  // namespace

std::string ProtocolPreviewHtml(const ProtocolCatalogue& catalogue,
                                const std::vector<PreviewProblem>& problems,
                                const std::optional<std::vector<StudyAlarmTime>>& studyTimes) {
  // Kept unescaped and escaped at both uses, in the title element and in the heading.
  const std::string title = "Protocol preview: " + catalogue.name;
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" +
      HtmlEscaped(title) +
      "</title>\n<style>body{font-family:sans-serif;margin:2em;max-width:1000px}"
      ".panel{display:inline-block;vertical-align:top;width:280px;min-height:150px;"
      "border:1px solid #888;border-radius:8px;margin:6px;padding:8px;background:#f8f8f0}"
      ".head{font-size:12px;color:#555}.text{font-weight:bold}.jump{color:#1f5fa0}"
      ".dontknow{color:#a05a00}.code{color:#777}#problems li{color:#b00000}</style></head><body>"
      "\n<h1>" +
      HtmlEscaped(title) + "</h1>\n<p>Created " + HtmlEscaped(catalogue.dateCreated) +
      ", modified " + HtmlEscaped(catalogue.dateModified) + ".</p>\n<h2>Problems</h2>\n";
  // Both branches carry the id "problems", but the style rule colours only list items under it, so
  // "None found." is not shown in red.
  if (problems.empty()) {
    page += "<p id=\"problems\">None found.</p>\n";
  } else {
    page += "<ul id=\"problems\">";
    for (const PreviewProblem& p : problems) {
      // The colon comes only with a fix, so a problem without one does not end in a dangling
      // colon.
      page += "<li>" + HtmlEscaped(p.what) + (p.fix.empty() ? "" : ": " + HtmlEscaped(p.fix)) +
              "</li>";
    }
    page += "</ul>\n";
  }
  // studyTimes is handed on as it came, so the absence of study times stays distinct from an empty
  // list of them.
  page += "<h2>Alarms in a week</h2>\n" + WeekTimelineHtml(catalogue.questionnaires, studyTimes);
  for (const CatalogueQuestionnaire& q : catalogue.questionnaires) page += Questionnaire(q);
  return page + "</body></html>\n";
}

}  // namespace ardeno::tools
