// Making, listing and dropping the sites' login roles.
#include "studydb/postgresql/site_roles.h"

#include <libpq-fe.h>

#include <regex>

#include "platform/error.h"
#include "studydb/added_tables_schema.h"
#include "studydb/audit_trail.h"
#include "studydb/database_handle.h"
#include "studydb/insert_text.h"
#include "studydb/own_transaction.h"
#include "studydb/postgresql/postgres_handle.h"
#include "studydb/postgresql/postgres_results.h"
#include "studydb/postgresql/site_policies.h"
#include "studydb/recordset.h"

namespace ardeno::studydb::postgresql {

namespace {

// Manages the login roles that split a study between sites. AddSiteRole first has PrepareSites put
// the tables under the policies, then creates the role, its rights and its tbl_SiteRole row
// together; AssignToSite moves participants and their stored rows into a site, and RemoveSiteRole
// takes the role and its row away. Role names are built from the database's name, and the policies
// read the site back out of them, so SiteRoleName and SitePoliciesScript must agree on the
// "_site_" form. Changes that belong together run inside InOwnTransaction.
constexpr std::size_t kLongestRoleName = 63;

// Some callers drop the result and call this just for the exception on a database file.
PostgresHandle& ServerOf(Connection& connection) {
  auto* server = dynamic_cast<PostgresHandle*>(connection.handle().get());
  if (!server) {
    throw Error(kErrRunTime,
                "sites live on a PostgreSQL server: a study database file has no roles, and "
                "whoever holds its password sees and changes all of it");
  }
  return *server;
}

// Gives the first column of the first row; no row and a null both come back as "", which callers
// read as "not there".
std::string OneText(Connection& connection, const std::string& sql,
                    const Parameters& params = {}) {
  Recordset rows;
  rows.Open(connection, sql, params);
  return rows.Eof() || rows.Field(0).IsNull() ? "" : rows.Field(0).ToText();
}

bool RoleExists(Connection& connection, const std::string& role) {
  return !OneText(connection, "SELECT rolname FROM pg_roles WHERE rolname = ?", {role}).empty();
}

const std::regex& NamePattern() {
  static const std::regex pattern("[a-z][a-z0-9_]*");
  return pattern;
}

// The role name prefix every role of this database shares.
std::string RolePrefix(Connection& connection) {
  const std::string database = OneText(connection, "SELECT current_database()");
  // The name goes unescaped into the text literals of the policy script, so a quote in it would
  // break the SQL. The match covers the whole name, not a part of it.
  if (!std::regex_match(database, NamePattern())) {
    throw Error(kErrRunTime,
                "the database's name \"" + database +
                    "\" cannot start a role's name: sites need a database named with "
                    "lower-case letters, digits and _ only, starting with a letter");
  }
  return database;
}

std::string ReadersRole(Connection& connection) { return RolePrefix(connection) + "_readers"; }

std::string TablesOwner(Connection& connection) {
  const std::string owner = OneText(
      connection,
      "SELECT pg_get_userbyid(relowner) FROM pg_class WHERE oid = 'tbl_participant'::regclass");
  // Asks whether the connected role has the owner's rights, so a member that inherits them passes
  // too. The name returned is still the owner's, since the policies are made for that role.
  const std::string mayOwn = OneText(
      connection,
      "SELECT pg_has_role(current_user, relowner, 'USAGE') FROM pg_class "
      "WHERE oid = 'tbl_participant'::regclass");
  if (mayOwn != "True") {
    throw Error(kErrRunTime, "sites are set up by the role that owns the study tables (" +
                                 owner + "); connect as that role");
  }
  return owner;
}

// Readers are members of one group role, which the policies name.
void PrepareSites(Connection& connection) {
  EnsureAddedTables(connection);
  const std::string owner = TablesOwner(connection);
  const std::string readers = ReadersRole(connection);
  InOwnTransaction(connection, [&] {
    // Makes simultaneous set-ups wait for one another until the transaction ends. It comes before
    // the check because CREATE ROLE has no IF NOT EXISTS: two callers could otherwise both find
    // the role absent, and the second would fail.
    connection.Execute("SELECT pg_advisory_xact_lock(7301736)");
    if (!RoleExists(connection, readers)) {
      connection.ExecuteScript("CREATE ROLE " + QuotedName(readers) + " NOLOGIN");
    }
    // Runs after the group role exists, since the policies and grants name it. The prefix is
    // passed unquoted because it becomes part of a text literal.
    connection.ExecuteScript(
        SitePoliciesScript(QuotedName(owner), QuotedName(readers), RolePrefix(connection)) +
        ReaderGrantsScript(QuotedName(readers)));
  });
}

// The SCRAM verifier of the password, made by the client library, so that the
// password itself never reaches the server or its log.
std::string PasswordVerifier(PostgresHandle& server, const std::string& password,
                             const std::string& role) {
  char* verifier =
      PQencryptPasswordConn(server.native(), password.c_str(), role.c_str(), "scram-sha-256");
  if (!verifier) {
    throw Error(kErrServer, "the password's verifier could not be made for " + role);
  }
  // The library allocated the verifier, so it is copied first and then released with PQfreemem.
  std::string text = verifier;
  PQfreemem(verifier);
  return text;
}

// CREATE ROLE takes no bound parameters, so the verifier has to be written into the statement. A
// quote is doubled: it's becomes 'it''s'.
std::string QuotedLiteral(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') quoted += '\'';
    quoted += c;
  }
  return quoted + "'";
}

}  // namespace

