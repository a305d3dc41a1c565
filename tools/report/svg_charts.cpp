// Plain SVG charts.
#include "tools/report/svg_charts.h"

#include <algorithm>
#include <sstream>

#include "tools/report/html_text.h"

namespace ardeno::tools {

namespace {

// Draws two kinds of bar chart as SVG text, using integer geometry based on these pixel sizes.
// Each chart first finds its largest value, with a floor of 1, and scales the bars to it, so that
// value fills the full height or length. Titles, labels and legend names go through HtmlEscaped
// before they enter the markup, and a new text should do the same.
constexpr int kColumnWidth = 14, kChartHeight = 80, kLabelHeight = 16;
constexpr int kBarLength = 320, kRowHeight = 22, kLabelWidth = 110;

}  // namespace

std::string ColumnChartSvg(const std::string& title, const std::vector<int>& values,
                           const std::vector<std::string>& labels) {
  // max_element of an empty list must not be dereferenced, hence the test; the floor of 1 keeps
  // the division below valid when every count is 0.
  const int top = std::max(1, values.empty() ? 1 : *std::max_element(values.begin(), values.end()));
  const int width = static_cast<int>(values.size()) * kColumnWidth;
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"" << width + 40
      << "\" height=\"" << kChartHeight + kLabelHeight * 2 << "\"><title>" << HtmlEscaped(title)
      << "</title>";
  svg << "<text x=\"0\" y=\"12\" class=\"axis\">" << top << "</text>";
  for (std::size_t i = 0; i < values.size(); ++i) {
    // SVG measures y downwards, so a column starts at its height above the base line. For values 2
    // and 5, the 2 gets 2 * 80 / 5 = 32 and starts at y = 16 + 80 - 32 = 64. The largest starts at
    // 16, and its number at 14 still fits in the band above.
    const int height = values[i] * kChartHeight / top;
    svg << "<rect class=\"column\" x=\"" << 24 + static_cast<int>(i) * kColumnWidth << "\" y=\""
        << kLabelHeight + kChartHeight - height << "\" width=\"" << kColumnWidth - 3
        << "\" height=\"" << height << "\"><title>"
        << HtmlEscaped(i < labels.size() ? labels[i] : "") << ": " << values[i]
        << "</title></rect><text class=\"value\" x=\""
        << 24 + static_cast<int>(i) * kColumnWidth + (kColumnWidth - 3) / 2 << "\" y=\""
        << kLabelHeight + kChartHeight - height - 2 << "\" text-anchor=\"middle\">" << values[i]
        << "</text>";
  }
  // The labels mark the two ends of the axis and come from the label list, whatever the number of
  // values; a single label is written at both ends.
  if (!labels.empty()) {
    const int y = kLabelHeight * 2 + kChartHeight - 2;
    svg << "<text x=\"24\" y=\"" << y << "\" class=\"axis\">" << HtmlEscaped(labels.front())
        << "</text><text x=\"" << width + 24 << "\" y=\"" << y
        << "\" text-anchor=\"end\" class=\"axis\">" << HtmlEscaped(labels.back()) << "</text>";
  }
  svg << "</svg>";
  return svg.str();
}

std::string PairedBarChartSvg(const std::string& title, const std::vector<PairedBar>& bars,
                              const std::string& wholeName, const std::string& partName) {
  int top = 1;
  // Wholes and parts share one scale across the rows, so lengths can be compared, and a part
  // larger than its whole still fits.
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
    // Row 0 is taken by the legend, so the first bar starts at 22; the height above allows for
    // this extra row.
    const int y = kRowHeight * static_cast<int>(i + 1);
    // The percentage is rounded down: 2 of 3 gives 66%. A whole of 0 has no share and would divide
    // by zero.
    const std::string share =
        bar.whole > 0 ? std::to_string(bar.part * 100 / bar.whole) + "%" : "no prompts";
    // The part is drawn after the whole at the same place and so lies on top of it. With a largest
    // value of 8, a row of 8 and 6 gets bars of 320 and 240.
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
