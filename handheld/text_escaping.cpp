// Making field text safe for a table exchange document: CDATA wrapping, the
// %-escape table of the escaped form and the nice table of the plain form.
#include "handheld/text_escaping.h"

#include <cstdio>

#include "handheld/solvane_util.h"
#include "platform/environment.h"
#include "platform/text_encoding.h"

namespace ardeno {

namespace {

// The walk keeps its position in a 16-bit integer: longer texts cannot be escaped.
constexpr std::size_t kMaxEscapedLength = 32767;

bool IsPlain(unsigned char code) {
  return code == ' ' || (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
         (code >= 'a' && code <= 'z');
}

bool IsOther(unsigned char code) { return code < 32 || code > 126; }

// Applies `form` to each Windows-1252 code of a UTF-8 text; an overlong text
// shows the routine's box and gives the empty text.
template <typename Form>
std::string WalkText(const std::string& text, const char* routine, Form form) {
  const std::string codes = platform::Utf8ToCp1252(text);
  if (codes.size() > kMaxEscapedLength) {
    platform::dialogs().Show(std::string("Error in ") + routine + " : Input " + text,
                             platform::Buttons::Ok);
    return "";
  }
  std::string result;
  result.reserve(codes.size());
  for (char c : codes) result += form(static_cast<unsigned char>(c));
  return result;
}

}  // namespace

std::string EscapedForm(unsigned char code) {
  if (IsPlain(code)) return std::string(1, static_cast<char>(code));
  if (IsOther(code)) return " ";
  switch (code) {
    case '"': return "%26quot%3B";
    case '&': return "%26amp%3B";
    case '\'': return "%26apos%3B%26apos%3B";
    case ';': return "%3B";
    case '<': return "%26%2360%3B";
    case '>': return "%26%2362%3B";
    default: {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", code);
      return hex;
    }
  }
}

char NiceForm(unsigned char code) {
  if (IsOther(code) || code == '&') return ' ';
  if (code == '\'') return '`';
  return static_cast<char>(code);
}

std::string CSolvaneUtil::XmlCDATA(const std::string& lsString) {
  // A "]]>" inside the text would end the section early: close the section
  // between its "]]" and ">" and open a new one, so the content reads back whole.
  static const std::string kSectionEnd = "]]>";
  std::string content;
  content.reserve(lsString.size());
  std::size_t from = 0;
  for (std::size_t at = lsString.find(kSectionEnd); at != std::string::npos;
       at = lsString.find(kSectionEnd, from)) {
    content.append(lsString, from, at - from).append("]]]]><![CDATA[>");
    from = at + kSectionEnd.size();
  }
  content.append(lsString, from, std::string::npos);
  return "<![CDATA[" + content + "]]>";
}

std::string CSolvaneUtil::XmlSafeString(const std::string& lsString) {
  return WalkText(lsString, "XmlSafeString", [](unsigned char code) { return EscapedForm(code); });
}

std::string CSolvaneUtil::XmlSafeNiceString(const std::string& text) {
  return WalkText(text, "XmlSafeNiceString", [](unsigned char code) { return NiceForm(code); });
}

}  // namespace ardeno
