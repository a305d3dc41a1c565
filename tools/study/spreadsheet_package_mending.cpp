// Mends, in memory, the parts of a spreadsheet package liborcus 0.17 cannot
// read: libzip opens and rewrites the package, pugixml the parts.
#include "tools/study/spreadsheet_package_mending.h"

#include <zip.h>

#include <iterator>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace ardeno::tools {

namespace {

// One entry of the package, held whole and uncompressed; the mending functions change the bytes in
// place before WriteParts packs them again.
struct Part {
  std::string name;
  std::string bytes;
};

// zip_discard closes the archive without writing anything back, which is all an archive opened
// only for reading needs.
struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

Error PackageError(const std::string& what) {
  return Error(kErrRunTime, "not a readable spreadsheet package: " + what);
}

std::vector<Part> ReadParts(const std::string& bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the buffer with the caller: libzip reads straight from bytes, so they must stay
  // alive as long as the archive.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) throw PackageError(zip_error_strerror(&error));
  std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
  if (!archive) {
    // A failed open leaves the source with the caller; after a successful one the archive owns it
    // and frees it.
    zip_source_free(source);
    throw PackageError(zip_error_strerror(&error));
  }
  std::vector<Part> parts;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t index = 0; index < count; ++index) {
    zip_stat_t stat;
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
      throw PackageError(zip_strerror(archive.get()));
    }
    zip_file_t* file = zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr) throw PackageError(zip_strerror(archive.get()));
    // The size is the uncompressed one, so a single read can fill the string.
    Part part{stat.name, std::string(static_cast<std::size_t>(stat.size), '\0')};
    const zip_int64_t read = zip_fread(file, part.bytes.data(), part.bytes.size());
    zip_fclose(file);
    // Catches both a failed read, which returns -1, and one that ends before the stated size.
    if (read != static_cast<zip_int64_t>(part.bytes.size())) {
      throw PackageError("a part could not be read: " + part.name);
    }
    parts.push_back(std::move(part));
  }
  return parts;
}

std::string WriteParts(const std::vector<Part>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (target == nullptr) throw PackageError(zip_error_strerror(&error));
  // The archive takes over one reference to the target and drops it when closed. This second one
  // keeps the written bytes readable afterwards.
  zip_source_keep(target);
  std::unique_ptr<zip_source_t, decltype(&zip_source_free)> keptTarget(target, zip_source_free);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  if (archive == nullptr) throw PackageError(zip_error_strerror(&error));
  for (const Part& part : parts) {
    // Nothing is copied here: libzip takes the bytes from the parts when zip_close writes the
    // archive, so parts must stay unchanged until then.
    zip_source_t* data = zip_source_buffer(archive, part.bytes.data(), part.bytes.size(), 0);
    const zip_int64_t index =
        data ? zip_file_add(archive, part.name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // zip_file_add takes ownership of the data only when it succeeds. Freeing a null source does
      // nothing, so both failures can end here.
      zip_source_free(data);
      zip_discard(archive);
      throw PackageError("a part could not be written: " + part.name);
    }
    // A package's mimetype part is read before the rest, uncompressed.
    if (part.name == "mimetype") zip_set_file_compression(archive, index, ZIP_CM_STORE, 0);
  }
  // The packing happens in this call. When it fails the archive is still open and has to be
  // discarded.
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    throw PackageError("the mended copy could not be made");
  }
  std::string mended;
  if (zip_source_open(target) != 0) throw PackageError("the mended copy could not be read");
  char buffer[65536];
  zip_int64_t read = 0;
  while ((read = zip_source_read(target, buffer, sizeof buffer)) > 0) {
    mended.append(buffer, static_cast<std::size_t>(read));
  }
  zip_source_close(target);
  return mended;
}

Part* PartNamed(std::vector<Part>& parts, std::string_view name) {
  for (Part& part : parts) {
    if (part.name == name) return &part;
  }
  return nullptr;
}

// The tree has its own copy of the text, so Store may replace the bytes of the same part while the
// document is in use.
pugi::xml_document Parsed(const Part& part) {
  pugi::xml_document document;
  if (!document.load_buffer(part.bytes.data(), part.bytes.size(), pugi::parse_default)) {
    throw PackageError("a part is not XML: " + part.name);
  }
  return document;
}

void Store(Part& part, const pugi::xml_document& document) {
  std::ostringstream text;
  // Raw format adds no indentation or line breaks between the elements.
  document.save(text, "", pugi::format_raw);
  part.bytes = text.str();
}

std::string_view Folder(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : name.substr(0, slash + 1);
}

