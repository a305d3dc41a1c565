// ardeno handheld export prints one database as a table of the table exchange
// document; ardeno handheld apply carries a document out on the handheld and
// prints the sync log lines it gave.
#include "tools/handheld_transfer_command.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "handheld/export_structure.h"
#include "handheld/solvane_util.h"
#include "handheld/synch.h"
#include "platform/error.h"
#include "tools/hotsync_session.h"

namespace ardeno::tools {

namespace {

// Takes the switch out of the arguments; true when it was there.
bool TakeSwitch(Arguments& arguments, const std::string& name) {
  const auto end = std::remove(arguments.begin(), arguments.end(), name);
  const bool present = end != arguments.end();
  arguments.erase(end, arguments.end());
  return present;
}

std::vector<std::string> TwoPositional(const Arguments& arguments, const char* expected) {
  const ParsedArguments parsed = ParseArguments(arguments, {});
  if (parsed.positional.size() != 2 || parsed.hasSeparator) {
    throw UsageError(std::string("expected ") + expected);
  }
  return parsed.positional;
}

std::string ReadDocument(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw Error(kErrRunTime, "Cannot read " + path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

int HandheldExportCommand(const Arguments& arguments) {
  Arguments rest = arguments;
  const bool modifiedOnly = TakeSwitch(rest, "--modified");
  const bool escaped = TakeSwitch(rest, "--escaped");
  const std::vector<std::string> positional =
      TwoPositional(rest, "a handheld folder and a database name");
  const std::string& name = positional[1];

  HotSyncSessionScope session(positional[0], std::nullopt);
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
  const std::vector<std::string> positional =
      TwoPositional(arguments, "a handheld folder and a document");
  const std::string document = ReadDocument(positional[1]);

  HotSyncSessionScope session(positional[0], std::nullopt);
  CSynch().insertxmlpalmrecs(document);
  session.End(0);
  std::cout << session.SessionLog();
  return 0;
}

}  // namespace ardeno::tools