std::string SiteRoleName(Connection& connection, const std::string& site, bool reader) {
  ServerOf(connection);
  if (site.size() > 24 || !std::regex_match(site, NamePattern())) {
    throw Error(kErrRunTime, "a site's name is lower-case letters, digits and _, starting with a "
                             "letter, at most 24 of them: \"" + site + "\" is not");
  }
  const std::string role = RolePrefix(connection) + (reader ? "_reader_" : "_site_") + site;
  // PostgreSQL cuts longer names short, which could make two sites share a role. A 24-letter
  // reader name adds 8 + 24 = 32 characters, so a database name of 31 just fits and one of 32 is
  // refused.
  if (role.size() > kLongestRoleName) {
    throw Error(kErrRunTime, "the role " + role + " would be longer than the server's " +
                                 std::to_string(kLongestRoleName) +
                                 " characters: give the site a shorter name");
  }
  return role;
}

void AddSiteRole(Connection& connection, const std::string& site, bool reader,
                 const std::string& password) {
  PostgresHandle& server = ServerOf(connection);
  const std::string role = SiteRoleName(connection, site, reader);
  PrepareSites(connection);
  if (RoleExists(connection, role)) {
    throw Error(kErrRunTime, "the role " + role + " exists already: remove the site first");
  }
  // Needs PrepareSites first, which creates the table. Roles belong to the whole server and this
  // table to one database, so both are checked. It also keeps a site and a reader from sharing a
  // name, which their different role names would allow.
  if (!OneText(connection, "SELECT RoleName FROM tbl_SiteRole WHERE SiteName = ?", {site})
           .empty()) {
    throw Error(kErrRunTime, "the study has a site " + site + " already");
  }
  const std::string verifier = PasswordVerifier(server, password, role);
  // CREATE ROLE is transactional in PostgreSQL, so a failed grant or insert leaves no role behind.
  InOwnTransaction(connection, [&] {
    connection.ExecuteScript("CREATE ROLE " + QuotedName(role) + " LOGIN PASSWORD " +
                             QuotedLiteral(verifier));
    // A reader gets its rights through the group the reader policy names; a site gets them
    // directly, and the site policy picks its rows by login name.
    connection.ExecuteScript(reader ? "GRANT " + QuotedName(ReadersRole(connection)) + " TO " +
                                          QuotedName(role)
                                    : SiteGrantsScript(QuotedName(role)));
    connection.Execute("INSERT INTO tbl_SiteRole (RoleName, SiteName, Reader) VALUES (?, ?, ?)",
                       {role, site, reader ? 1 : 0});
  });
}

