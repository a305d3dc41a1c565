// The sites of a study on a PostgreSQL server: each site's desktop logs in as a
// role of its own and sees only its own participants' rows, kept apart by the
// server's row-level security; a study-wide reader role sees every row and
// changes none. The owner of the tables keeps every right. A study database
// file has no roles: every call refuses it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "studydb/connection.h"

namespace ardeno::studydb::postgresql {

struct SiteRole {
  std::string site;
  std::string role;
  bool reader = false;
  std::int64_t participants = 0;
};

// The role a site (or a reader) of this database logs in as. Site names are
// lower-case letters, digits and "_", starting with a letter, at most 24 long;
// the role joins the database's name to it. Throws ardeno::Error for any other
// name, and for a database whose name cannot start a role's.
std::string SiteRoleName(Connection& connection, const std::string& site, bool reader);

// Makes the login role with the password (only its SCRAM verifier reaches the
// server), gives it its rights and, the first time, puts every participant
// table under row-level security. Throws ardeno::Error when the role or site
// exists already, on a file, and for a role that does not own the tables.
void AddSiteRole(Connection& connection, const std::string& site, bool reader,
                 const std::string& password);

// The address the site's desktop connects with: the owner's address with the
// site's role as the user and no password.
std::string SiteAddress(Connection& connection, const std::string& ownerAddress,
                        const std::string& role);

std::vector<SiteRole> SiteRoles(Connection& connection);

// Drops the site's role; the rows of its participants stay, still theirs.
void RemoveSiteRole(Connection& connection, const std::string& site);

// Puts the participants, and every row already stored for them, into the site.
// Returns how many participants it found.
std::int64_t AssignToSite(Connection& connection, const std::string& site,
                          const std::vector<std::string>& codes);

}  // namespace ardeno::studydb::postgresql
