// ardeno handheld export prints one database as a table of the table exchange
// document; ardeno handheld apply carries a document out on the handheld and
// prints the sync log lines it gave.
#include "tools/handheld/handheld_transfer_command.h"

#include <iostream>
#include <sstream>
#include <string_view>

#include "handheld/diary_databases.h"
#include "handheld/solvane_util.h"
#include "handheld/synch.h"
#include "platform/bounded_read.h"
#include "platform/error.h"
#include "platform/palm_store.h"
#include "platform/settings.h"
#include "tools/common/handheld_folder_lock.h"
#include "tools/hotsync/hotsync_session.h"

namespace ardeno::tools {

namespace {

// Sync log lines with which the import reports a table it could not carry out.
constexpr std::string_view kImportFailures[] = {"There was an error parsing incoming XML",
                                                "Unable to ", "Error "};

bool ReportsFailure(const std::string& log) {
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    for (const std::string_view failure : kImportFailures) {
      if (line.starts_with(failure)) return true;
    }
  }
  return false;
}

std::vector<std::string> TwoPositional(const Arguments& arguments, const char* expected) {
  const ParsedArguments parsed = ParseArguments(arguments, {});
  if (parsed.positional.size() != 2 || parsed.hasSeparator) {
    throw UsageError(std::string("expected ") + expected);
  }
  return parsed.positional;
}

std::string ReadDocument(const std::string& path) {
  return platform::ReadBoundedFile(path, platform::LoadSettings().maxDocumentBytes,
                                   "the setting max_document_bytes");
}

}  // namespace

int HandheldExportCommand(const Arguments& arguments) {
  Arguments rest = arguments;
  const bool modifiedOnly = TakeSwitch(rest, "--modified");
  const bool escaped = TakeSwitch(rest, "--escaped");
  const bool noWait = TakeSwitch(rest, kNoWaitSwitch);
  const std::vector<std::string> positional =
      TwoPositional(rest, "a handheld folder and a database name");
  const std::string& name = positional[1];

  HotSyncSessionScope session(positional[0], std::nullopt,
                              CommandBusyHandler(positional[0], noWait));
  // The export turns a missing or damaged database into an empty table; the
  // command says why and fails instead.
  platform::PalmStore(session.folder()).Load(name);
  CSolvaneUtil util;
  // The catalogue's databases decode field by field; any other is read as text
  // with the field count it keeps.
  const std::string table =
      KnownDatabaseStructure(name).found
          ? util.PalmDB2XML(name, kTypedLayout, 0, modifiedOnly, escaped)
          : util.PalmDB2XML(name, kTextLayout, 0, modifiedOnly, escaped,
                            util.getnumberoffields(name));
  session.End(0);
  std::cerr << session.SessionLog();
  std::cout << table << "\n";
  return 0;
}

int HandheldApplyCommand(const Arguments& arguments) {
  Arguments rest = arguments;
  const bool noWait = TakeSwitch(rest, kNoWaitSwitch);
  const std::vector<std::string> positional =
      TwoPositional(rest, "a handheld folder and a document");
  const std::string document = ReadDocument(positional[1]);

  HotSyncSessionScope session(positional[0], std::nullopt,
                              CommandBusyHandler(positional[0], noWait));
  CSynch().insertxmlpalmrecs(document);
  session.End(0);
  const std::string log = session.SessionLog();
  std::cout << log;
  return ReportsFailure(log) ? 1 : 0;
}

}  // namespace ardeno::tools
