// Finding an entry of one of the vocabulary's tables by the name a document
// spells it with, and listing the names for messages.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ardeno::vocabulary_detail {

// The key of the entry whose name is exactly `name`.
template <typename Key, typename Table, typename KeyOf>
std::optional<Key> EntryNamed(const Table& table, std::string_view name, KeyOf keyOf) {
  for (const auto& entry : table) {
    if (name == entry.name) return keyOf(entry);
  }
  return std::nullopt;
}

// "first, second, ...".
template <typename Table>
std::string EntryNames(const Table& table) {
  std::string names;
  for (const auto& entry : table) names += (names.empty() ? "" : ", ") + std::string(entry.name);
  return names;
}

}  // namespace ardeno::vocabulary_detail
