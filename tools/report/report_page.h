// The study team's report as one self-contained HTML page: styles inline,
// charts as inline SVG, nothing fetched when it is opened.
#pragma once

#include <string>

#include "tools/report/study_report_data.h"

namespace ardeno::tools {

struct ReportOptions {
  std::string title;  // empty: "Study report" and the study's name
  int remindAfterDays = 3;  // participants not synced for longer need a reminder
};

std::string ReportPageHtml(const StudyReport& report, const ReportOptions& options);

}  // namespace ardeno::tools
