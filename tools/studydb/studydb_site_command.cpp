// ardeno studydb site add | list | remove | assign: the sites of a study on a
// PostgreSQL server, each with a login role of its own that sees only its own
// participants, and the settings file its desktop connects with.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string_view>

#include "platform/error.h"
#include "platform/private_files.h"
#include "platform/secret_mask.h"
#include "studydb/connection.h"
#include "studydb/engines.h"
#include "studydb/postgresql/site_roles.h"
#include "tools/studydb/study_password.h"
#include "tools/studydb/studydb_command.h"

namespace ardeno::tools {

namespace {

// A switch without a value: it is looked up in parsed.flags, while --settings takes a value and is
// looked up in parsed.options.
constexpr const char* kReaderSwitch = "--reader";
constexpr const char* kSettingsOption = "--settings";

// Twenty-four letters and digits, drawn from the kernel's entropy source
// without the bias of a remainder.
std::string NewSitePassword() {
  constexpr std::string_view kAlphabet =
      "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  const int source = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (source < 0) {
    throw Error(kErrRunTime, "Cannot read /dev/urandom: " + platform::FileErrorText(errno));
  }
  std::string password;
  // The largest multiple of the alphabet's size that fits in a byte's 256 values. With 57
  // characters, 256 % 57 is 28 and the limit is 228, so each character stands for exactly four
  // byte values.
  const unsigned limit = 256 - 256 % kAlphabet.size();
  while (password.size() < 24) {
    unsigned char byte = 0;
    if (::read(source, &byte, 1) != 1) {
      ::close(source);
      throw Error(kErrRunTime, "Cannot read /dev/urandom");
    }
    // A byte at or above the limit is dropped and the loop draws again: 60 gives index 3, the
    // letter d, while 230 gives nothing. Taking the remainder of 230 as well would favour the
    // first 28 characters.
    if (byte < limit) password += kAlphabet[byte % kAlphabet.size()];
  }
  ::close(source);
  return password;
}

// A new file, private to its owner; an existing file or a link is refused.
void WriteNewPrivateFile(const std::string& path, const std::string& text) {
  // O_EXCL makes the check for an existing file and its creation one step, and the mode is given
  // at creation, so the password is never in a file that is opened up first and narrowed later.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        platform::kPrivateFileMode);
  if (fd < 0) {
    throw Error(kErrRunTime, "Cannot make " + path + ": " + platform::FileErrorText(errno) +
                                 (errno == EEXIST ? " (it is never overwritten: give another "
                                                    "--settings FILE)"
                                                  : ""));
  }
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // close comes first in the condition so that the descriptor is released even when the write fell
  // short. Either failure removes the file, since half a settings file would block the next
  // attempt with the same name.
  if (::close(fd) != 0 || !written) {
    ::unlink(path.c_str());
    throw Error(kErrRunTime, "Cannot write " + path + ": " + platform::FileErrorText(errno));
  }
}

// Throws for a database that is keyed with a password, and returns silently for one whose engine
// has roles.
void RefuseFile(const std::string& database) {
  if (studydb::EngineFor(database).KeyedWithPassword()) {
    throw Error(kErrRunTime,
                "sites live on a PostgreSQL server: a study database file has no roles, and "
                "whoever holds its password sees and changes all of it. Nothing was done.");
  }
}

// Makes the name, password and address first, then the settings file, then the role. The password
// is kept nowhere else by this code, so the file has to exist before a role that depends on it.
int AddSite(studydb::Connection& connection, const ParsedArguments& parsed) {
  const std::string& database = parsed.positional[1];
  const std::string& site = parsed.positional[2];
  const bool reader = parsed.flags.count(kReaderSwitch) > 0;
  const auto settingsOption = parsed.options.find(kSettingsOption);
  // Without --settings the file goes into the current directory under the site's name: site Berlin
  // gives ArdenoSync-Berlin.conf.
  const std::string settingsFile = settingsOption != parsed.options.end()
                                       ? settingsOption->second
                                       : "ArdenoSync-" + site + ".conf";
  const std::string role = studydb::postgresql::SiteRoleName(connection, site, reader);
  const std::string password = NewSitePassword();
  const std::string address = studydb::postgresql::SiteAddress(connection, database, role);
  // A name already taken throws here, before AddSiteRole has been called, so an earlier site's
  // settings are kept and no role is left without a file.
  WriteNewPrivateFile(settingsFile,
                      "# The desktop settings of " + std::string(reader ? "reader " : "site ") +
                          site + ", made by `ardeno studydb site add`: its own login, which " +
                          (reader ? "reads every row and changes none"
                                  : "sees only the site's participants") +
                          ".\ndatabase_url = " + address + "\ndatabase_password = " + password +
                          "\n");
  // When the role can't be added, the file just written holds a login that doesn't work. It is
  // removed and the first error passed on, which also leaves the name free for another try.
  try {
    studydb::postgresql::AddSiteRole(connection, site, reader, password);
  } catch (...) {
    ::unlink(settingsFile.c_str());
    throw;
  }
  std::cout << "added " << (reader ? "reader " : "site ") << site << ": it logs in as " << role
            << " with a new random password, which only " << settingsFile
            << " (private to you) holds.\nCopy that file to the "
            << (reader ? "reader's" : "site's")
            << " study folder as ArdenoSync.conf (chmod 600) and keep it from anyone else.\n";
  if (!reader) {
    // The suggested command repeats the database address on the terminal, so it goes through
    // MaskSecrets first. A reader gets no such hint, because it reads every row without any
    // assignment.
    std::cout << "Put the site's participants into it: ardeno studydb site assign "
              << platform::MaskSecrets(database) << " " << site << " CODE...\n";
  }
  return 0;
}

int ListSites(studydb::Connection& connection) {
  const auto sites = studydb::postgresql::SiteRoles(connection);
  if (sites.empty()) {
    std::cout << "no sites: every desktop connects as the owner of the tables\n";
    return 0;
  }
  std::cout << "site\trole\tkind\tparticipants\n";
  for (const auto& site : sites) {
    // A reader has no participants of its own, so its last column says all instead of a count.
    std::cout << site.site << "\t" << site.role << "\t" << (site.reader ? "reader" : "site")
              << "\t" << (site.reader ? "all" : std::to_string(site.participants)) << "\n";
  }
  return 0;
}

}  // namespace

