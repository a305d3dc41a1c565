// The table handed to ReadStat variable by variable and row by row.
#include "tools/statistics/statistics_file.h"

#include <readstat.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/error.h"
#include "tools/statistics/sav_segment_names.h"
#include "tools/statistics/statistics_values.h"

namespace ardeno::tools {

namespace {

constexpr std::size_t kLongestSpssString = 32767;
constexpr std::size_t kLongestStataString = 2045;  // longer ones are strL
// Seconds from the SPSS epoch (1582-10-14) and from Stata's (1960-01-01) to 1970-01-01.
constexpr long long kSpssEpochSeconds = 12219379200LL;
// 3,653 days of 86,400 seconds.
constexpr long long kStataEpochSeconds = 315619200LL;
// The longest labels the formats keep: SPSS counts bytes, Stata counts the
// characters of its variable and file labels and the bytes of its value labels.
constexpr std::size_t kSpssVariableLabel = 255, kStataVariableLabel = 80;
constexpr std::size_t kSpssValueLabel = 120, kStataValueLabel = 32000;
constexpr std::size_t kSpssFileLabel = 64, kStataFileLabel = 80;
// The widest display format Stata gives a string.
constexpr std::size_t kWidestStataStringFormat = 2045;

bool Continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The text cut to at most `bytes` bytes without splitting a UTF-8 character.
std::string Cut(const std::string& text, std::size_t bytes) {
  // Past this return the text is longer than the limit, so reading the byte at the limit below
  // stays inside it.
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && Continues(text[end])) --end;
  return text.substr(0, end);
}

// Counts the bytes that start a character: a two-byte letter adds one, as its second byte is a
// continuation.
std::size_t Characters(const std::string& text) {
  std::size_t count = 0;
  for (const char byte : text) count += !Continues(byte);
  return count;
}

// The text cut to at most `characters` UTF-8 characters.
std::string CutCharacters(const std::string& text, std::size_t characters) {
  std::size_t seen = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // The cut falls at the first byte of the character after the limit. For a limit of 2, a text
    // of a one-byte, a two-byte and a one-byte character is cut at byte 3, after the second
    // character.
    if (!Continues(text[at]) && seen++ == characters) return text.substr(0, at);
  }
  return text;
}

// Null when the value is none of the reserved codes; the comparison is exact.
const ReservedCode* ReservedCodeOf(double value) {
  for (const ReservedCode& code : kReservedCodes) {
    if (code.value == value) return &code;
  }
  return nullptr;
}

std::string FormatName(StatisticsFormat format) {
  return format == StatisticsFormat::Sav ? "SPSS" : "Stata";
}

// Writes one table with one ReadStat writer. ReadStat hands its output to WriteBytes, which
// gathers it in bytes_; until streaming_ is set nothing reaches the stream, so the dictionary can
// still be changed in memory. After that the buffer is emptied whenever it has grown large enough,
// and once more at the end.
class Writer {
 public:
  Writer(StatisticsFormat format, std::ostream& out)
      : format_(format), out_(out), writer_(readstat_writer_init(), &readstat_writer_free) {
    Check(readstat_set_data_writer(writer_.get(), &Writer::WriteBytes), "start");
  }