std::string SiteAddress(Connection& connection, const std::string& ownerAddress,
                        const std::string& role) {
  ServerOf(connection);
  PQconninfoOption* options = PQconninfoParse(ownerAddress.c_str(), nullptr);
  if (!options) throw Error(kErrServer, "The server address cannot be read");
  std::string address;
  // Writes libpq's key='value' form, with a backslash before a quote or backslash: a'b becomes
  // 'a\'b'. This also turns a URL into keyword form.
  const auto add = [&](const std::string& key, const std::string& value) {
    std::string quoted = "'";
    for (const char c : value) {
      if (c == '\'' || c == '\\') quoted += '\\';
      quoted += c;
    }
    address += (address.empty() ? "" : " ") + key + "=" + quoted + "'";
  };
  for (PQconninfoOption* option = options; option->keyword; ++option) {
    const std::string key = option->keyword;
    // The owner's login and password file must not reach the site; the database's name is added
    // below.
    if (!option->val || !*option->val || key == "user" || key == "password" ||
        key == "dbname" || key == "passfile") {
      continue;
    }
    add(key, option->val);
  }
  PQconninfoFree(options);
  // Asked of the server because the address may omit it, and libpq would then take the user name,
  // here the site's role, as the database.
  add("dbname", OneText(connection, "SELECT current_database()"));
  add("user", role);
  return address;
}

std::vector<SiteRole> SiteRoles(Connection& connection) {
  ServerOf(connection);
  std::vector<SiteRole> sites;
  // Before the first site is added the table does not exist; to_regclass then gives null where a
  // direct query would fail.
  if (OneText(connection, "SELECT to_regclass('tbl_siterole') IS NOT NULL") != "True") {
    return sites;
  }
  Recordset rows;
  rows.Open(connection,
            "SELECT r.SiteName, r.RoleName, r.Reader, (SELECT count(*) FROM tbl_Participant p "
            "WHERE p.Site = r.SiteName) FROM tbl_SiteRole r ORDER BY r.SiteName");
  for (; !rows.Eof(); rows.MoveNext()) {
    sites.push_back({rows.Field(0).ToText(), rows.Field(1).ToText(), rows.Field(2).AsBoolean(),
                     rows.Field(3).AsInteger()});
  }
  return sites;
}

void RemoveSiteRole(Connection& connection, const std::string& site) {
  TablesOwner(connection);
  std::string role;
  for (const SiteRole& known : SiteRoles(connection)) {
    if (known.site == site) role = known.role;
  }
  if (role.empty()) throw Error(kErrRunTime, "the study has no site " + site);
  InOwnTransaction(connection, [&] {
    // A role already dropped by other means leaves just the row to delete. Otherwise its rights
    // are revoked first, since DROP ROLE fails while the role still holds any.
    if (RoleExists(connection, role)) {
      const std::string quoted = QuotedName(role);
      connection.ExecuteScript("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM " + quoted +
                               ";\nREVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM " + quoted +
                               ";\nDROP ROLE " + quoted);
    }
    connection.Execute("DELETE FROM tbl_SiteRole WHERE SiteName = ?", {site});
  });
}

std::int64_t AssignToSite(Connection& connection, const std::string& site,
                          const std::vector<std::string>& codes) {
  TablesOwner(connection);
  // Reader = 0 keeps participants from being put into a reader's name, which has no site policy of
  // its own.
  if (OneText(connection, "SELECT RoleName FROM tbl_SiteRole WHERE SiteName = ? AND Reader = 0",
              {site})
          .empty()) {
    throw Error(kErrRunTime, "the study has no site " + site + ": add it first");
  }
  std::int64_t found = 0;
  InOwnTransaction(connection, [&] {
    GiveAuditReason(connection, "participant assigned to site " + site, "");
    for (const std::string& code : codes) {
      Recordset participant;
      participant.Open(connection,
                       "UPDATE tbl_Participant SET Site = ? WHERE ParticipantCode = ?",
                       {site, code});
      // An unknown code is passed over without an error, so the caller learns of it from the
      // count: three codes with one unknown return 2.
      if (participant.RowsChanged() == 0) continue;
      ++found;
      // The policies compare the Site column of each table by itself, so moving the participant
      // alone would leave these rows with the former site.
      for (const char* table : {"tbl_DeviceSession", "tbl_UploadLedger", "tbl_SyncHistory",
                                "tbl_ParticipantZone"}) {
        connection.Execute(std::string("UPDATE ") + table +
                               " SET Site = ? WHERE ParticipantCode = ?",
                           {site, code});
      }
      // Results carry no participant code and are reached through their sessions.
      connection.Execute(
          "UPDATE tbl_Result SET Site = ? WHERE SessionID IN (SELECT SessionID FROM "
          "tbl_DeviceSession WHERE ParticipantCode = ?)",
          {site, code});
    }
  });
  return found;
}

}  // namespace ardeno::studydb::postgresql
