// Writing and reading table exchange documents: the element, attribute and
// table shapes and reading one field back.
#pragma once

#include <string>

namespace ardeno {

// "<" tag ">" value "</" tag ">", nothing escaped.
std::string XmlElement(const std::string& tag, const std::string& value);
// name="value" and one blank; the value trimmed of blanks.
std::string XmlAttribute(const std::string& name, const std::string& value);
// A table element asking the import to create the table.
std::string CreatePalmDBXml(const std::string& lsName, const std::string& lsNumFields,
                            const std::string& lsCreatorId, const std::string& lsRecords);
// The text of the first node that lsSearchString selects in the first table.
std::string FieldFromTableXML(const std::string& lsXmlString, const std::string& lsSearchString);

// Escaped-form pieces of the document.
inline constexpr const char* kEscapedDocumentStart =
    "%3C%3Fxml version%3D%221%2E0%22 standalone%3D%22yes%22%3F%3E%3Cdatabase%3E";
inline constexpr const char* kEscapedDocumentEnd = "%3C%2Fdatabase%3E";
inline constexpr const char* kEscapedTableEnd = "%3C%2Ftable%3E";

}  // namespace ardeno
