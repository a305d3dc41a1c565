// Plain SVG charts.
#include "tools/report/svg_charts.h"

#include <algorithm>
#include <sstream>

#include "tools/report/html_text.h"

namespace ardeno::tools {

namespace {

// Turns counts into SVG text: stacked columns with a count axis, and horizontal bars pairing a
// part with its whole. Both charts scale in whole pixels by dividing by a top value, which must
// therefore stay above zero; Ticks sees to that for the columns, and a starting value of 1 for the
// bars. Apart from the segments' fill, colours are left to the style rules for the class names.
constexpr int kColumnWidth = 14, kChartHeight = 100, kBarLength = 320, kRowHeight = 22;
constexpr int kLabelWidth = 110;
// Room above the columns for the unit and the totals, left of them for the
// ticks, below them for the upright day labels.
constexpr int kChartTop = 30, kAxisWidth = 44, kDayLabelHeight = 70;

// The count axis: ticks of 1, 2 or 5 times a power of ten, at least two above
// zero, the top one at or above the highest count.
std::vector<int> Ticks(int highest) {
  // Each limit is four steps of the size it selects, so the axis needs at most four ticks above
  // zero. A highest count of 7 fails 4 and passes 8, giving step 2 and ticks 0, 2, 4, 6, 8; 21
  // moves on to scale 10 and gives 0, 10, 20, 30.
  int step = 1;
  for (int scale = 1;; scale *= 10) {
    if (highest <= 4 * scale) {
      step = scale;
      break;
    }
    if (highest <= 8 * scale) {
      step = 2 * scale;
      break;
    }
    if (highest <= 20 * scale) {
      step = 5 * scale;
      break;
    }
  }
  std::vector<int> ticks;
  // The size condition matters for low counts: a highest of 0 still gives 0, 1, 2, so the top tick
  // is never zero.
  for (int tick = 0; ticks.size() < 3 || ticks.back() < highest; tick += step) {
    ticks.push_back(tick);
  }
  return ticks;
}

// Labels upright, one a column, or every n-th when there are too many to read.
std::size_t LabelEvery(std::size_t count) { return count <= 62 ? 1 : (count + 61) / 62; }

}  // namespace

std::string StackedColumnChartSvg(const std::string& title, const std::vector<ColumnSeries>& series,
                                  const std::vector<std::string>& labels,
                                  const std::string& unit) {
  // The labels decide the number of columns: a shorter series counts as zero for the rest, and
  // values beyond the last label are ignored.
  std::vector<int> totals(labels.size(), 0);
  for (const ColumnSeries& s : series) {
    for (std::size_t i = 0; i < totals.size() && i < s.values.size(); ++i) totals[i] += s.values[i];
  }
  const std::vector<int> ticks =
      Ticks(totals.empty() ? 0 : *std::max_element(totals.begin(), totals.end()));
  const int top = ticks.back();
  const int width = kAxisWidth + static_cast<int>(labels.size()) * kColumnWidth + 8;
  const int bottom = kChartTop + kChartHeight;
  // SVG's y grows downwards, so zero lies at the bottom (130) and the top tick at 30. With a top
  // of 8, a count of 3 gives 130 - 37 = 93.
  const auto y = [&](int count) { return bottom - count * kChartHeight / top; };
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"" << width
      << "\" height=\"" << bottom + kDayLabelHeight << "\"><title>" << HtmlEscaped(title)
      << "</title><text x=\"0\" y=\"12\" class=\"axis unit\">" << HtmlEscaped(unit)
      << "</text>";
  for (const int tick : ticks) {
    svg << "<line class=\"tick\" x1=\"" << kAxisWidth - 4 << "\" x2=\"" << width - 8
        << "\" y1=\"" << y(tick) << "\" y2=\"" << y(tick) << "\"/><text class=\"axis tick\" x=\""
        << kAxisWidth - 6 << "\" y=\"" << y(tick) + 4 << "\" text-anchor=\"end\">" << tick
        << "</text>";
  }
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const int x = kAxisWidth + static_cast<int>(i) * kColumnWidth;
    // The count already stacked in this column; the first series ends up lowest.
    int base = 0;
    for (const ColumnSeries& s : series) {
      const int count = i < s.values.size() ? s.values[i] : 0;
      if (count == 0) continue;
      // The height is the difference of two rounded positions, not a scaled count, so segments
      // meet without gaps. With a top of 8, two counts of 3 get heights 37 and 38, where scaling
      // each alone would lose a pixel.
      svg << "<rect class=\"segment\" x=\"" << x << "\" y=\"" << y(base + count) << "\" width=\""
          << kColumnWidth - 3 << "\" height=\"" << y(base) - y(base + count) << "\" fill=\""
          << s.colour << "\"><title>" << HtmlEscaped(labels[i] + ", " + s.name) << ": " << count
          << "</title></rect>";
      base += count;
    }
    // Painted after the segments and over the whole stack, so a solid fill for this class would
    // hide them.
    svg << "<rect class=\"column\" x=\"" << x << "\" y=\"" << y(totals[i]) << "\" width=\""
        << kColumnWidth - 3 << "\" height=\"" << y(0) - y(totals[i]) << "\"><title>"
        << HtmlEscaped(labels[i]) << ": " << totals[i]
        << "</title></rect><text class=\"value\" x=\"" << x + (kColumnWidth - 3) / 2
        << "\" y=\"" << y(totals[i]) - 2 << "\" text-anchor=\"middle\">" << totals[i] << "</text>";
    // At most 62 labels are drawn: 62 columns label each one, 63 every second, 125 every third.
    if (i % LabelEvery(labels.size()) == 0) {
      // The turn is about the text's own anchor, so the label's end stays just below its column
      // and the text runs down from there.
      const int labelX = x + (kColumnWidth - 3) / 2 + 4, labelY = bottom + 6;
      svg << "<text class=\"axis day\" x=\"" << labelX << "\" y=\"" << labelY
          << "\" text-anchor=\"end\" transform=\"rotate(-90 " << labelX << " " << labelY << ")\">"
          << HtmlEscaped(labels[i]) << "</text>";
    }
  }
  svg << "</svg>";
  return svg.str();
}