// Checks the shape of the command line, then the kind of database, and only then resolves the
// password and connects, so a wrong call fails without touching the server.
int StudyDbSiteCommand(const Arguments& arguments) {
  const ParsedArguments parsed =
      ParseArguments(arguments, {kPasswordFileOption, kSettingsOption}, {kReaderSwitch});
  const auto& positional = parsed.positional;
  const std::string action = positional.empty() ? "" : positional[0];
  // The counts include the action itself: add DATABASE NAME is 3, and assign needs at least one
  // CODE after the name, hence 4. An empty action matches no case and ends in the usage error.
  const bool fits = (action == "add" && positional.size() == 3) ||
                    (action == "list" && positional.size() == 2) ||
                    (action == "remove" && positional.size() == 3) ||
                    (action == "assign" && positional.size() >= 4);
  if (!fits || parsed.hasSeparator) {
    throw UsageError("site takes add DATABASE NAME, list DATABASE, remove DATABASE NAME or "
                     "assign DATABASE NAME CODE...");
  }
  // Rejected instead of ignored, so that nobody believes remove or assign treated a reader
  // differently.
  if (action != "add" && (parsed.flags.count(kReaderSwitch) ||
                          parsed.options.count(kSettingsOption))) {
    throw UsageError(std::string(kReaderSwitch) + " and " + kSettingsOption +
                     " belong to site add");
  }
  const std::string& database = positional[1];
  // Listing a file has a true answer, no sites, so it succeeds with 0 and needs no password. The
  // other three actions would change something and get the error of RefuseFile instead.
  if (action == "list" && studydb::EngineFor(database).KeyedWithPassword()) {
    std::cout << "no sites: a study database file has no roles; sites live on a PostgreSQL "
                 "server\n";
    return 0;
  }
  RefuseFile(database);
  studydb::Connection connection;
  connection.Open(StudyTarget(database, ResolveStudyPassword(parsed, database)));
  if (action == "add") return AddSite(connection, parsed);
  if (action == "list") return ListSites(connection);
  if (action == "remove") {
    studydb::postgresql::RemoveSiteRole(connection, positional[2]);
    std::cout << "removed site " << positional[2]
              << ": its role is gone; its participants' rows stay, still marked as its own\n";
    return 0;
  }
  // The codes start after the action, the database and the site name.
  const std::vector<std::string> codes(positional.begin() + 3, positional.end());
  const std::int64_t found = studydb::postgresql::AssignToSite(connection, positional[2], codes);
  std::cout << "put " << found << " of " << codes.size() << " participants into site "
            << positional[2] << ", with every row stored for them\n";
  // Exit code 1 tells a script that some codes were not placed, although the others were: three
  // codes with two found prints "put 2 of 3" and returns 1.
  return found == static_cast<std::int64_t>(codes.size()) ? 0 : 1;
}

}  // namespace ardeno::tools
