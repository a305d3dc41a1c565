// Replacing what is not UTF-8, and NULs, with U+FFFD.
#include "tools/statistics/text_repair.h"

namespace ardeno::tools {

namespace {

// The length of the valid UTF-8 character at text[at], or 0 (RFC 3629: no
// overlong form, no surrogate, nothing above U+10FFFF).
std::size_t CharacterLength(std::string_view text, std::size_t at) {
  // The cast to unsigned matters where char is signed: a byte such as 0xE2 would otherwise be
  // negative and count as below 0x80.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // The second byte alone decides the special cases. After 0xE0 it must be 0xA0 or more, so E0 80
  // 80, an overlong form, is refused; after 0xED it must be 0x9F or less, so ED A0 80, a
  // surrogate, is refused too.
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size test comes first, so a character cut off by the end of the text returns 0 before any
  // byte past the end is read.
  if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

std::string Counted(std::size_t count, const char* what) {
  return std::to_string(count) + (count == 1 ? " text " : " texts ") + what;
}

}  // namespace

std::string RepairedText(std::string_view text, TextRepairs& repairs) {
  std::string repaired;
  repaired.reserve(text.size());
  bool invalid = false, nul = false;
  for (std::size_t at = 0; at < text.size();) {
    // A NUL is a valid one-byte character to CharacterLength, so it has to be caught before that
    // call.
    const std::size_t length = text[at] == '\0' ? 0 : CharacterLength(text, at);
    if (length == 0) {
      (text[at] == '\0' ? nul : invalid) = true;
      repaired += kReplacementCharacter;
      // Only one byte is skipped, so the scan resumes at the very next byte. A cut-off E2 82
      // followed by "A" becomes two U+FFFD and then "A".
      ++at;
    } else {
      repaired.append(text.substr(at, length));
      at += length;
    }
  }
  // Adding a bool raises the count by at most one, so these are counts of texts, not of bytes.
  repairs.invalidTexts += invalid;
  repairs.nulTexts += nul;
  return repaired;
}

void RepairInPlace(std::string& text, TextRepairs& repairs) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = text[at] == '\0' ? 0 : CharacterLength(text, at);
    if (length == 0) {
      // The scan starts again from the first byte, because RepairedText builds the whole result;
      // text is assigned only after that result is complete.
      text = RepairedText(text, repairs);
      return;
    }
    at += length;
  }
}

std::vector<TextRepairs> RepairTexts(StatisticsTable& table) {
  std::vector<TextRepairs> repairs(table.variables.size());
  for (StatisticsRow& row : table.rows) {
    for (std::size_t column = 0; column < row.size() && column < repairs.size(); ++column) {
      // A cell without a value is passed over and stays without one.
      if (row[column]) RepairInPlace(*row[column], repairs[column]);
    }
  }
  return repairs;
}

std::string RepairNote(const TextRepairs& repairs) {
  if (!repairs.Any()) return "";
  std::string note;
  if (repairs.invalidTexts) note = Counted(repairs.invalidTexts, "held bytes that are not UTF-8");
  if (repairs.nulTexts) {
    note += (note.empty() ? "" : " and ") + Counted(repairs.nulTexts, "held a NUL");
  }
  return note + "; each such byte is written as U+FFFD";
}

}  // namespace ardeno::tools