  void Write(const StreamedStatistics& table) {
    const bool sav = format_ == StatisticsFormat::Sav;
    if (!sav) Check(readstat_writer_set_file_format_version(writer_.get(), 118), "choose version");
    Check(readstat_writer_set_file_label(writer_.get(),
                                         sav ? Cut(table.fileLabel, kSpssFileLabel).c_str()
                                             : CutCharacters(table.fileLabel, kStataFileLabel)
                                                   .c_str()),
          "label the file");
    // The variables must be added before the string references, which look up their types, and
    // both before writing begins, when ReadStat lays out the file.
    for (std::size_t i = 0; i < table.variables.size(); ++i) AddVariable(table, i);
    AddStringReferences(table);
    const long rows = static_cast<long>(table.rowCount);
    Check(sav ? readstat_begin_writing_sav(writer_.get(), this, rows)
              : readstat_begin_writing_dta(writer_.get(), this, rows),
          "begin");
    // ReadStat was told the number of rows above, so rows beyond it are passed over instead of
    // written.
    std::size_t written = 0;
    table.rows([&](const StatisticsRow& row) {
      if (written++ >= table.rowCount) return;
      Check(readstat_begin_row(writer_.get()), "begin a row");
      // True for the first row alone: the dictionary goes out before any value of that row is
      // inserted.
      if (!streaming_) StreamAfterDictionary();
      for (std::size_t i = 0; i < table.variables.size(); ++i) {
        // A row shorter than the variables makes at() throw instead of reading past its end.
        InsertValue(table.variables[i], i, row.at(i));
      }
      Check(readstat_end_row(writer_.get()), "end a row");
    });
    Check(readstat_end_writing(writer_.get()), "end");
    // With no rows the callback above never ran, so the dictionary is still held here and an SPSS
    // file still needs its segments renamed.
    if (!streaming_) StreamAfterDictionary();
    Flush();
    // A failed write leaves its mark on the stream, so one look after the last flush covers the
    // earlier ones too.
    if (!out_) throw Error(kErrRunTime, "cannot write the " + FormatName(format_) + " file");
  }

 private:
  // The context is the Writer passed as this when writing begins. Returning the full length tells
  // ReadStat that all bytes were taken; a failure of the stream itself shows at the end of Write.
  static ssize_t WriteBytes(const void* data, std::size_t length, void* context) {
    Writer& writer = *static_cast<Writer*>(context);
    // The dictionary is held until its segments of an SPSS file are renamed.
    writer.bytes_.append(static_cast<const char*>(data), length);
    if (writer.streaming_ && writer.bytes_.size() >= kWrittenAtOnce) writer.Flush();
    return static_cast<ssize_t>(length);
  }

  // The dictionary is all written with the first row (or at the end, for no
  // rows); only its segment names are changed, so the rows after it go out as
  // they are made.
  void StreamAfterDictionary() {
    // The renaming puts eight-byte names over eight-byte names, so the dictionary keeps its length
    // and the offsets after it stay right. It must come before the flush, while the bytes are
    // still here.
    if (Sav()) NameLongStringSegmentsApart(bytes_);
    Flush();
    streaming_ = true;
  }

  void Flush() {
    out_.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    bytes_.clear();
  }

  // Turns a ReadStat error code into an Error that names the format and the step, so a failed call
  // ends the writing.
  void Check(readstat_error_t error, const std::string& step) const {
    if (error != READSTAT_OK) {
      throw Error(kErrRunTime, "cannot write the " + FormatName(format_) + " file (" + step +
                                   "): " + readstat_error_message(error));
    }
  }

  bool Sav() const { return format_ == StatisticsFormat::Sav; }

  // The default stands for a time of day: AddVariable asks only for kinds that are neither text
  // nor number.
  const char* DateFormat(VariableKind kind) const {
    switch (kind) {
      case VariableKind::DateTime:
        return Sav() ? "DATETIME20" : "%tc";
      case VariableKind::Date:
        return Sav() ? "DATE11" : "%td";
      default:
        return Sav() ? "TIME8" : "%tcHH:MM:SS";
    }
  }

