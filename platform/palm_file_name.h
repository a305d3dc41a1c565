// How a database name maps to its file in the handheld folder: every byte of
// the Windows-1252 name outside A-Z a-z 0-9 - _ is written as %XX, so no name
// can leave the folder or clash with the folder's hidden files.
#pragma once

#include <optional>
#include <string>

namespace ardeno::platform {

inline constexpr const char* kRecordDatabaseExtension = ".pdb";
inline constexpr const char* kResourceDatabaseExtension = ".prc";

// `name` is the database name as Windows-1252 bytes.
std::string EncodeDatabaseFileStem(const std::string& name);

// The Windows-1252 name of a file stem, or nothing when the stem is not one
// that EncodeDatabaseFileStem writes.
std::optional<std::string> DecodeDatabaseFileStem(const std::string& stem);

}  // namespace ardeno::platform
