// Snapshots of the handheld, the study database and the dialog log.
#include "tools/demo/demo_snapshots.h"

#include <fstream>
#include <unordered_map>

#include "platform/palm_store.h"
#include "platform/sync_suite.h"
#include "studydb/connection.h"
#include "studydb/recordset.h"

namespace ardeno::tools {

namespace fs = std::filesystem;

namespace {

// Captures the handheld, the study database and the dialog log at one moment, and words the
// difference between two handheld captures. A handheld snapshot holds its own records, so one
// taken before a HotSync can be compared with one taken after it. HandheldChanges decides which
// databases differ and leaves the wording of a changed one to Describe. The study side is reduced
// to row counts and one status text, which callers compare themselves.
std::string Records(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " record" : " records");
}

// Matches records by uniqueId and sorts them into groups that do not overlap: a new id or
// different data counts as rewritten, and the dirty flag is compared only for the rest. With 52
// records before and after, equal data and the flag gone from all, the text is "52 records, dirty
// flags cleared on 52". Deleted records show only through the differing total, and a change in
// order or in other attributes leaves just the count.
std::string Describe(const std::vector<platform::PalmRecord>& before,
                     const std::vector<platform::PalmRecord>& after) {
  std::unordered_map<std::uint32_t, const platform::PalmRecord*> old_records;
  // Points into before, which must stay unchanged while the map is in use.
  for (const platform::PalmRecord& record : before) old_records[record.uniqueId] = &record;
  std::size_t cleared = 0, set = 0, rewritten = 0;
  for (const platform::PalmRecord& record : after) {
    const auto old = old_records.find(record.uniqueId);
    if (old == old_records.end() || old->second->data != record.data) {
      ++rewritten;
      continue;
    }
    const bool was_dirty = old->second->storedAttributes & platform::kRecordDirty;
    const bool is_dirty = record.storedAttributes & platform::kRecordDirty;
    cleared += was_dirty && !is_dirty;
    set += !was_dirty && is_dirty;
  }
  std::string text = Records(after.size());
  if (after.size() != before.size()) text += " (before: " + std::to_string(before.size()) + ")";
  if (rewritten > 0) text += ", " + std::to_string(rewritten) + " new or rewritten";
  if (cleared > 0) text += ", dirty flags cleared on " + std::to_string(cleared);
  if (set > 0) text += ", dirty flags set on " + std::to_string(set);
  return text;
}

std::int64_t Count(studydb::Connection& connection, const std::string& sql,
                   const studydb::Parameters& params = {}) {
  studydb::Recordset rows;
  rows.Open(connection, sql, params);
  // Reads the first row without testing for one, so sql must be a query that yields a row, as an
  // ungrouped COUNT does.
  return rows.Field(0).AsInteger();
}

// The JSON string that starts at `at` (just after its opening quote).
std::string JsonStringAt(const std::string& line, std::size_t at) {
  std::string text;
  for (; at < line.size() && line[at] != '"'; ++at) {
    // A backslash that ends the line has nothing to escape and is kept as it is.
    if (line[at] != '\\' || at + 1 == line.size()) {
      text += line[at];
      continue;
    }
    const char escaped = line[++at];
    if (escaped == 'n') {
      text += '\n';
    } else if (escaped == 't') {
      text += '\t';
    } else if (escaped == 'u') {
      text += ' ';  // other control characters: a blank is enough to read the box
      // Lands on the last of the four hex digits; the loop's own ++at then steps past it.
      at += 4;
    } else {
      text += escaped;
    }
  }
  return text;
}

}  // namespace

HandheldSnapshot SnapshotHandheld(const fs::path& handheld) {
  const platform::PalmStore store(handheld);
  HandheldSnapshot snapshot;
  for (const std::string& name : store.DatabaseNames()) {
    snapshot[name] = store.Load(name)->database().records;
  }
  return snapshot;
}

std::vector<std::string> HandheldChanges(const HandheldSnapshot& before,
                                         const HandheldSnapshot& after) {
  std::vector<std::string> lines;
  // The map is sorted, so created and changed databases come out in name order, followed by the
  // removed ones.
  for (const auto& [name, records] : after) {
    const auto old = before.find(name);
    if (old == before.end()) {
      lines.push_back(name + ": created, " + Records(records.size()));
      continue;
    }
    bool same = old->second.size() == records.size();
    // Records are compared position by position, so the same records in another order count as a
    // change. Equal sizes are established first, which keeps i valid in both lists.
    for (std::size_t i = 0; same && i < records.size(); ++i) {
      same = old->second[i].uniqueId == records[i].uniqueId &&
             old->second[i].storedAttributes == records[i].storedAttributes &&
             old->second[i].data == records[i].data;
    }
    if (!same) lines.push_back(name + ": " + Describe(old->second, records));
  }
  for (const auto& [name, records] : before) {
    if (!after.contains(name)) lines.push_back(name + ": removed");
  }
  return lines;
}

std::size_t DirtyRecords(const HandheldSnapshot& snapshot, const std::string& database) {
  const auto found = snapshot.find(database);
  if (found == snapshot.end()) return 0;
  std::size_t dirty = 0;
  for (const platform::PalmRecord& record : found->second) {
    if (record.storedAttributes & platform::kRecordDirty) ++dirty;
  }
  return dirty;
}

StudySnapshot SnapshotStudy(const DemoLayout& layout, const std::string& password) {
  studydb::Connection connection;
  connection.Open(studydb::ConnectionTarget{layout.databaseAddress, password});
  const std::string audit_sessions =
      "SELECT SessionID FROM tbl_DeviceSession WHERE SourceQuestionnaire = 'Alarm Audit'";
  StudySnapshot snapshot;
  snapshot.auditSessions =
      Count(connection, "SELECT COUNT(*) FROM (" + audit_sessions + ") AS audit_sessions");
  // Taken as the remainder so that the two counts add up to the whole table: of 60 sessions with 8
  // audits, 52 are diary sessions. Rows with a NULL SourceQuestionnaire land here as well, whereas
  // a "<>" condition would leave them out of both counts.
  snapshot.diarySessions =
      Count(connection, "SELECT COUNT(*) FROM tbl_DeviceSession") - snapshot.auditSessions;
  snapshot.auditEntries = Count(
      connection, "SELECT COUNT(*) FROM tbl_Result WHERE SessionID IN (" + audit_sessions + ")");
  snapshot.answers = Count(connection, "SELECT COUNT(*) FROM tbl_Result") - snapshot.auditEntries;
  studydb::Recordset status;
  status.Open(connection, "SELECT LastSyncStatus FROM tbl_Participant WHERE ParticipantCode = ?",
              {kDemoParticipant});
  // An unknown participant and a NULL status both leave lastSyncStatus empty.
  if (!status.Eof() && !status.Field(0).IsNull())
    snapshot.lastSyncStatus = status.Field(0).AsText();
  connection.Close();
  return snapshot;
}

std::vector<std::string> MessageBoxTexts(const fs::path& dialogLog) {
  std::vector<std::string> texts;
  std::ifstream log(dialogLog);
  const std::string key = "{\"text\": \"";
  std::string line;
  while (std::getline(log, line)) {
    // Only lines that begin with exactly this key, spacing included, are taken; others are
    // skipped. A log that cannot be opened gives an empty list.
    if (line.starts_with(key)) texts.push_back(JsonStringAt(line, key.size()));
  }
  return texts;
}

}  // namespace ardeno::tools