  // Declares one column from the facts gathered beforehand, because its width and display format
  // must be fixed before the first row. The type chosen here later steers AddStringReferences and
  // InsertValue.
  void AddVariable(const StreamedStatistics& table, std::size_t column) {
    const StatisticsVariable& variable = table.variables[column];
    const TextFacts& facts = table.facts.at(column);
    readstat_variable_t* added = nullptr;
    if (variable.kind == VariableKind::Text) {
      const std::size_t width = facts.longestBytes;
      // A text too long is refused here, not shortened; CutTextsForSpss can shorten a table's
      // texts beforehand.
      if (Sav() && width > kLongestSpssString) {
        throw Error(kErrRunTime, "cannot write the SPSS file: a value of " + variable.name +
                                     " is longer than SPSS's " +
                                     std::to_string(kLongestSpssString) + " bytes");
      }
      // A Stata text of 2,045 bytes is still an ordinary string; from 2,046 on the column becomes
      // strL, whose width is given as 0 because its texts are kept elsewhere.
      const bool strL = !Sav() && width > kLongestStataString;
      added = readstat_add_variable(writer_.get(), variable.name.c_str(),
                                    strL ? READSTAT_TYPE_STRING_REF : READSTAT_TYPE_STRING,
                                    strL ? 0 : width);
      if (!Sav() && added != nullptr) {
        // The display width counts characters while the storage width above counts bytes. A
        // longest text of 12 characters gives %-12s, where the minus aligns it left.
        const std::size_t shown =
            std::min(kWidestStataStringFormat, facts.longestCharacters);
        readstat_variable_set_format(added, ("%-" + std::to_string(shown) + "s").c_str());
      }
    } else {
      added = readstat_add_variable(writer_.get(), variable.name.c_str(), READSTAT_TYPE_DOUBLE, 0);
      if (variable.kind == VariableKind::Number && added != nullptr) {
        // One place more than the longest text, at least 8 for SPSS or 9 for Stata and at most 40.
        // A column whose longest text is 12345.678901 has 12 bytes and 6 decimals, which gives
        // F13.6 or %13.0g.
        const std::size_t longest = std::min<std::size_t>(40, facts.longestBytes + 1);
        const std::size_t width = std::max<std::size_t>(Sav() ? 8 : 9, longest);
        const std::string format =
            Sav() ? "F" + std::to_string(width) + "." + std::to_string(std::min(facts.decimals, 16))
                  : "%" + std::to_string(width) + ".0g";
        readstat_variable_set_format(added, format.c_str());
      } else if (added != nullptr) {
        readstat_variable_set_format(added, DateFormat(variable.kind));
      }
    }
    // ReadStat returns null instead of an error code here, so a code is supplied to get the usual
    // message.
    if (added == nullptr) Check(READSTAT_ERROR_MALLOC, "add " + variable.name);
    readstat_variable_set_label(added, Sav() ? Cut(variable.label, kSpssVariableLabel).c_str()
                                             : CutCharacters(variable.label, kStataVariableLabel)
                                                   .c_str());
    readstat_variable_set_measure(added, MeasureOf(variable));
    if (variable.kind != VariableKind::Text) AddLabels(variable, added, column);
  }

  static readstat_measure_t MeasureOf(const StatisticsVariable& variable) {
    // A measure set on the variable wins; otherwise texts and labelled numbers are nominal and the
    // rest scale.
    const Measure measure = variable.measure.value_or(
        variable.kind == VariableKind::Text || !variable.valueLabels.empty() ? Measure::Nominal
                                                                             : Measure::Scale);
    switch (measure) {
      case Measure::Nominal: return READSTAT_MEASURE_NOMINAL;
      case Measure::Ordinal: return READSTAT_MEASURE_ORDINAL;
      case Measure::Scale: break;
    }
    return READSTAT_MEASURE_SCALE;
  }

  // Whether the variable's values can be the reserved code and so it gets its label.
  static bool Takes(const StatisticsVariable& variable, double code) {
    // No list means every code is possible, whereas an empty list means none is.
    if (!variable.possibleReservedCodes) return true;
    const std::vector<double>& codes = *variable.possibleReservedCodes;
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  }

