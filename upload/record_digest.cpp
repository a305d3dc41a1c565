// The digest of a handheld record's bytes.
#include "upload/record_digest.h"

#include <cstdint>
#include <cstdio>

namespace ardeno {

// Folds the bytes in order into one hash, xor before multiply, and puts their count in front, so
// empty input still gives a digest.
std::string RecordDigest(const platform::Bytes& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const std::uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  // At most 20 digits, a colon, 16 hex digits and the terminator: 38 characters.
  char text[48];
  std::snprintf(text, sizeof text, "%zu:%016llx", bytes.size(),
                static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace ardeno
