// Database names to file names and back.
#include "platform/palm_file_name.h"

namespace ardeno::platform {

namespace {

// Maps database names to file stems and back, one stem to one name. Encoding keeps plain bytes and
// escapes the rest; decoding accepts only what encoding writes. Both share the plain-byte test and
// the digit table, so changing either changes which existing files are recognised.
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsPlain(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '_';
}

int HexValue(char digit) {
  for (int value = 0; value < 16; ++value) {
    if (kHexDigits[value] == digit) return value;
  }
  // Lowercase hex digits end up here too, so "%e9" is refused while "%E9" is accepted.
  return -1;
}

}  // namespace

std::string EncodeDatabaseFileStem(const std::string& name) {
  std::string stem;
  stem.reserve(name.size());
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsPlain(byte)) {
      stem += c;
    } else {
      stem += '%';
      stem += kHexDigits[byte >> 4];
      stem += kHexDigits[byte & 0x0F];
    }
  }
  return stem;
}

std::optional<std::string> DecodeDatabaseFileStem(const std::string& stem) {
  std::string name;
  for (std::size_t i = 0; i < stem.size(); ++i) {
    const auto byte = static_cast<unsigned char>(stem[i]);
    if (IsPlain(byte)) {
      name += stem[i];
      continue;
    }
    // Both digits must exist: "%2" is refused, "%20" decodes to a space.
    if (stem[i] != '%' || i + 2 >= stem.size()) return std::nullopt;
    const int high = HexValue(stem[i + 1]);
    const int low = HexValue(stem[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    const auto decoded = static_cast<unsigned char>(high * 16 + low);
    // An escaped plain byte such as "%41" for A is refused, or two stems would give the same name.
    if (IsPlain(decoded)) return std::nullopt;
    name += static_cast<char>(decoded);
    i += 2;
  }
  return name;
}

}  // namespace ardeno::platform