// "xl/_rels/workbook.xml.rels" relates the parts of "xl/".
std::string_view SourceFolder(std::string_view relsName) {
  // For the package's own "_rels/.rels" the result is empty, which stands for the root of the
  // package.
  std::string_view folder = Folder(relsName);
  folder.remove_suffix(std::string_view("_rels/").size());
  return folder;
}

// "/xl/worksheets/sheet1.xml" seen from "xl/" is "worksheets/sheet1.xml".
std::string RelativeName(std::string_view absolute, std::string_view from) {
  absolute.remove_prefix(1);
  std::string upward;
  // Climbs one folder at a time until the rest of from is a prefix of the name.
  // "/xl/drawings/drawing1.xml" from "xl/worksheets/" fails once, climbs to "xl/" and gives
  // "../drawings/drawing1.xml". An empty from ends the climb at the root.
  while (!from.empty() && absolute.substr(0, from.size()) != from) {
    from = Folder(from.substr(0, from.size() - 1));
    upward += "../";
  }
  return upward + std::string(absolute.substr(from.size()));
}

bool MendAbsoluteTargets(Part& rels) {
  // A search of the raw text spares parts without an absolute target the parsing and rewriting.
  if (rels.bytes.find("Target=\"/") == std::string::npos) return false;
  pugi::xml_document document = Parsed(rels);
  for (pugi::xml_node relation : document.document_element().children("Relationship")) {
    pugi::xml_attribute target = relation.attribute("Target");
    const std::string_view mode = relation.attribute("TargetMode").value();
    // An external target points outside the package and stays as it is. A missing Target reads as
    // an empty string, whose first character is not a slash.
    if (mode != "External" && target.value()[0] == '/') {
      target.set_value(RelativeName(target.value(), SourceFolder(rels.name)).c_str());
    }
  }
  Store(rels, document);
  return true;
}

std::string InlineText(pugi::xml_node inlineString) {
  std::string text;
  // The text stands either directly in a "t" or split over formatted runs "r", each with its own
  // "t". The runs are joined and their formatting is dropped: "Day" and "1" give "Day1".
  for (pugi::xml_node node : inlineString.children()) {
    if (std::string_view(node.name()) == "t") text += node.text().get();
    if (std::string_view(node.name()) == "r") text += node.child("t").text().get();
  }
  return text;
}

// Each inline string cell of the sheet becomes a cell of a new shared string.
bool MendInlineStrings(Part& sheet, std::size_t firstIndex, std::vector<std::string>& added) {
  if (sheet.bytes.find("inlineStr") == std::string::npos) return false;
  pugi::xml_document document = Parsed(sheet);
  for (pugi::xml_node row : document.document_element().child("sheetData").children("row")) {
    for (pugi::xml_node cell : row.children("c")) {
      if (std::string_view(cell.attribute("t").value()) != "inlineStr") continue;
      added.push_back(InlineText(cell.child("is")));
      cell.remove_child("is");
      cell.attribute("t").set_value("s");
      // A cell of type "s" holds a zero-based index into the shared strings. With 5 strings in the
      // package and 2 already added, the next one makes added 3 long and gets 5 + 3 - 1 = 7.
      cell.append_child("v").text().set(std::to_string(firstIndex + added.size() - 1).c_str());
    }
  }
  Store(sheet, document);
  return true;
}

constexpr const char* kSharedStringsType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";

struct SharedStrings {
  Part* part = nullptr;
  std::size_t count = 0;
};

SharedStrings FindSharedStrings(std::vector<Part>& parts, Part* workbookRels) {
  if (workbookRels == nullptr) return {};
  const pugi::xml_document rels = Parsed(*workbookRels);
  for (pugi::xml_node relation : rels.document_element().children("Relationship")) {
    if (std::string_view(relation.attribute("Type").value()) != kSharedStringsType) continue;
    // The target is simply joined to the folder of the workbook, which is why MendXlsx makes
    // absolute targets relative before it calls this.
    std::string name = std::string(SourceFolder(workbookRels->name)) +
                       relation.attribute("Target").value();
    Part* part = PartNamed(parts, name);
    if (part == nullptr) return {};
    const pugi::xml_document strings = Parsed(*part);
    const auto items = strings.document_element().children("si");
    // Counts the items themselves, not the count attributes of the part, because new indexes must
    // continue exactly after the last item.
    return {part, static_cast<std::size_t>(std::distance(items.begin(), items.end()))};
  }
  return {};
}

