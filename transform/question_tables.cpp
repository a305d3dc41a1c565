// The rows of "Question-Tqvs": one per item of a questionnaire, each followed by
// its response rows.
#include "transform/question_tables.h"

#include "handheld/solvane_util.h"
#include "handheld/xml_document.h"
#include "platform/error.h"
#include "logs/error_handler.h"
#include "transform/document_values.h"
#include "transform/response_rows.h"
#include "transform/row_text.h"
#include "transform/text_values.h"

namespace ardeno::transform {

// Walks the children of the item list once, turning each into a question row and passing the same
// item, with its trimmed type and wrapped id, to AnswerDbXml for its response rows. Both texts
// grow in locals inside the error handler's callback and are moved into the caller's strings only
// after the last item, so an error half way through never hands over a partial set.
bool QuestionDbXml(pugi::xml_node recnode, const std::string& QuestionaireId,
                   std::string& QuestionXml, std::string& ResponseXml) {
  return RunWithErrorHandler("Error in QuestionDbXml : ", "QuestionDBXml", false, [&] {
    if (!recnode) {
      throw Error(kErrMissingNode, "Object variable not set: the questionnaire has no <items> element");
    }
    std::string questions;
    std::string responses;
    std::size_t position = 0;
    for (const pugi::xml_node item : recnode.children()) {
      // Blanks go before the wrapping, since a later trim would stop at the CDATA marks and not
      // reach them.
      const std::string wrappedItemId =
          CSolvaneUtil::XmlCDATA(TrimBlanks(RequiredAttribute(item, "itemid")));
      const pugi::xml_node text = item.child("text");
      const std::string type = TrimBlanks(RequiredAttribute(item, "type"));
      questions += TableRow({
          QuestionaireId + "-" + wrappedItemId,
          wrappedItemId,
          text ? CSolvaneUtil::XmlCDATA(NodeText(text)) : "",
          std::to_string(position),
          EscapeMarkup(type),
          EscapeMarkup(TrimBlanks(RequiredAttribute(item, "allowdontknow"))),
          EscapeMarkup(TrimBlanks(RequiredAttribute(item, "allowgoback"))),
      });
      responses += AnswerDbXml(item, type, wrappedItemId, QuestionaireId);
      ++position;
    }
    QuestionXml = std::move(questions);
    ResponseXml = std::move(responses);
    return true;
  });
}

}  // namespace ardeno::transform
