// Row-level security for the sites. Each policy compares the table's own
// indexed Site column with the connected role's site, worked out once per
// statement (the sub-select), so that plans keep their indexes. Policies are
// forced, so the owner of the tables is held to them too: its own policy lets
// it see and change every row, and the readers' lets them see every row.
#include "studydb/postgresql/site_policies.h"

#include <vector>

namespace ardeno::studydb::postgresql {

namespace {

struct GuardedTable {
  const char* name;
  // What else a site's new row must satisfy: a zone row names one of the
  // site's own participants, so that the table's key never collides with, and
  // so never tells of, another site's row.
  const char* extraCheck;
};

const std::vector<GuardedTable>& GuardedTables() {
  static const std::vector<GuardedTable> tables = {
      {"tbl_Participant", ""},
      {"tbl_DeviceSession", ""},
      {"tbl_Result", ""},
      {"tbl_SyncHistory", ""},
      {"tbl_UploadLedger", ""},
      {"tbl_ParticipantZone",
       " AND EXISTS (SELECT 1 FROM tbl_Participant p"
       " WHERE p.ParticipantCode = tbl_ParticipantZone.ParticipantCode)"},
  };
  return tables;
}

// The site of the login role: the name after "DATABASE_site_". Only the
// owner's `site add` makes roles so named (it takes the right to create roles),
// each site logs in as itself, and SET ROLE is no boundary, so the login role
// is the one to go by. Worked out with no lookup, it costs a statement nothing.
std::string SiteOfLogin(const std::string& rolePrefix) {
  const std::string start = rolePrefix + "_site_";
  return "CASE WHEN starts_with(session_user, '" + start + "') THEN substr(session_user, " +
         std::to_string(start.size() + 1) + ") END";
}

// The condition a site's rows meet: a new row's site by default, above.
std::string OwnSite(const std::string& rolePrefix) {
  return "Site = (SELECT " + SiteOfLogin(rolePrefix) + ")";
}

// The ledger's key, with the site in front: a site's upload never collides
// with another site's record, so its answer never tells of one. It is the
// ledger's index of the site as well, so the upload keeps one index per row.
constexpr const char* kLedgerKeyBySite =
    "CREATE UNIQUE INDEX IF NOT EXISTS idx_UploadLedger_Site ON tbl_UploadLedger "
    "(Site, ParticipantCode, HandheldDatabase, RecordUniqueId, RecordDigest) "
    "NULLS NOT DISTINCT;\n"
    "DO $$ DECLARE k text; BEGIN\n"
    "  FOR k IN SELECT conname FROM pg_constraint WHERE conrelid = 'tbl_uploadledger'::regclass"
    " AND contype = 'u' LOOP\n"
    "    EXECUTE format('ALTER TABLE tbl_UploadLedger DROP CONSTRAINT %I', k);\n"
    "  END LOOP;\n"
    "END $$;\n";

std::string Policies(const std::string& table, const std::string& ownerRole,
                     const std::string& readersRole, const std::string& rolePrefix,
                     const std::string& siteCommand, const std::string& siteCheck) {
  std::string script = "ALTER TABLE " + table + " ENABLE ROW LEVEL SECURITY;\n"
                       "ALTER TABLE " + table + " FORCE ROW LEVEL SECURITY;\n";
  for (const char* policy : {"ardeno_owner", "ardeno_reader", "ardeno_site"}) {
    script += "DROP POLICY IF EXISTS " + std::string(policy) + " ON " + table + ";\n";
  }
  script += "CREATE POLICY ardeno_owner ON " + table + " TO " + ownerRole +
            " USING (true) WITH CHECK (true);\n"
            "CREATE POLICY ardeno_reader ON " + table + " FOR SELECT TO " + readersRole +
            " USING (true);\n"
            "CREATE POLICY ardeno_site ON " + table + " FOR " + siteCommand + " TO PUBLIC USING (" +
            OwnSite(rolePrefix) + ")" + siteCheck + ";\n"
            "CREATE INDEX IF NOT EXISTS idx_" + table.substr(4) + "_Site ON " + table +
            " (Site);\n";
  return script;
}

}  // namespace

std::string SitePoliciesScript(const std::string& ownerRole, const std::string& readersRole,
                               const std::string& rolePrefix) {
  std::string script =
      "CREATE TABLE IF NOT EXISTS tbl_SiteRole (\n"
      "  RoleName TEXT PRIMARY KEY,\n"
      "  SiteName CITEXT NOT NULL UNIQUE,\n"
      "  Reader YESNO NOT NULL DEFAULT 0\n"
      ");\n";

  script += kLedgerKeyBySite;
  for (const GuardedTable& table : GuardedTables()) {
    script += "ALTER TABLE " + std::string(table.name) + " ALTER COLUMN Site SET DEFAULT " +
              SiteOfLogin(rolePrefix) + ";\n";
    script += Policies(table.name, ownerRole, readersRole, rolePrefix, "ALL",
                       " WITH CHECK (" + OwnSite(rolePrefix) + table.extraCheck + ")");
  }
  // A site reads the trail of its own rows; no one but the owner writes it.
  script += Policies("tbl_AuditTrail", ownerRole, readersRole, rolePrefix, "SELECT", "");
  return script;
}

std::string SiteGrantsScript(const std::string& role) {
  return "GRANT SELECT ON tbl_Account, tbl_Protocol, tbl_Questionnaire, tbl_Item, tbl_Alert,"
         " tbl_AlertTime, tbl_AuditTrail TO " + role + ";\n"
         "GRANT SELECT, UPDATE ON tbl_Participant TO " + role + ";\n"
         "GRANT SELECT, INSERT, UPDATE, DELETE ON tbl_DeviceSession, tbl_Result, tbl_SyncHistory,"
         " tbl_ParticipantZone TO " + role + ";\n"
         "GRANT SELECT, INSERT ON tbl_UploadLedger TO " + role + ";\n"
         "GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO " + role + ";\n";
}

std::string ReaderGrantsScript(const std::string& readersRole) {
  return "GRANT SELECT ON ALL TABLES IN SCHEMA public TO " + readersRole + ";\n";
}

}  // namespace ardeno::studydb::postgresql
