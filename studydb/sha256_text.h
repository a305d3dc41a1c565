// The SHA-256 digest of a text, as the 64 lower-case hex digits a PostgreSQL
// server's encode(sha256(...), 'hex') gives for the same bytes.
#pragma once

#include <string>
#include <string_view>

namespace ardeno::studydb {

std::string Sha256Hex(std::string_view text);

}  // namespace ardeno::studydb
