// Text put into the team's pages: markup escaped, and the controls that would
// show a participant code reversed named instead of obeyed.
#include <gtest/gtest.h>

#include "tools/report/html_text.h"

namespace ardeno::tools {
namespace {

TEST(HtmlTextTest, MarkupAndDirectionControlsAreNeutralised) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"<b>P&Q</b> \"x\" 'y'", "&lt;b&gt;P&amp;Q&lt;/b&gt; &quot;x&quot; &#39;y&#39;"},
      {"P\xE2\x80\xAE" "240", "P[U+202E]240"},
      {"\xE2\x81\xA6" "a" "\xE2\x81\xA9", "[U+2066]a[U+2069]"},
      {"\xE2\x80\x8F\xD8\x9C", "[U+200F][U+061C]"},
      {"Caf\xC3\xA9 \xE2\x80\x94 ok", "Caf\xC3\xA9 \xE2\x80\x94 ok"},
      {"cut \xE2\x80", "cut \xE2\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlEscaped(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace ardeno::tools
