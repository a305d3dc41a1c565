// Splitting a script into its statements: ";" inside quotes and comments does
// not split, blank and comment-only pieces go, each statement keeps its line.
#include <gtest/gtest.h>

#include "studydb/sql_scan.h"

namespace ardeno::testing {
namespace {

using studydb::ScriptStatement;

std::vector<std::pair<std::string, long>> Split(const std::string& script) {
  std::vector<std::pair<std::string, long>> pieces;
  for (const ScriptStatement& s : studydb::SplitScript(script)) pieces.emplace_back(s.text, s.line);
  return pieces;
}

TEST(SplitScript, SplitsOnlyOutsideQuotesAndComments) {
  const struct {
    std::string script;
    std::vector<std::pair<std::string, long>> statements;
  } cases[] = {
      {"", {}},
      {"  -- only a comment;\n/* and; another */\n", {}},
      {"SELECT 1;SELECT 2", {{"SELECT 1;", 1}, {"SELECT 2", 1}}},
      {"INSERT INTO t VALUES ('a;b', 'it''s;');\n\nSELECT \"odd;name\" FROM t;",
       {{"INSERT INTO t VALUES ('a;b', 'it''s;');", 1}, {"SELECT \"odd;name\" FROM t;", 3}}},
      {"-- first\nSELECT 1; -- trailing; note\n/* x;\n y */ SELECT 2;\n",
       {{"SELECT 1;", 2}, {"SELECT 2;", 4}}},
      {"SELECT 'never closed;", {{"SELECT 'never closed;", 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.script), c.statements) << c.script;
}

}  // namespace
}  // namespace ardeno::testing
