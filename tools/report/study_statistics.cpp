// The study's protocols, their documents and the label of its exports.
#include "tools/report/study_statistics.h"

#include <filesystem>
#include <ostream>

#include "platform/error.h"
#include "platform/palm_file_io.h"
#include "studydb/recordset.h"
#include "transform/protocol_document_path.h"
#include "tools/common/protocol_catalogue.h"

namespace ardeno::tools {

namespace {

// Walks the study's protocols in ProtocolId order, joining their names into one label and
// gathering the item definitions of each document that can be read. An unreadable document costs
// only its own items: the loop warns and goes on. The two writers at the end just pass their
// content to the platform's atomic replacement.
std::string Text(const studydb::Value& value) { return value.IsNull() ? "" : value.ToText(); }

}  // namespace

StudyDescription DescribeStudy(studydb::Connection& connection, std::ostream& warnings) {
  StudyDescription study;
  studydb::Recordset protocols;
  // The left join keeps a protocol without a matching account; its account reads as empty, and the
  // label then starts with the protocol's name.
  protocols.Open(connection,
                 "SELECT p.Name, p.Version, a.Name FROM tbl_Protocol p LEFT JOIN tbl_Account a "
                 "ON a.AccountId = p.AccountId ORDER BY p.ProtocolId");
  for (; !protocols.Eof(); protocols.MoveNext()) {
    const std::string name = Text(protocols.Field(0));
    const std::string account = Text(protocols.Field(2));
    std::string label = account.empty() ? name : account + ": " + name;
    if (!Text(protocols.Field(1)).empty()) label += " " + Text(protocols.Field(1));
    // Added before the document is looked for, so a protocol stays in the label even when its
    // items have no definitions.
    study.label += (study.label.empty() ? "" : "; ") + label;

    const std::string path = transform::ProtocolFilePath(account, name);
    if (!std::filesystem::is_regular_file(path)) {
      warnings << "ardeno: no protocol document " << path << ": the items of \"" << name
               << "\" are exported without labels\n";
      continue;
    }
    try {
      const ProtocolCatalogue catalogue = ReadProtocolCatalogue(path);
      // Problems inside a document that was read are only warned about; its catalogue is still
      // added.
      for (const std::string& problem : catalogue.problems) {
        warnings << "ardeno: " << path << ": " << problem << "\n";
      }
      study.items.Add(catalogue);
    } catch (const Error& failure) {
      warnings << "ardeno: " << failure.description() << ": the items of \"" << name
               << "\" are exported without labels\n";
    }
  }
  return study;
}

void ReplaceFile(const std::string& path, const std::string& bytes) {
  platform::ReplaceFileAtomically(path, platform::Bytes(bytes.begin(), bytes.end()));
}

void ReplaceFile(const std::string& path, const std::function<void(std::ostream&)>& write) {
  platform::ReplaceFileAtomically(path, write);
}

}  // namespace ardeno::tools
