// The refusing trigger in each kind's words.
#include "tests/support/refusing_trigger.h"

namespace ardeno::testing {

namespace {

// Installs and removes a trigger that rejects rows matching a condition, worded for PostgreSQL or
// for the other kind of database. The trigger's name is fixed, so removal needs neither condition
// nor message.
bool OnServer(const StudyFixture& study) {
  return study.kind() == studydb::ServerKind::PostgreSql;
}

}  // namespace

void RefuseRows(StudyFixture& study, const std::string& event, const std::string& table,
                const std::string& condition, const std::string& message) {
  if (OnServer(study)) {
    // The function must exist before the trigger that calls it. RETURN NEW lets the other rows
    // through; returning NULL would silently skip them.
    study.connection().ExecuteScript(
        "CREATE FUNCTION refuse_rows() RETURNS trigger AS $$ BEGIN IF " + condition +
        " THEN RAISE EXCEPTION '" + message + "'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql; "
        "CREATE TRIGGER refuse_rows BEFORE " + event + " ON " + table +
        " FOR EACH ROW EXECUTE FUNCTION refuse_rows()");
  } else {
    study.connection().Execute("CREATE TRIGGER refuse_rows BEFORE " + event + " ON " + table +
                               " WHEN " + condition + " BEGIN SELECT RAISE(ABORT, '" + message +
                               "'); END");
  }
}

void StopRefusingRows(StudyFixture& study, const std::string& table) {
  if (OnServer(study)) {
    // The trigger depends on the function and so goes first.
    study.connection().ExecuteScript("DROP TRIGGER refuse_rows ON " + table +
                                     "; DROP FUNCTION refuse_rows()");
  } else {
    study.connection().Execute("DROP TRIGGER refuse_rows");
  }
}

}  // namespace ardeno::testing
