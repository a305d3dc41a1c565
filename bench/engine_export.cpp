// The engine's own clients exporting the answer rows.
#include "bench/engine_export.h"

#include <fstream>

#include "bench/scale_study.h"
#include "studydb/key_settings.h"

namespace ardeno::bench {

namespace {

// Wraps the text in single quotes and doubles each quote inside it, so it's becomes 'it''s' and
// cannot end the SQL literal early.
std::string SqlText(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

// Only describes the command and leaves running and timing it to the caller; for a file, though,
// the script is written to disk here, so folder must already exist.
TimedCommand EngineExport(const std::string& address, bool onServer,
                          const std::filesystem::path& folder,
                          const std::filesystem::path& output) {
  if (onServer) {
    return {"psql COPY TO STDOUT (csv)",
            {"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", address, "-c",
             "COPY (" + std::string(kAnswerRowsQuery) + ") TO STDOUT WITH (FORMAT csv, HEADER)"},
            "/dev/null",
            output};
  }
  // The key settings the program makes files with, then the query.
  const std::filesystem::path script = folder / "engine-export.sql";
  // The key comes first because the file cannot be read without it, and its settings must be in
  // force before the query touches a page. The unnamed stream closes at the semicolon, so the
  // script is complete before the shell is started.
  std::ofstream(script) << "PRAGMA key = " << SqlText(kStudyPassword) << ";\n"
                        << studydb::KeySettingsSql(studydb::KeySettings::Current, "main") << "\n"
                        << ".headers on\n.mode csv\n"
                        << kAnswerRowsQuery << ";\n";
  return {"sqlcipher shell .mode csv", {"sqlcipher", "-bail", address}, script, output};
}

}  // namespace ardeno::bench
