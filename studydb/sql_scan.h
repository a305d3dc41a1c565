// Reading SQL text without being fooled by what it quotes: quoted texts, quoted
// names and comments, in the spelling both kinds of study database share.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ardeno::studydb {

// When a quoted text, a quoted name or a comment starts at `at`, the position
// just after it (the end of the text when it is not closed); otherwise `at`.
// A doubled quote inside is two quoted runs back to back, so it needs no rule.
std::size_t SkipQuotedOrComment(const std::string& sql, std::size_t at);

struct ScriptStatement {
  std::string text;  // the statement with its ";", without the blanks before it
  long line = 1;     // the line of its first word
};

// The statements of a script in order, split at each ";" outside quotes and
// comments; pieces holding only blanks and comments are left out.
std::vector<ScriptStatement> SplitScript(const std::string& script);

}  // namespace ardeno::studydb
