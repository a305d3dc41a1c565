// The handheld record codec: the record image the import writes for one row,
// and the typed and text layouts the export reads records back with.
#include <numeric>
#include <optional>

#include "handheld/conversion_utility.h"
#include "handheld/solvane_util.h"
#include "handheld/text_escaping.h"
#include "handheld/typed_fields.h"
#include "platform/text_encoding.h"

namespace ardeno {

namespace {

// Bytes after a text of `length` bytes in the text layout: the terminator, plus
// one when that keeps the next field on an even offset.
std::size_t TerminatorBytes(std::size_t length) { return length % 2 == 0 ? 2 : 1; }

// Only blanks at the end are dropped; a text of nothing but blanks becomes empty.
std::string WithoutTrailingBlanks(const std::string& text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string::npos ? "" : text.substr(0, last + 1);
}

}  // namespace

// The length is measured in Windows-1252 bytes, not UTF-8 bytes: "é" takes two bytes in UTF-8 but
// one here, so it gets a single terminator.
std::int16_t CSolvaneUtil::TerminatorSize(const std::string& text) {
  return static_cast<std::int16_t>(TerminatorBytes(platform::Utf8ToCp1252(text).size()));
}

// Lays the texts one after another into a zeroed image. "AB" and "C" get 2 * 2 + 3 + 1 = 8 bytes;
// with evenPadding "C" starts at offset 4, without it at 3, and the size is the same either way.
Bytes CSolvaneUtil::EncodeRecordImage(const std::vector<std::string>& fields, bool evenPadding) {
  std::vector<std::string> codes;
  codes.reserve(fields.size());
  for (const std::string& field : fields) {
    codes.push_back(WithoutTrailingBlanks(platform::Utf8ToCp1252(field)));
  }
  const std::size_t textBytes = std::accumulate(
      codes.begin(), codes.end(), std::size_t{0},
      [](std::size_t sum, const std::string& text) { return sum + text.size(); });
  // The size allows every field its terminator and a pad byte, whether padded or not.
  Bytes image(2 * codes.size() + textBytes + 1, 0);
  std::size_t position = 0;
  for (const std::string& text : codes) {
    std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(position));
    // The skipped byte is already zero and serves as the terminator.
    position += text.size() + 1;
    // An even text plus its terminator has an odd length, so one more byte puts the next field on
    // an even offset.
    if (evenPadding && text.size() % 2 == 0) ++position;
  }
  return image;
}

// The number of elements follows count, not the fields given: missing fields become empty elements
// and surplus ones are left out.
std::string CSolvaneUtil::FieldsToRecordXml(std::int16_t count,
                                            const std::vector<std::string>& fields,
                                            bool escaped) {
  std::string row = escaped ? "%3CR%3E" : "<R>";
  for (std::size_t k = 1; k <= FieldCount(count); ++k) {
    const std::string number = std::to_string(k);
    const std::string field = k <= fields.size() ? fields[k - 1] : "";
    if (escaped) {
      row += "%3CF" + number + "%3E" + XmlSafeString(field) + "%3C%2FF" + number + "%3E";
    } else {
      row += "<F" + number + ">" + XmlSafeNiceString(field) + "</F" + number + ">";
    }
  }
  return row + (escaped ? "%3C%2FR%3E" : "</R>");
}

std::vector<std::string> CSolvaneUtil::TypedRecordFields(const Bytes& bytes,
                                                         const DatabaseStructureInfo& structure,
                                                         std::int16_t count,
                                                         std::uint32_t uniqueId) {
  std::vector<std::string> fields;
  for (const std::optional<TypedValue>& field :
       DecodeTypedFields(bytes, structure, count, uniqueId)) {
    // A field without a value still adds an empty text, so later fields keep their positions.
    fields.push_back(field ? TypedValueText(*field) : "");
  }
  return fields;
}

std::string CSolvaneUtil::TypedRecordToXml(const Bytes& bytes,
                                           const DatabaseStructureInfo& structure,
                                           std::int16_t count, bool escaped,
                                           std::uint32_t uniqueId) {
  const std::vector<std::optional<TypedValue>> decoded =
      DecodeTypedFields(bytes, structure, count, uniqueId);
  std::vector<std::string> fields;
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    if (!decoded[i]) {
      fields.emplace_back();
    } else if (TypeOfField(structure, i) == FieldType::Text) {
      // Only text fields get CDATA marks. They are added before FieldsToRecordXml runs, so the
      // marks pass through its escaping together with the text.
      fields.push_back(XmlCDATA(std::get<std::string>(*decoded[i])));
    } else {
      fields.push_back(TypedValueText(*decoded[i]));
    }
  }
  return FieldsToRecordXml(count, fields, escaped);
}

// Splits the record at its zero bytes. For the bytes 41 42 00 00 43 00 in hexadecimal and a count
// of 2, "AB" has length 2, so two bytes are skipped and "C" is read at offset 4.
std::string CSolvaneUtil::TextRecordToXml(const Bytes& bytes, std::int16_t count) {
  const std::size_t fieldCount = FieldCount(count);
  std::vector<std::string> fields(fieldCount);
  std::size_t position = 0;
  std::size_t field = 0;
  std::size_t rawLength = 0;  // bytes of the current field, whatever their escaped length
  // Stops before the last byte, so that byte is not read as text. Fields not reached by then stay
  // empty.
  while (field < fieldCount && position + 1 < bytes.size()) {
    if (bytes[position] == 0) {
      // The skip depends on the stored length, so escaped characters, which may be longer, must
      // not be counted here.
      position += TerminatorBytes(rawLength);
      rawLength = 0;
      ++field;
    } else {
      fields[field] += EscapedForm(bytes[position]);
      ++rawLength;
      ++position;
    }
  }
  std::string row = "%3CR%3E";
  for (std::size_t k = 1; k <= fieldCount; ++k) {
    const std::string number = std::to_string(k);
    // The fields were escaped while being read, so the row is built here; FieldsToRecordXml would
    // escape them a second time.
    row += "%3CF" + number + "%3E" + fields[k - 1] + "%3C%2FF" + number + "%3E";
  }
  return row + "%3C%2FR%3E";
}

}  // namespace ardeno
