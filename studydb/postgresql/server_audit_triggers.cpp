// The server's audit functions and triggers as one script.
#include "studydb/postgresql/server_audit_triggers.h"

namespace ardeno::studydb::postgresql {

// The text a row's hash is taken over is each field as its length in bytes,
// ":", the text and ";" ("-;" for Null), in the order of ardeno_audit_text's
// arguments; the program checks the chain by building the same text.
const char* ServerAuditTriggersScript() {
  // Runs as one transaction and can be repeated: functions are replaced, triggers dropped first.
  // ardeno_audit_text('ab', NULL) gives "2:ab;-;", so field boundaries and Null stay distinct. An
  // update that leaves the row text equal adds no entry; a delete leaves new_text Null. The chain
  // lock comes before the last hash is read and the id drawn, so two writers cannot both continue
  // from the same entry. The time is cut to whole seconds so that the stored value and the hashed
  // text agree. Changing the order or format of the hashed fields breaks checking against existing
  // rows.
  return R"sql(
BEGIN;
SELECT pg_advisory_xact_lock(7301734);

CREATE OR REPLACE FUNCTION ardeno_audit_text(VARIADIC fields text[]) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT string_agg(CASE WHEN f IS NULL THEN '-;' ELSE octet_length(f) || ':' || f || ';' END,
                    '' ORDER BY n)
  FROM unnest(fields) WITH ORDINALITY AS u(f, n)
$$;

CREATE OR REPLACE FUNCTION ardeno_row_text(r jsonb, rel oid) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(a.attname || '=' || coalesce(quote_literal(r ->> a.attname::text), 'NULL'),
                    ', ' ORDER BY a.attnum)
  FROM pg_attribute a WHERE a.attrelid = rel AND a.attnum > 0 AND NOT a.attisdropped
$$;

CREATE OR REPLACE FUNCTION ardeno_audit_change() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
  old_row jsonb := to_jsonb(OLD);
  old_text text := ardeno_row_text(to_jsonb(OLD), TG_RELID);
  new_text text;
  changed timestamp := date_trunc('second', clock_timestamp() AT TIME ZONE 'UTC');
  reason text := nullif(current_setting('ardeno.reason', true), '');
  entry_id bigint;
  previous text;
BEGIN
  IF TG_OP = 'UPDATE' THEN
    new_text := ardeno_row_text(to_jsonb(NEW), TG_RELID);
    IF new_text IS NOT DISTINCT FROM old_text THEN RETURN NULL; END IF;
  END IF;
  -- One writer of the chain at a time, until its transaction ends.
  PERFORM pg_advisory_xact_lock(7301735);
  SELECT t.Hash INTO previous FROM tbl_AuditTrail t ORDER BY t.AuditId DESC LIMIT 1;
  entry_id := nextval(pg_get_serial_sequence('tbl_audittrail', 'auditid'));
  INSERT INTO tbl_AuditTrail (AuditId, ChangedAt, RoleName, Site, TableName, RowKey, Action,
                              OldValues, NewValues, Reason, PrevHash, Hash)
  VALUES (entry_id, changed, session_user, old_row ->> 'site', TG_ARGV[1],
          old_row ->> TG_ARGV[0], TG_OP, old_text, new_text, reason, previous,
          encode(sha256(convert_to(ardeno_audit_text(
              entry_id::text, to_char(changed, 'YYYY-MM-DD HH24:MI:SS'), session_user::text,
              old_row ->> 'site', TG_ARGV[1], old_row ->> TG_ARGV[0], TG_OP, old_text,
              new_text, reason, previous), 'UTF8')), 'hex'));
  RETURN NULL;
END
$$;

CREATE OR REPLACE FUNCTION ardeno_audit_head() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
  NEW.AuditHead := (SELECT t.Hash FROM tbl_AuditTrail t ORDER BY t.AuditId DESC LIMIT 1);
  RETURN NEW;
END
$$;

DROP TRIGGER IF EXISTS ardeno_audit_session ON tbl_DeviceSession;
CREATE TRIGGER ardeno_audit_session AFTER UPDATE OR DELETE ON tbl_DeviceSession
  FOR EACH ROW EXECUTE FUNCTION ardeno_audit_change('sessionid', 'tbl_DeviceSession');
DROP TRIGGER IF EXISTS ardeno_audit_result ON tbl_Result;
CREATE TRIGGER ardeno_audit_result AFTER UPDATE OR DELETE ON tbl_Result
  FOR EACH ROW EXECUTE FUNCTION ardeno_audit_change('resultid', 'tbl_Result');
DROP TRIGGER IF EXISTS ardeno_audit_head ON tbl_SyncHistory;
CREATE TRIGGER ardeno_audit_head BEFORE INSERT ON tbl_SyncHistory
  FOR EACH ROW EXECUTE FUNCTION ardeno_audit_head();

-- Append-only: only the owner of the tables changes or removes trail rows.
REVOKE UPDATE, DELETE, TRUNCATE ON tbl_AuditTrail FROM PUBLIC;
COMMIT;
)sql";
}

}  // namespace ardeno::studydb::postgresql
