// Small charts drawn as plain inline SVG, so the report needs no script and no
// network: stacked columns of counts per day and a pair of bars per row.
#pragma once

#include <string>
#include <vector>

namespace ardeno::tools {

// A part of every column: its name, colour and a count per label.
struct ColumnSeries {
  std::string name, colour;
  std::vector<int> values;
};

// One column per label, the series stacked in it and the column's total
// written above it, so the chart reads on paper; a count axis with ticks
// named with `unit`, and the labels turned upright so that none runs into the
// next. The title names the chart for screen readers and on hover.
std::string StackedColumnChartSvg(const std::string& title, const std::vector<ColumnSeries>& series,
                                  const std::vector<std::string>& labels,
                                  const std::string& unit);

struct PairedBar {
  std::string label;
  int whole = 0, part = 0;  // e.g. prompts sounded, prompts answered
};

// One row per entry: a light bar for the whole, a dark one for the part and
// the part's share written beside it.
std::string PairedBarChartSvg(const std::string& title, const std::vector<PairedBar>& bars,
                              const std::string& wholeName, const std::string& partName);

}  // namespace ardeno::tools