  void AddLabels(const StatisticsVariable& variable, readstat_variable_t* added,
                 std::size_t column) {
    // In an SPSS file a reserved code stays an ordinary number in its cell, so it must be declared
    // missing here. Stata needs no such step, as InsertValue writes a tagged missing value
    // instead.
    if (variable.reservedCodes && Sav()) {
      for (const ReservedCode& code : kReservedCodes) {
        Check(readstat_variable_add_missing_double_value(added, code.value),
              "declare the missing values of " + variable.name);
      }
    }
    // Labels would turn a moment into a plain number in R; the missing values alone do not.
    if (variable.kind != VariableKind::Number && Sav()) return;
    // A variable without labels of its own still needs a set if it can take a reserved code.
    const bool anyReserved =
        variable.reservedCodes &&
        std::any_of(std::begin(kReservedCodes), std::end(kReservedCodes),
                    [&](const ReservedCode& code) { return Takes(variable, code.value); });
    if (variable.valueLabels.empty() && !anyReserved) return;
    // The column number keeps the set names apart: the first column's set is labels1.
    const std::string name = "labels" + std::to_string(column + 1);
    readstat_label_set_t* labels = readstat_add_label_set(
        writer_.get(), Sav() ? READSTAT_TYPE_DOUBLE : READSTAT_TYPE_INT32, name.c_str());
    const std::size_t longest = Sav() ? kSpssValueLabel : kStataValueLabel;
    for (const ValueLabel& label : variable.valueLabels) {
      // Left for the loop below, so that a reserved code is not labelled twice.
      if (variable.reservedCodes && ReservedCodeOf(label.value)) continue;
      // SPSS takes a label for any number. For Stata a label on 1.5 is left out, and the bound of
      // 2.1e9 keeps the cast within a 32-bit integer.
      if (Sav()) {
        readstat_label_double_value(labels, label.value, Cut(label.label, longest).c_str());
      } else if (label.value == std::trunc(label.value) && std::abs(label.value) < 2.1e9) {
        // Stata labels whole numbers only.
        readstat_label_int32_value(labels, static_cast<std::int32_t>(label.value),
                                   Cut(label.label, longest).c_str());
      }
    }
    if (variable.reservedCodes) {
      for (const ReservedCode& code : kReservedCodes) {
        if (!Takes(variable, code.value)) continue;
        // The item's own words for a reserved code win over the general label.
        std::string text = code.label;
        // If several of the variable's labels carry the code, the last one wins.
        for (const ValueLabel& label : variable.valueLabels) {
          if (label.value == code.value) text = Cut(label.label, longest);
        }
        if (Sav()) {
          readstat_label_double_value(labels, code.value, text.c_str());
        } else {
          // The label hangs on the tag, not on the number, to match the tagged missing value that
          // InsertValue writes for this code.
          readstat_label_tagged_value(labels, code.stataTag, text.c_str());
        }
      }
    }
    readstat_variable_set_label_set(added, labels);
  }

  // Stata keeps strL values apart from the rows; they are all handed over first.
  void AddStringReferences(const StreamedStatistics& table) {
    std::vector<std::size_t> columns;
    for (std::size_t column = 0; column < table.variables.size(); ++column) {
      // Reads back the type AddVariable chose, so the rule for strL stands in one place.
      if (readstat_get_variable(writer_.get(), static_cast<int>(column))->type ==
          READSTAT_TYPE_STRING_REF) {
        columns.push_back(column);
      }
    }
    // Without such a column the rows are not asked for here, so they are read just once, in Write.
    if (columns.empty()) return;
    std::size_t read = 0;
    table.rows([&](const StatisticsRow& row) {
      // The same limit as in Write, so each row written finds its reference and none is made for a
      // row left out.
      if (read++ >= table.rowCount) return;
      for (const std::size_t column : columns) {
        // Stata strings know no missing value but the empty text.
        references_[column].push_back(
            readstat_add_string_ref(writer_.get(), row.at(column).value_or("").c_str()));
      }
    });
  }

  // The order of the cases matters: a strL column has a reference even for a Null, so it comes
  // first, and the Null is dealt with before the text is read.
  void InsertValue(const StatisticsVariable& variable, std::size_t column,
                   const std::optional<std::string>& text) {
    readstat_variable_t* target = readstat_get_variable(writer_.get(), static_cast<int>(column));
    const std::string where = "value of " + variable.name;
    if (target->type == READSTAT_TYPE_STRING_REF) {
      // The counter starts at 0 and moves on by one per row, so the nth row takes the nth
      // reference. This holds only if the rows come in the same order both times they are asked
      // for.
      Check(readstat_insert_string_ref(writer_.get(), target,
                                       references_.at(column).at(referencesUsed_[column]++)),
            where);
      return;
    }
    if (!text) {
      Check(readstat_insert_missing_value(writer_.get(), target), where);
      return;
    }
    if (variable.kind == VariableKind::Text) {
      Check(readstat_insert_string_value(writer_.get(), target, text->c_str()), where);
      return;
    }
    // Looked up only where the variable uses reserved codes; elsewhere the same text is an
    // ordinary value.
    const ReservedCode* code = variable.reservedCodes ? FindReservedCode(*text) : nullptr;
    if (code && !Sav()) {
      Check(readstat_insert_tagged_missing_value(writer_.get(), target, code->stataTag), where);
      return;
    }
    // A reserved code gets here for SPSS alone and is written as its number, even in a date or
    // time column, where its text need not read as a moment.
    const std::optional<double> value = code ? code->value : Value(*text, variable.kind);
    if (!value) {
      throw Error(kErrRunTime, "cannot write the " + FormatName(format_) + " file: \"" + *text +
                                   "\" is not a value of " + variable.name);
    }
    Check(readstat_insert_double_value(writer_.get(), target, *value), where);
  }

