// Two FNV-1a hashes of the names, with a separator no name holds between them.
#include "tools/study/stable_sync_id.h"

#include <cstdint>
#include <cstdio>

namespace ardeno::tools {

namespace {

// Takes the running hash as an argument so that calls can be chained. The cast keeps bytes above
// 127 from being sign-extended into the upper bits.
std::uint64_t Fnv1a(std::uint64_t hash, std::string_view bytes) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace

std::string StableSyncId(std::initializer_list<std::string_view> names) {
  std::uint64_t high = 0xcbf29ce484222325ULL;
  std::uint64_t low = 0x84222325cbf29ce4ULL;
  for (const std::string_view name : names) {
    // The separator makes "ab", "c" differ from "a", "bc". Its length is given because a plain
    // "\0" would make an empty view.
    high = Fnv1a(Fnv1a(high, name), std::string_view("\0", 1));
    low = Fnv1a(Fnv1a(low, std::string_view("\0", 1)), name);
  }
  char text[40];
  // The 128 bits fill 32 digits, with 4 hyphens.
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX",
                static_cast<unsigned>(high >> 32), static_cast<unsigned>((high >> 16) & 0xFFFF),
                static_cast<unsigned>(high & 0xFFFF), static_cast<unsigned>(low >> 48),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
  return text;
}

}  // namespace ardeno::tools
