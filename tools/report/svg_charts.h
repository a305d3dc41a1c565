// Small charts drawn as plain inline SVG, so the report needs no script and no
// network: a column chart of counts per day and a pair of bars per row.
#pragma once

#include <string>
#include <vector>

namespace ardeno::tools {

// One column per value with the value written above it, so the chart reads on
// paper; labelled with the first and last label. The title names the chart for
// screen readers and on hover.
std::string ColumnChartSvg(const std::string& title, const std::vector<int>& values,
                           const std::vector<std::string>& labels);

struct PairedBar {
  std::string label;
  int whole = 0, part = 0;  // e.g. prompts sounded, prompts answered
};

// One row per entry: a light bar for the whole, a dark one for the part and
// the part's share written beside it.
std::string PairedBarChartSvg(const std::string& title, const std::vector<PairedBar>& bars,
                              const std::string& wholeName, const std::string& partName);

}  // namespace ardeno::tools