  // The number, or the moment counted in the format's own units from its epoch.
  std::optional<double> Value(const std::string& text, VariableKind kind) const {
    // For the moment 1970-01-01 00:00:00, SPSS gets 12219379200 seconds; Stata gets 3653 days for
    // a date and 315619200000 milliseconds for a date with time. A time of day has no epoch added:
    // 08:30 is 30600 seconds in SPSS and 30600000 milliseconds in Stata.
    if (kind == VariableKind::Number) return NumberOf(text);
    const std::optional<long long> seconds = SecondsOf(text, kind);
    if (!seconds) return std::nullopt;
    if (Sav()) return static_cast<double>(kind == VariableKind::Time ? *seconds
                                                                      : *seconds + kSpssEpochSeconds);
    if (kind == VariableKind::Date) return static_cast<double>((*seconds + kStataEpochSeconds) / 86400);
    return static_cast<double>((kind == VariableKind::Time ? *seconds : *seconds + kStataEpochSeconds)) *
           1000.0;
  }

  // 65,536 bytes, which spares the stream a write for every small piece.
  static constexpr std::size_t kWrittenAtOnce = 1 << 16;

  StatisticsFormat format_;
  // The caller's stream, which must outlive the Writer.
  std::ostream& out_;
  std::string bytes_;
  // False while bytes_ holds the dictionary; set once by StreamAfterDictionary and not reset, so a
  // Writer serves one table.
  bool streaming_ = false;
  // Frees the ReadStat writer also when an Error leaves Write halfway.
  std::unique_ptr<readstat_writer_t, decltype(&readstat_writer_free)> writer_;
  // The strL values of each such column, in row order, and how many are written.
  std::map<std::size_t, std::vector<readstat_string_ref_t*>> references_;
  std::map<std::size_t, std::size_t> referencesUsed_;
};

}  // namespace

// Widens the facts by one text. Both lengths start at 1, so a column with no texts still gets a
// width.
void TextFacts::Add(const std::string& text) {
  longestBytes = std::max(longestBytes, text.size());
  longestCharacters = std::max(longestCharacters, Characters(text));
  const auto point = text.find('.');
  // A text with an exponent counts for the lengths but not for the decimals, since the digits
  // after its point do not tell its decimal places. 3.25 gives 2.
  if (point == std::string::npos || text.find_first_of("eE") != std::string::npos) return;
  decimals = std::max(decimals, static_cast<int>(text.size() - point - 1));
}

// Wraps a table held in memory as a streamed one, so both kinds go through the same Writer. The
// rows callback refers to the table instead of copying it, which holds because the writing ends
// before this returns.
void WriteStatisticsFile(const StatisticsTable& table, StatisticsFormat format, std::ostream& out) {
  StreamedStatistics streamed{table.fileLabel, table.variables,
                              std::vector<TextFacts>(table.variables.size()), table.rows.size(),
                              [&](const std::function<void(const StatisticsRow&)>& take) {
                                for (const StatisticsRow& row : table.rows) take(row);
                              }};
  // The facts must be complete before the writing starts, so the rows are gone through once here.
  // A Null adds nothing.
  for (const StatisticsRow& row : table.rows) {
    for (std::size_t column = 0; column < row.size() && column < streamed.facts.size();
         ++column) {
      if (row[column]) streamed.facts[column].Add(*row[column]);
    }
  }
  WriteStatisticsFile(streamed, format, out);
}

void WriteStatisticsFile(const StreamedStatistics& table, StatisticsFormat format,
                         std::ostream& out) {
  Writer(format, out).Write(table);
}

}  // namespace ardeno::tools
