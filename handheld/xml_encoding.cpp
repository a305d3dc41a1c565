// Document bytes to UTF-8: byte-order marks, the declared encoding through
// iconv, and a check that UTF-8 is well-formed.
#include "handheld/xml_encoding.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/text_encoding.h"

namespace ardeno {

namespace {

bool StartsWith(const std::string& bytes, std::string_view prefix) {
  // The length given to compare is clipped to the bytes there are, so a document shorter than the
  // prefix compares unequal and needs no size check.
  return bytes.compare(0, prefix.size(), prefix) == 0;
}

// The encoding named in the XML declaration at the start of an 8-bit text;
// empty when there is no declaration or it names none.
std::string DeclaredEncoding(const std::string& bytes) {
  if (!StartsWith(bytes, "<?xml")) return "";
  const std::size_t end = bytes.find("?>");
  // The search starts past the five characters of "<?xml"; a match beyond "?>" belongs to the
  // document's content and counts as no declared encoding.
  const std::size_t name = bytes.find("encoding", 5);
  if (end == std::string::npos || name == std::string::npos || name > end) return "";
  const std::size_t quote = bytes.find_first_of("\"'", name);
  if (quote == std::string::npos || quote > end) return "";
  // The closing quote must be the same character as the opening one, so both encoding="x" and
  // encoding='x' give x.
  const std::size_t close = bytes.find(bytes[quote], quote + 1);
  if (close == std::string::npos || close > end) return "";
  return bytes.substr(quote + 1, close - quote - 1);
}

DecodedDocument Converted(const std::string& bytes, std::size_t skip, const std::string& encoding) {
  const platform::Utf8Conversion conversion = platform::ConvertToUtf8(bytes.substr(skip), encoding);
  if (!conversion.known) {
    return {"", XmlFault{0, "The encoding '" + encoding +
                                "' that the document declares is not supported."}};
  }
  if (conversion.invalidAt != std::string::npos) {
    // invalidAt counts from the first byte after the mark. Adding skip makes it an offset into the
    // undecoded bytes, which LoadXml uses to locate the fault: position 5 after a 2-byte mark is
    // reported as 7.
    return {"", XmlFault{skip + conversion.invalidAt,
                         "The document holds a byte that is not valid in its encoding '" +
                             encoding + "'."}};
  }
  return {conversion.text, std::nullopt};
}

DecodedDocument CheckedUtf8(const std::string& bytes, std::size_t skip) {
  std::string text = bytes.substr(skip);
  const std::size_t invalid = platform::FirstInvalidUtf8(text);
  if (invalid != std::string::npos) {
    return {"", XmlFault{skip + invalid, "The document holds a byte that is not valid UTF-8."}};
  }
  return {std::move(text), std::nullopt};
}

}  // namespace

DecodedDocument DecodeDocumentBytes(const std::string& bytes) {
  if (StartsWith(bytes, "\xEF\xBB\xBF")) return CheckedUtf8(bytes, 3);
  using std::string_view;
  // Must come before the UTF-16LE test, because FF FE also begins the UTF-32LE mark. The explicit
  // length 4 keeps the zero bytes, at which a plain literal would end.
  if (StartsWith(bytes, string_view("\xFF\xFE\0\0", 4))) return Converted(bytes, 4, "UTF-32LE");
  if (StartsWith(bytes, string_view("\0\0\xFE\xFF", 4))) return Converted(bytes, 4, "UTF-32BE");
  if (StartsWith(bytes, "\xFF\xFE")) return Converted(bytes, 2, "UTF-16LE");
  if (StartsWith(bytes, "\xFE\xFF")) return Converted(bytes, 2, "UTF-16BE");
  // Without a mark, "<?" written in 16-bit units still tells the byte order.
  if (StartsWith(bytes, std::string_view("<\0?\0", 4))) return Converted(bytes, 0, "UTF-16LE");
  if (StartsWith(bytes, std::string_view("\0<\0?", 4))) return Converted(bytes, 0, "UTF-16BE");

  const std::string declared = DeclaredEncoding(bytes);
  const std::string name = AsciiLowered(declared);
  // A missing or incomplete declaration lands here too, so such bytes are checked as UTF-8 and not
  // converted.
  if (name.empty() || name == "utf-8" || name == "utf8") return CheckedUtf8(bytes, 0);
  // The name was found by searching single bytes, so a declaration of wider units contradicts the
  // bytes it is written in.
  if (name.starts_with("utf-16") || name.starts_with("utf-32") || name.starts_with("ucs")) {
    return {"", XmlFault{0, "The document declares the encoding '" + declared +
                                "' but is written in single bytes, without a byte-order mark."}};
  }
  // Passes the name as the document spells it, so that a fault message quotes it unchanged.
  return Converted(bytes, 0, declared);
}

}  // namespace ardeno