std::string PairedBarChartSvg(const std::string& title, const std::vector<PairedBar>& bars,
                              const std::string& wholeName, const std::string& partName) {
  // Starting at 1 avoids dividing by zero when there are no bars or all are zero. Parts count too,
  // so a part larger than its whole still fits the bar length.
  int top = 1;
  for (const PairedBar& bar : bars) top = std::max({top, bar.whole, bar.part});
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\""
      << kLabelWidth + kBarLength + 140 << "\" height=\""
      << kRowHeight * static_cast<int>(bars.size()) + kRowHeight << "\"><title>"
      << HtmlEscaped(title) << "</title>";
  svg << "<rect class=\"whole\" x=\"0\" y=\"4\" width=\"12\" height=\"12\"/><text x=\"16\" "
         "y=\"14\" class=\"axis\">"
      << HtmlEscaped(wholeName) << "</text><rect class=\"part\" x=\"130\" y=\"4\" width=\"12\" "
      << "height=\"12\"/><text x=\"146\" y=\"14\" class=\"axis\">" << HtmlEscaped(partName)
      << "</text>";
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const PairedBar& bar = bars[i];
    // The first row holds the legend, so bar 0 starts at 22; the image height has one extra row
    // for it.
    const int y = kRowHeight * static_cast<int>(i + 1);
    // The percentage is rounded down, so 2 of 3 shows 66%; a whole of zero gets words instead of a
    // division.
    const std::string share =
        bar.whole > 0 ? std::to_string(bar.part * 100 / bar.whole) + "%" : "no prompts";
    // Both bars start at the same place and the part is painted second, over the whole. With a top
    // of 10, 7 of 10 draws 224 pixels over 320.
    svg << "<text x=\"0\" y=\"" << y + 15 << "\">" << HtmlEscaped(bar.label) << "</text>"
        << "<rect class=\"whole\" x=\"" << kLabelWidth << "\" y=\"" << y + 3 << "\" width=\""
        << bar.whole * kBarLength / top << "\" height=\"16\"/>"
        << "<rect class=\"part\" x=\"" << kLabelWidth << "\" y=\"" << y + 3 << "\" width=\""
        << bar.part * kBarLength / top << "\" height=\"16\"/>"
        << "<text x=\"" << kLabelWidth + kBarLength + 8 << "\" y=\"" << y + 15 << "\">"
        << bar.part << " of " << bar.whole << " (" << share << ")</text>";
  }
  svg << "</svg>";
  return svg.str();
}

}  // namespace ardeno::tools