// The strings added to the package's shared strings; the new part when it had none.
std::optional<Part> AppendSharedStrings(std::vector<Part>& parts, Part& workbookRels,
                                        SharedStrings shared,
                                        const std::vector<std::string>& added) {
  pugi::xml_document strings;
  if (shared.part != nullptr) {
    strings = Parsed(*shared.part);
  } else {
    strings.append_child("sst").append_attribute("xmlns") =
        "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  }
  // The order must stay that of added, since the cells already hold indexes counted in it.
  for (const std::string& text : added) {
    pugi::xml_node value = strings.document_element().append_child("si").append_child("t");
    // Keeps blanks at the start and end of a text from being taken as mere layout.
    value.append_attribute("xml:space") = "preserve";
    value.text().set(text.c_str());
  }
  // Both totals would be out of date after the additions; the format allows them to be left out.
  strings.document_element().remove_attribute("count");
  strings.document_element().remove_attribute("uniqueCount");
  if (shared.part != nullptr) {
    Store(*shared.part, strings);
    return std::nullopt;
  }
  Part part{std::string(SourceFolder(workbookRels.name)) + "sharedStrings.xml", ""};
  Store(part, strings);
  // A new part is found only through a relationship of the workbook, and its kind is declared in
  // the content types, so both are extended along with it.
  pugi::xml_document rels = Parsed(workbookRels);
  pugi::xml_node relation = rels.document_element().append_child("Relationship");
  relation.append_attribute("Id") = "rIdArdenoSharedStrings";
  relation.append_attribute("Type") = kSharedStringsType;
  relation.append_attribute("Target") = "sharedStrings.xml";
  Store(workbookRels, rels);
  if (Part* types = PartNamed(parts, "[Content_Types].xml")) {
    pugi::xml_document document = Parsed(*types);
    pugi::xml_node override = document.document_element().append_child("Override");
    override.append_attribute("PartName") = ("/" + part.name).c_str();
    override.append_attribute("ContentType") =
        "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
    Store(*types, document);
  }
  // Returned instead of added here: growing the vector could move its parts and leave workbookRels
  // and the other part pointers dangling. The caller adds it once they are no longer used.
  return part;
}

bool MendXlsx(std::vector<Part>& parts) {
  bool mended = false;
  for (Part& part : parts) {
    // The call stands before the "||" so that it runs for each relationship part, even after an
    // earlier one was mended.
    if (part.name.ends_with(".rels")) mended = MendAbsoluteTargets(part) || mended;
  }
  Part* workbookRels = PartNamed(parts, "xl/_rels/workbook.xml.rels");
  // Looked up before the sheets are changed, because the number of existing strings is the first
  // index a new one can get.
  const SharedStrings shared = FindSharedStrings(parts, workbookRels);
  std::vector<std::string> added;
  // All sheets share one list, so the indexes run on from one sheet to the next.
  for (Part& part : parts) {
    if (part.name.starts_with("xl/worksheets/") && part.name.ends_with(".xml")) {
      mended = MendInlineStrings(part, shared.count, added) || mended;
    }
  }
  if (!added.empty() && workbookRels != nullptr) {
    if (std::optional<Part> made = AppendSharedStrings(parts, *workbookRels, shared, added)) {
      parts.push_back(std::move(*made));
    }
  }
  return mended;
}

// A time cell keeps the text it shows.
bool MendOdsTimes(std::vector<Part>& parts) {
  Part* content = PartNamed(parts, "content.xml");
  if (content == nullptr || content->bytes.find("\"time\"") == std::string::npos) return false;
  pugi::xml_document document = Parsed(*content);
  // pugixml does not resolve namespaces; the names match by the prefixes as the document writes
  // them.
  const char* timeCells = "//table:table-cell[@office:value-type='time']";
  for (pugi::xpath_node found : document.select_nodes(timeCells)) {
    pugi::xml_node cell = found.node();
    cell.attribute("office:value-type").set_value("string");
    // Only the type and the time value change. The cell's text paragraphs stay, and they are what
    // a string cell is read from.
    cell.remove_attribute("office:time-value");
    if (pugi::xml_attribute type = cell.attribute("calcext:value-type")) type.set_value("string");
  }
  Store(*content, document);
  return true;
}

}  // namespace

std::string MendedSpreadsheetPackage(const std::string& bytes, SpreadsheetPackage kind) {
  std::vector<Part> parts = ReadParts(bytes);
  const bool mended = kind == SpreadsheetPackage::Xlsx ? MendXlsx(parts) : MendOdsTimes(parts);
  // Without a mend the original bytes go back untouched, not a repacked copy.
  return mended ? WriteParts(parts) : bytes;
}

}  // namespace ardeno::tools
