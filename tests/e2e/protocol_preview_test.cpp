// ardeno protocol preview: the sample protocol's page opened in headless
// Chromium shows a panel per question with its options and jumps, the
// don't-know answers and the alarm week; a broken document lists the problems
// `ardeno check` names. A screenshot of the page is drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "tests/e2e/sample_study.h"
#include "tests/support/headless_chromium.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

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
           "<li class=\"dontknow\">Don't know: Cannot say <span class=\"code\">(-9999)</span> "
           "<span class=\"jump\">→ E2</span></li>",
           "<li class=\"option\">Very good <span class=\"code\">(5)</span> <span "
           "class=\"jump\">→ E2</span></li>",
           "<li class=\"range\">30 to 180 <span class=\"jump\">→ M3W</span></li>",
           "<li class=\"scale\">from 0 (Not at all) to 10 (Extremely), in steps of 1</li>",
           "<li class=\"option\">the questionnaire ends</li>",
           // the alarms: Caffeine every three hours on weekdays only
           "<b>Caffeine</b>: every 180 minutes from 10:00 to 16:00",
           "<b>After nap</b>: 30 minutes after \"Nap log\" ends",
           // without the study database the scheduled times are named, not drawn
           "<b>Morning</b>: at the times the study database sets for each participant "
           "(tbl_Alert, tbl_AlertTime); preview with --study FOLDER to draw them",
       }) {
    EXPECT_NE(dom.out.find(shown), std::string::npos) << shown;
  }
  EXPECT_EQ(Count(dom.out, "class=\"prompt\""), 5u * 3u);  // 10:00, 13:00, 16:00 on weekdays

  chromium.ExpectDrawn(page, sample.folder() / "preview.png", sample.folder() / "p2");
}

// Every alert kind has its marks on the week: the study database's scheduled
// and perdevice times, fixed intervals, the random band, and a contingent
// questionnaire after the one it waits for, or over the whole day when that
// one has no set times. The axis runs to a whole "24:00" inside the picture.
TEST(ProtocolPreviewTest, EveryAlertKindIsDrawnOnTheWeekWithWholeAxisLabels) {
  const struct {
    const char* contingentOn;
    std::vector<std::pair<std::string, std::size_t>> marks;  // text in the DOM, how often
  } cases[] = {
      {"Nap log",  // started by the participant: any time of the day
       {{"<rect class=\"contingent-any\"", 7u}, {"class=\"contingent\"", 0u}}},
      {"Caffeine",  // 10:00, 13:00, 16:00 on weekdays, 30 minutes on
       {{"<title>After nap 10:30 at the earliest</title>", 5u},
        {"<title>After nap 16:30 at the earliest</title>", 5u},
        {"class=\"contingent\"", 15u},
        {"class=\"contingent-any\"", 0u}}},
  };
  const HeadlessChromium chromium;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contingentOn);
    SampleStudy sample;
    std::string document = ReadFileText(sample.protocolDocument());
    const std::string from = "contingenton=\"Nap log\"";
    document.replace(document.find(from), from.size(),
                     "contingenton=\"" + std::string(c.contingentOn) + "\"");
    std::ofstream(sample.protocolDocument(), std::ios::trunc) << document;
    const fs::path page = sample.folder() / "preview.html";
    const ProcessResult made =
        sample.Ardeno({"protocol", "preview", sample.protocolDocument().string(), "--out",
                       page.string(), "--study", sample.folder().string()});
    ASSERT_EQ(made.exitStatus, 0) << made.out << made.err;
    const ProcessResult dom = chromium.Open(page, "--dump-dom", sample.folder() / "p1");
    ASSERT_EQ(dom.exitStatus, 0) << "chromium (scripts/install-deps.sh): " << dom.err;
    const std::string week = dom.out.substr(dom.out.find("<svg"));
    std::vector<std::pair<std::string, std::size_t>> marks = {
        // Morning, scheduled for everyone at 07:30 every day
        {"<rect class=\"timed\"", 7u + 6u + 7u + 7u + 7u},
        {"<title>Morning 07:30 (everyone)</title>", 7u},
        // Evening, perdevice: P101 not on Saturdays, P103 twice
        {"<title>Evening 21:30 (P101)</title>", 6u},
        {"<title>Evening 22:00 (P102)</title>", 7u},
        {"<title>Evening 22:15 (P103)</title>", 7u},
        {"class=\"prompt\"", 15u},
        {"class=\"window\"", 7u},
        {"text-anchor=\"middle\">00:00</text>", 1u},
        {"text-anchor=\"middle\">24:00</text>", 1u},
    };
    marks.insert(marks.end(), c.marks.begin(), c.marks.end());
    for (const auto& [text, count] : marks) EXPECT_EQ(Count(week, text), count) << text;
    // The last label, centred on its line, ends inside the picture.
    EXPECT_NE(week.find("<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"week\" width=\"794\""),
              std::string::npos);
    EXPECT_NE(week.find("<text x=\"770\" y=\"14\" font-size=\"11\" text-anchor=\"middle\">"
                        "24:00</text>"),
              std::string::npos);
    EXPECT_NE(dom.out.find("<b>Morning</b>: at the times the study database sets for each "
                           "participant (tbl_Alert, tbl_AlertTime): 07:30 (everyone)</li>"),
              std::string::npos);
    EXPECT_NE(dom.out.find("<b>Evening</b>: at the times the study database sets for each "
                           "participant (tbl_Alert, tbl_AlertTime): 21:30 (P101), 22:00 (P102), "
                           "21:00 (P103), 22:15 (P103)</li>"),
              std::string::npos);
    chromium.ExpectDrawn(page, sample.folder() / "preview.png", sample.folder() / "p2");
  }
}

TEST(ProtocolPreviewTest, ABrokenDocumentListsTheProblemsCheckNames) {
  SampleStudy sample;
  std::string document = ReadFileText(sample.protocolDocument());
  // 17 is the length of the text searched for, quotes included. If the sample no longer held that
  // text, find would return npos and replace would throw, ending the test here.
  document.replace(document.find("type=\"unprompted\""), 17, "type=\"Unprompted\"");
  // The 52 characters run to the end of the allowdontknow attribute, so the replacement drops just
  // that attribute from E4.
  document.replace(document.find("itemid=\"E4\" type=\"intresponse\" allowdontknow=\"false\""),
                   52, "itemid=\"E4\" type=\"intresponse\"");
  const fs::path broken = sample.folder() / "broken.tqv";
  std::ofstream(broken) << document;
  const fs::path page = sample.folder() / "broken.html";
  const ProcessResult made =
      sample.Ardeno({"protocol", "preview", broken.string(), "--out", page.string()});
  // The status is 1 although the page is still written, and the checks below read that page.
  EXPECT_EQ(made.exitStatus, 1) << made.err;
  const std::string html = ReadFileText(page);
  // The same problem is looked for twice: escaped in the page, and with plain quotes in the
  // program's output further down.
  EXPECT_NE(html.find("questionnaire &quot;Nap log&quot; alert type &quot;Unprompted&quot; is known"),
            std::string::npos) << html.substr(0, 2000);
  EXPECT_NE(html.find("Error in QuestionDbXml : "), std::string::npos);
  EXPECT_NE(made.out.find("problem: questionnaire \"Nap log\" alert type \"Unprompted\" is known"),
            std::string::npos) << made.out;
}

}  // namespace
}  // namespace ardeno::testing
