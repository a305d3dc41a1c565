// The script that puts a study database on a server under row-level security:
// the lookup of each login role's site, the site column's default and index,
// and the policies of every table that holds a participant's data.
#pragma once

#include <string>

namespace ardeno::studydb::postgresql {

// ownerRole and readersRole are quoted names; rolePrefix (letters, digits and
// _ only) begins every site's role name, so that a role's site is the rest of
// its name. The script runs again without harm, so a newer program brings an
// older set-up up to date.
std::string SitePoliciesScript(const std::string& ownerRole, const std::string& readersRole,
                               const std::string& rolePrefix);

// Rights on every table, for a site's role (quoted).
std::string SiteGrantsScript(const std::string& role);
// Rights of the study-wide readers' group role (quoted): read every table.
std::string ReaderGrantsScript(const std::string& readersRole);

}  // namespace ardeno::studydb::postgresql
