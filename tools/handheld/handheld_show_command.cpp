// ardeno handheld show DIR DBNAME: the records of a known handheld database
// decoded field by field, with the fields' names, times as dates and texts as
// text. Reads the database file only; the folder is left untouched.
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "handheld/conversion_utility.h"
#include "handheld/solvane_util.h"
#include "platform/desktop_date_time.h"
#include "platform/error.h"
#include "platform/palm_store.h"
#include "platform/text_encoding.h"
#include "tools/handheld/handheld_show_command.h"
#include "tools/handheld/handheld_table_layouts.h"

namespace ardeno::tools {

namespace {

// Splits the record into its zero-terminated texts.
std::vector<std::string> Texts(const platform::Bytes& bytes, std::size_t position) {
  std::vector<std::string> texts;
  // The reader moves the position forward past each text, and the loop depends on that to end.
  while (position < bytes.size()) {
    texts.push_back(ReadZeroTerminatedText(bytes, position));
  }
  return texts;
}

// Protocol tables may pad an even-length text with a second zero byte; the
// padding shows as an empty text after it when there are more texts than fields.
std::vector<std::string> WithoutPadding(std::vector<std::string> texts, std::size_t fields) {
  // With no surplus texts, nothing is removed, so fields that are really empty keep their place.
  if (texts.size() <= fields) return texts;
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    kept.push_back(texts[i]);
    // The length is measured in Windows-1252 because padding was decided on the stored bytes: "é"
    // is one byte there but two in UTF-8. For two fields, "ab", "" and "c" become "ab" and "c". An
    // empty text also counts as even.
    if (platform::Utf8ToCp1252(texts[i]).size() % 2 == 0 && i + 1 < texts.size() &&
        texts[i + 1].empty()) {
      ++i;
    }
  }
  return kept;
}

// Returns exactly one value for each field of the layout, in its order, which ShowRecord relies on
// when it pairs values with names by index.
std::vector<std::string> Decode(const TableLayout& layout, const platform::Bytes& bytes) {
  std::vector<std::string> values;
  std::size_t position = 0;
  std::size_t field = 0;
  // Binary fields are read only while they lead the layout. The first field of another kind ends
  // this loop, and it and all fields after it are taken as texts.
  for (; field < layout.fields.size(); ++field) {
    const FieldKind kind = layout.fields[field].kind;
    if (kind == FieldKind::Short) {
      values.push_back(std::to_string(ReadInt16(bytes, position)));
    } else if (kind == FieldKind::PalmTime) {
      // Palm times from 19 January 1972 on no longer fit a signed 32-bit number and would be
      // negative without this cast.
      const auto seconds = static_cast<std::uint32_t>(ReadInt32(bytes, position));
      values.push_back(ToDatabaseText(CSolvaneUtil::DblPalmTimeToDate(seconds)));
    } else {
      break;
    }
  }
  // Only the fields still unfilled are counted, so the padding test compares texts with text
  // fields and leaves out the key and time.
  const std::vector<std::string> texts =
      WithoutPadding(Texts(bytes, position), layout.fields.size() - field);
  for (std::size_t i = 0; field < layout.fields.size(); ++field, ++i) {
    const bool hidden = layout.fields[field].kind == FieldKind::Hidden;
    // A record with too few texts shows the remaining fields as empty, and surplus texts are
    // dropped.
    const std::string text = i < texts.size() ? texts[i] : "";
    // An empty hidden field stays empty, so the output still tells whether a value is set without
    // revealing it.
    values.push_back(hidden && !text.empty() ? "(hidden)" : text);
  }
  return values;
}

void ShowRecord(const TableLayout& layout, const platform::PalmRecord& record, std::size_t number) {
  const unsigned flags = record.storedAttributes;
  // The heading is printed before the data is decoded, so a record that fails still shows its
  // number and id above the error.
  std::cout << "record " << number << ": unique id " << record.uniqueId << ", category "
            << (flags & 0x0Fu) << ((flags & platform::kRecordDirty) ? ", dirty" : "")
            << ((flags & platform::kRecordDeleted) ? ", deleted" : "") << "\n";
  if (layout.shape == TableLayout::Shape::Settings) {
    const std::vector<std::string> texts = Texts(record.data, 0);
    std::cout << "  " << (texts.empty() ? "" : texts[0]) << " = "
              << (texts.size() > 1 ? texts[1] : "") << "\n";
    return;
  }
  // All fields are decoded before the first is printed, so a failure leaves no half-shown record.
  const std::vector<std::string> values = Decode(layout, record.data);
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::cout << "  " << layout.fields[i].name << ": " << values[i] << "\n";
  }
}

}  // namespace

int HandheldShowCommand(const Arguments& arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {});
  if (parsed.positional.size() != 2 || parsed.hasSeparator) {
    throw UsageError("expected DIR DBNAME");
  }
  const std::string& folder = parsed.positional[0];
  const std::string& name = parsed.positional[1];
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    throw Error(kErrHandheld, "Handheld folder not found: " + folder);
  }
  // The layout is looked up before the store is opened, so an unknown name is answered with a
  // pointer to the dump command without reading the database.
  const TableLayout* layout = FindTableLayout(name);
  if (!layout) {
    throw Error(kErrRunTime, "no field layout is known for " + name +
                                 "; ardeno handheld dump shows its raw records");
  }
  const platform::PalmStore store(folder);
  const auto loaded = store.Load(name);
  const auto& records = loaded->database().records;
  std::cout << name << ": " << records.size() << (records.size() == 1 ? " record\n" : " records\n");
  for (std::size_t i = 0; i < records.size(); ++i) {
    // A failure is confined to its record: the loop goes on with the next, and the command still
    // returns 0.
    try {
      ShowRecord(*layout, records[i], i + 1);
    } catch (const Error& failure) {
      std::cout << "  (cannot be decoded: " << failure.description() << ")\n";
    }
  }
  return 0;
}

}  // namespace ardeno::tools
