// ardeno protocol preview: the sample protocol's page opened in headless
// Chromium shows a panel per question with its options and jumps, the
// don't-know answers and the alarm week; a broken document lists the problems
// `ardeno check` names. A screenshot of the page is drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/sample_study.h"
#include "tests/support/headless_chromium.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

TEST(ProtocolPreviewTest, TheBrowserShowsEachQuestionItsOptionsAndTheAlarmWeek) {
  SampleStudy sample;
  const fs::path page = sample.folder() / "preview.html";
  const ProcessResult made = sample.Ardeno(
      {"protocol", "preview", sample.protocolDocument().string(), "--out", page.string()});
  ASSERT_EQ(made.exitStatus, 0) << made.out << made.err;
  const std::string html = ReadFileText(page);
  EXPECT_EQ(html.find("<script"), std::string::npos);

  const HeadlessChromium chromium;
  const ProcessResult dom = chromium.Open(page, "--dump-dom", sample.folder() / "p1");
  ASSERT_EQ(dom.exitStatus, 0) << "chromium (scripts/install-deps.sh): " << dom.err;
  for (const char* shown : {
           "<p id=\"problems\">None found.</p>",
           // a panel per question, in order, with its options and where they jump
           "<div class=\"head\">E1 · choice</div><p class=\"text\">How was your mood today?</p>",
           "<li class=\"dontknow\">Don't know: Cannot say <span class=\"jump\">→ E2</span></li>",
           "<li class=\"option\">Very good <span class=\"code\">(5)</span> <span "
           "class=\"jump\">→ E2</span></li>",
           "<li class=\"range\">30 to 180 <span class=\"jump\">→ M3W</span></li>",
           "<li class=\"scale\">from 0 (Not at all) to 10 (Extremely), in steps of 1</li>",
           "<li class=\"option\">the questionnaire ends</li>",
           // the alarms: Caffeine every three hours on weekdays only
           "<b>Caffeine</b>: every 180 minutes from 10:00 to 16:00",
           "<b>After nap</b>: 30 minutes after \"Nap log\" ends",
       }) {
    EXPECT_NE(dom.out.find(shown), std::string::npos) << shown;
  }
  std::size_t prompts = 0;
  for (auto at = dom.out.find("class=\"prompt\""); at != std::string::npos;
       at = dom.out.find("class=\"prompt\"", at + 1)) {
    ++prompts;
  }
  EXPECT_EQ(prompts, 5u * 3u);  // 10:00, 13:00 and 16:00 on five weekdays

  chromium.ExpectDrawn(page, sample.folder() / "preview.png", sample.folder() / "p2");
}

TEST(ProtocolPreviewTest, ABrokenDocumentListsTheProblemsCheckNames) {
  SampleStudy sample;
  std::string document = ReadFileText(sample.protocolDocument());
  document.replace(document.find("type=\"unprompted\""), 17, "type=\"Unprompted\"");
  document.replace(document.find("itemid=\"E4\" type=\"intresponse\" allowdontknow=\"false\""),
                   52, "itemid=\"E4\" type=\"intresponse\"");
  const fs::path broken = sample.folder() / "broken.tqv";
  std::ofstream(broken) << document;
  const fs::path page = sample.folder() / "broken.html";
  const ProcessResult made =
      sample.Ardeno({"protocol", "preview", broken.string(), "--out", page.string()});
  EXPECT_EQ(made.exitStatus, 1) << made.err;
  const std::string html = ReadFileText(page);
  EXPECT_NE(html.find("questionnaire &quot;Nap log&quot; alert type &quot;Unprompted&quot; is known"),
            std::string::npos) << html.substr(0, 2000);
  EXPECT_NE(html.find("Error in QuestionDbXml : "), std::string::npos);
  EXPECT_NE(made.out.find("problem: questionnaire \"Nap log\" alert type \"Unprompted\" is known"),
            std::string::npos) << made.out;
}

}  // namespace
}  // namespace ardeno::testing
