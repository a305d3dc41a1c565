// Windows-1252 to UTF-8 and back, strict UTF-8 reading, and iconv conversion to UTF-8.
#include "platform/text_encoding.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>

namespace ardeno::platform {

namespace {

// Code points of the bytes 0x80 to 0x9F; the five undefined bytes keep their own value.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CodePointOf(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

int ByteOf(char32_t code_point) {
  // These two ranges have the same numbers in both encodings. 0x80 to 0x9F goes through the table
  // instead: 0x20AC sits at index 0 and gives byte 0x80, 0x2122 at index 25 gives 0x99.
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) {
    return static_cast<int>(code_point);
  }
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == code_point) return static_cast<int>(0x80 + i);
  }
  return '?';
}

// Spreads the code point over six-bit groups behind a lead byte that tells the length. 0x20AC
// takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The smallest code point each sequence length may carry; anything below is overlong.
constexpr std::array<char32_t, 5> kSmallestOfLength = {0, 0, 0x80, 0x800, 0x10000};

}  // namespace

// The caller keeps `at` inside the text. On a return of 0, codePoint may already hold a partial
// value and must not be used.
std::size_t Utf8CharacterAt(const std::string& text, std::size_t at, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  if (lead >= 0xC0 && lead < 0xE0) { length = 2; codePoint = lead & 0x1F; }
  else if (lead >= 0xE0 && lead < 0xF0) { length = 3; codePoint = lead & 0x0F; }
  else if (lead >= 0xF0 && lead < 0xF8) { length = 4; codePoint = lead & 0x07; }
  else return 0;
  // Checked before the loop so that a sequence cut off by the end of the text is never read past
  // it.
  if (at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC starts at 0x2, grows to 0x82 and ends at
    // 0x20AC.
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  // The length must be the shortest possible: C0 80 decodes to 0, which is below the 0x80 that two
  // bytes must reach, so it is refused.
  if (codePoint < kSmallestOfLength[length] || surrogate || codePoint > 0x10FFFF) return 0;
  return length;
}

std::size_t FirstInvalidUtf8(const std::string& text) {
  char32_t ignored = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8CharacterAt(text, at, ignored);
    if (length == 0) return at;
    at += length;
  }
  return std::string::npos;
}

std::string Utf8ToCp1252(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t cp = 0;
    const std::size_t length = Utf8CharacterAt(utf8, at, cp);
    out += length == 0 ? '?' : static_cast<char>(ByteOf(cp));
    at += length == 0 ? 1 : length;
  }
  return out;
}

std::string Cp1252ToUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
  return out;
}

Utf8Conversion ConvertToUtf8(const std::string& bytes, const std::string& encoding) {
  Utf8Conversion result;
  const iconv_t converter = iconv_open("UTF-8", encoding.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    result.known = false;
    return result;
  }
  // A first guess at the output size; the E2BIG branch doubles it when it proves too small.
  std::string out(bytes.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* to = out.data();
  std::size_t toLeft = out.size();
  while (inLeft > 0) {
    // iconv moves in and to forward and lowers both counts, so each call resumes where the last
    // one stopped. Success means all input was consumed, which ends the loop.
    if (iconv(converter, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) {
      const std::size_t used = out.size() - toLeft;
      out.resize(out.size() * 2);
      // resize may move the buffer, so the write pointer is rebuilt from the number of bytes
      // already written.
      to = out.data() + used;
      toLeft = out.size() - used;
      continue;
    }
    // iconv leaves in at the start of the sequence it could not convert, whether that is invalid
    // or cut short, so the difference is its byte offset.
    result.invalidAt = static_cast<std::size_t>(in - bytes.data());
    break;
  }
  iconv_close(converter);
  if (result.invalidAt == std::string::npos) {
    // Drops the unused tail of the buffer; after a failure the text stays empty instead of holding
    // a partial result.
    out.resize(out.size() - toLeft);
    result.text = std::move(out);
  }
  return result;
}

}  // namespace ardeno::platform
