// Help texts of the ardeno commands.
#include "tools/command_help.h"

#include <map>
#include <string>

namespace ardeno::tools {

namespace {

// Answers a request for help with the text of one command. CommandHelp takes the command's full
// name, looks it up in the map held by Texts and returns a view of the text found, or this general
// one when the name is not there. The map is built on the first request and kept until the program
// ends, so a caller may hold on to the view and has nothing to free. The password passage below is
// joined into the studydb texts while the map is built. What the texts promise is carried out by
// other code, so a changed option or exit status must be changed here by hand.
constexpr std::string_view kGeneral = R"(
Exit status: 0 done, 1 failed (the reason is on standard error), 2 wrong command line.
)";

// Shared by the entries for studydb init, sql, load and rekey, so a change to the password rule is
// made once and shows in all four. The raw string begins and ends with a line break, and so do the
// pieces around it. Where two pieces meet, the break that ends one and the break that begins the
// next make a blank line, which sets this passage apart as a paragraph. Dropping either break
// would run it together with its neighbour. A string_view has no + with a std::string in the C++
// standards before C++26, hence the std::string made from it at each use.
constexpr std::string_view kStudyPassword = R"(
Password: the first line of --password-file F, else the database_password setting of
the folder that holds FILE (ArdenoSync.conf there, which must be chmod 600), overridden
by ARDENO_DATABASE_PASSWORD. It is never taken from the command line, and errors name
where it came from, never the password itself.
)";

// A function and not a plain global, so the map is built when first asked for and cannot be read
// before it exists, whatever order the program's globals are set up in. The comparator std::less<>
// lets find take a string_view directly; with the default std::less<std::string> the caller would
// have to make a std::string for each lookup. The result is a const reference, so callers share
// the one map and cannot change it. That matters because CommandHelp hands out views into its
// strings, and altering or erasing an entry would leave such views dangling.
const std::map<std::string, std::string, std::less<>>& Texts() {
  // Initialised once, on the first call; C++ makes other threads that arrive meanwhile wait. A key
  // is the full name, "ardeno" and the command words with single spaces, as in "ardeno studydb
  // init". The order of entries is free, since the map sorts them, but keys must differ: of two
  // equal ones a single entry is kept, without an error. In these raw strings a backslash stands
  // for itself, so \t reaches the reader as two characters. A closing parenthesis directly
  // followed by a double quote would end the text early.
  static const std::map<std::string, std::string, std::less<>> texts = {
      {"ardeno hotsync", R"(
Starts a HotSync session on the handheld folder, runs the conduit (ardenosync beside
ardeno unless a PROGRAM follows "--") and ends the session.

While it runs, the sync log's lines appear on standard output as they are written, and
the conduit's progress on standard error (a bar on a terminal, a line every few seconds
in a pipe). It ends with one outcome line on standard error: what was stored, whether a
new protocol was loaded, what stays on the handheld and what went wrong. The session's
sync log, every message box with its answer and the outcome line are kept in
HANDHELD/last-hotsync.txt.

Options:
  --user NAME   the HotSync user (default: the handheld's own, HANDHELD/.user)

Environment:
  ARDENO_ANSWERS       answers to questions when there is no terminal (yes,no,cancel)
  ARDENO_DIALOG_LOG    file that records every message box (set to a private file if unset)
  ARDENO_PROGRESS_FILE set for the conduit to report progress into
  ARDENO_HANDHELD      set for the conduit to the handheld folder
The conduit reads ArdenoSync.conf of its program folder and ARDENO_DATABASE_PASSWORD.

Exit status: 0 the HotSync did its job; 1 it did not (the outcome line says why); 2
wrong command line; otherwise the conduit's own status (2 no HotSync, 3 the HotSync
query failed, 4 the sync driver stopped, 127 the conduit could not be started, 128+N
killed by signal N).

Example:
  ardeno hotsync ~/handhelds/P101
)"},
      {"ardeno check", R"(
Checks a study's set-up item by item and prints [ok] or [FAIL] with the fix for each:
the settings file and its permissions, the study database and its password, the
tables and columns the conduit uses, that no two active participants share a code,
and for each active participant the protocol, its account, the protocol document in
Backup/ (readable and well-formed, else the line, column and reason; questionnaire
names and first items present in the database; alert types known, with alarm times
in tbl_AlertTime for scheduled and perdevice alerts and their parameters for the
others; item types exact; every nextitem naming an item; answer codes unique and
clear of -9999, -9991 and -9992). With a HANDHELD also its participant code (USER in
Personalization-Tqvs) and that participant in the database.

Reads PROGRAMFOLDER/ArdenoSync.conf, ARDENO_DATABASE_PASSWORD, database_url
(ARDENO_DATABASE_URL) for a study database on a server and, when the folder's path
contains "Projects" (debug mode, which check names), the debug_folder setting
(ARDENO_DEBUG_FOLDER), where the conduit then looks for the study database.

Exit status: 0 every item passed, 1 an item failed, 2 wrong command line.

Example:
  ardeno check /srv/study ~/handhelds/P101
)"},
      {"ardeno results", R"(
Prints every stored answer joined with its session: participant, questionnaire,
session, session_begin, item, answer, answer_time, one row each. With --wide one row
per session and a column per item in the protocol document's question order (the same
columns whatever the filter); an item answered more than once in a session gets a
column per answer: D1, D1_2, D1_3. Times are UTC in ISO 8601 (2024-03-05T07:30:00Z).
CSV follows RFC 4180 (CRLF line ends, quoted fields), UTF-8; TSV writes tab, line
break and backslash as \t, \n, \r, \\ and a missing value as \N. A filter that
matches nothing says so on standard error.

Options:
  --participant CODE   only this participant (a code the study database knows)
  --from DATE          from DATE on (YYYY-MM-DD): a session by its begin, an audit
                       entry by its own time
  --to DATE            up to and including DATE
  --format csv|tsv|sav|dta
                       default csv; sav is an SPSS system file, dta a Stata file
                       (both need --out): variable labels from the question texts,
                       value labels from the response options, the reserved codes
                       -9999, -9991, -9992 declared missing (see
                       docs/statistics-packages.md)
  --out FILE           write to FILE instead of standard output
  --wide               one row per session
  --audit              include the alarm audit entries (questionnaire "Alarm Audit"),
                       one row per entry; in the wide form with the columns
                       audit_entry, audit_time and audit_value

Reads PROGRAMFOLDER/ArdenoSync.conf, ARDENO_DATABASE_PASSWORD, database_url
(ARDENO_DATABASE_URL) and, for sav and dta, the protocol documents in
PROGRAMFOLDER/Backup.
Exit status: 0 done, 1 failed, 2 wrong command line (also an unknown or empty
participant code, a day the calendar lacks, --from after --to).

Example:
  ardeno results /srv/study --from 2024-03-01 --wide > answers.csv
  ardeno results /srv/study --wide --format sav --out study.sav
)"},
      {"ardeno codebook", R"(
Describes each variable of the study's wide export (ardeno results --wide): its name
and the item it renames, question text, questionnaire, type, response codes with
labels, missing codes, how many answers the study holds and how many of them are a
missing code. HTML needs no script and prints as it shows.

Options:
  --format html|csv    default html
  --out FILE           write to FILE instead of standard output

Reads PROGRAMFOLDER/ArdenoSync.conf, ARDENO_DATABASE_PASSWORD and the protocol
documents in PROGRAMFOLDER/Backup.
Exit status: 0 done, 1 failed, 2 wrong command line.

Example:
  ardeno codebook /srv/study --out codebook.html
)"},
      {"ardeno protocol preview", R"(
Writes one HTML page (no script) showing the protocol document as the participant will
meet it: a panel per question in order with its text, response options, where each
answer jumps to and the don't-know answer, and the alarms on a week. The document is
read with the transformation's own rules; the problems ardeno check names in a
document, and the messages the transformation would show, are listed at the top.

Options:
  --out FILE           the page to write (required)

Exit status: 0 written and no problem found, 1 failed or problems found (the page is
still written), 2 wrong command line.

Example:
  ardeno protocol preview "Backup/Mood and Sleep.tqv" --out preview.html
)"},
      {"ardeno report", R"(
Writes one self-contained HTML page (no network needed to open it) naming the study's
protocols and the period: per participant the last HotSync and its outcome (failures
highlighted), records left on the handheld, days since, the HotSync history of the
period, sessions per day as a chart with its values written on it (a line instead for
a participant without data), prompts sounded and answered (from the alarm audit
entries) as a compliance chart, and who needs a reminder (no recent HotSync, or the
last one failed).

Options:
  --out FILE           the page to write (required)
  --days N             the period's length in days (default 28)
  --until DATE         the period's last day, YYYY-MM-DD, a day of the calendar
                       (default today, UTC)
  --remind-after N     remind active participants without a HotSync for more than N
                       days (default 3)
  --title TEXT         the page's title

Reads PROGRAMFOLDER/ArdenoSync.conf and ARDENO_DATABASE_PASSWORD.
Exit status: 0 written, 1 failed, 2 wrong command line.

Example:
  ardeno report /srv/study --out report.html
)"},
      {"ardeno studydb init", std::string(R"(
Creates FILE as an empty study database with the schema, keyed with the password. It
refuses when that password is not the one the conduit beside FILE would use: when
ArdenoSync.conf there sets database_password but group or others can read it (the
conduit then ignores it), or when --password-file differs from the setting. When no
password is configured at all, it makes a random one and writes it as database_password
into ArdenoSync.conf beside FILE (created 0600), and says so. FILE is created 0600.
)") + std::string(kStudyPassword) + R"(
Exit status: 0 created, 1 refused or failed (FILE is never overwritten), 2 wrong
command line.

Example:
  printf 'database_password = %s\n' "$PW" > /srv/study/ArdenoSync.conf
  chmod 600 /srv/study/ArdenoSync.conf
  ardeno studydb init /srv/study/ARDENO.cldf
)"},
      {"ardeno studydb sql", std::string(R"(
Runs one statement with VALUEs bound to its "?" placeholders (values that begin with
"-" go after "--"). A query prints a header line and one tab-separated line per row
(\t, \n, \r, \\ inside values, \N for Null); any other statement prints how many rows
it changed.
)") + std::string(kStudyPassword) + R"(
Exit status: 0 done, 1 failed, 2 wrong command line.

Example:
  ardeno studydb sql /srv/study/ARDENO.cldf "SELECT * FROM tbl_Participant WHERE Active = ?" 1
)"},
      {"ardeno studydb load", std::string(R"(
Runs every statement of SCRIPT.sql in one transaction and prints how many statements
ran and rows changed. On the first failure nothing is changed and the error names the
line. Leave BEGIN and COMMIT out of the script.
)") + std::string(kStudyPassword) + R"(
Exit status: 0 loaded, 1 failed (nothing changed), 2 wrong command line.

Example:
  ardeno studydb load /srv/study/ARDENO.cldf study.sql
)"},
      {"ardeno studydb rekey", std::string(R"(
Keys FILE with a new password of at least 12 characters, and moves a file made with the
earlier key settings (64,000 iterations) to the current ones (256,000). The new password
comes from the first line of --new-password-file N, else is asked for twice on a
terminal, else is the first line of standard input. Afterwards put it into
database_password of ArdenoSync.conf beside FILE; the command says where. Every error
names FILE and where its current password came from.
)") + std::string(kStudyPassword) + R"(
Exit status: 0 rekeyed, 1 failed (the file keeps its old password), 2 wrong command line.

Example:
  ardeno studydb rekey /srv/study/ARDENO.cldf --new-password-file new.pw
)"},
      {"ardeno handheld init", R"(
Makes the folder (and its parents) as an empty handheld; --user NAME writes the
handheld's own user name to DIR/.user, which ardeno hotsync uses unless given --user.

Exit status: 0 done, 1 failed, 2 wrong command line.

Example:
  ardeno handheld init ~/handhelds/P101 --user P101
)"},
      {"ardeno handheld ls", R"(
Lists the handheld's databases: name, type, creator, number of records and of dirty
records (not yet uploaded). Reads the files only.

Exit status: 0 done, 1 failed (no such folder), 2 wrong command line.

Example:
  ardeno handheld ls ~/handhelds/P101
)"},
      {"ardeno handheld dump", R"(
Shows each record's unique id, attribute flags, category and raw bytes (a zero byte as
"|", other control bytes as \xNN). Reads the file only; `ardeno handheld show` decodes
the known databases.

Exit status: 0 done, 1 failed, 2 wrong command line.

Example:
  ardeno handheld dump ~/handhelds/P101 Answer-Tqvs
)"},
      {"ardeno handheld setting", R"(
Adds or replaces the record NAME of a settings database (made when missing), marked
dirty as the handheld application would. The participant code is USER in
Personalization-Tqvs; the database name is exact.

Exit status: 0 done, 1 failed (no such folder), 2 wrong command line.

Example:
  ardeno handheld setting ~/handhelds/P101 Personalization-Tqvs USER P101
)"},
      {"ardeno handheld export", R"(
Prints a database as one table of the table exchange document (--modified: dirty
records only; --escaped: the %-escaped form). It runs inside a HotSync session, so the
handheld's sync.log gets the session's lines.

Exit status: 0 done, 1 failed, 2 wrong command line.

Example:
  ardeno handheld export ~/handhelds/P101 Session-Tqvs --modified
)"},
      {"ardeno handheld apply", R"(
Carries out a table exchange document (create, delete or read each table) on the
handheld inside a HotSync session and prints the sync log lines it gave.

Exit status: 0 done, 1 failed, 2 wrong command line.

Example:
  ardeno handheld apply ~/handhelds/P101 tables.xml
)"},
      {"ardeno handheld diary", R"(
Plays the participant: for N days (default 7, ending yesterday, or from --start) writes
the sessions, answers and alarm audit entries the protocol on the handheld asks for,
all dirty, as the handheld application would. The same --seed gives the same diary.
Needs a protocol on the handheld (a first HotSync loads it).

Exit status: 0 done, 1 failed, 2 wrong command line.

Example:
  ardeno handheld diary ~/handhelds/P101 --days 14 --seed 7
)"},
      {"ardeno demo", R"(
Sets up the sample study (program folder, keyed study database, protocol document) and
participant P101's handheld in D, runs a HotSync that loads the protocol, a week of
simulated diary, a HotSync that uploads it and one that finds nothing new, and checks
that everything arrived. An earlier demo folder is replaced; any other non-empty folder
is refused. At the end it lists commands to look around with.

--server keeps the study database on a throwaway PostgreSQL server of the demo's own
(started in D/server, stopped and removed at the end) instead of a SQLCipher file; the
program folder's ArdenoSync.conf names it with database_url, as a site of a multi-site
study would.

Exit status: 0 everything arrived, 1 something did not (it says what), 2 wrong command
line.

Example:
  ardeno demo --dir /tmp/ardeno-demo
)"},
      {"ardeno handheld show", R"(
Shows each record of a database the system knows, decoded: the nine protocol tables,
Session-Tqvs, Answer-Tqvs and the settings databases, with the fields' names, Palm
times as dates and texts as text (a protocol's wireless password is hidden). Reads the
database file only. `ardeno handheld dump` shows the raw bytes of any database.

Exit status: 0 done, 1 failed (no such database or layout), 2 wrong command line.

Example:
  ardeno handheld show ~/handhelds/P101 Session-Tqvs
)"},
  };
  // Later calls come straight here and return the same object, so iterators from separate calls
  // belong to one map and may be compared, as CommandHelp does. Nothing changes the map once it is
  // built, which lets several threads read it without a lock. It is destroyed with the other
  // static objects at program exit; code that runs after that point, such as the destructor of a
  // static object completed earlier, must not use a view taken from it.
  return texts;
}

}  // namespace

// Only a complete name finds its entry: there is no search by prefix and no folding of case.
// "ardeno studydb init" gives that command's text, while "ardeno studydb", "studydb init", "Ardeno
// check" and an empty name all give the general one. A command added without an entry in Texts
// therefore still compiles and runs, but its help shows nothing except the exit status lines. The
// returned text starts with the line break that follows the opening of its raw string and ends
// with another, so a caller who prints it needs to add neither.
std::string_view CommandHelp(std::string_view fullName) {
  // On the first request this call also builds the whole map, so that one costs more than those
  // after it. The name is compared byte by byte with the keys, and no std::string is made from it
  // on the way. The argument is needed only during the search: the iterator points to the map's
  // own entry, so the result does not depend on how long the caller keeps the name.
  const auto found = Texts().find(fullName);
  // The end test must come before found->second is read, as the end iterator points to no entry.
  // Both outcomes are views of text that outlives the call: kGeneral refers to a string literal,
  // and found->second is a string inside the static map, viewed here without a copy. Making a
  // std::string on either side would turn the result into a view of a temporary that is gone once
  // the function returns. An unknown name is not an error here, and the caller cannot tell it from
  // a known one except by the text.
  return found == Texts().end() ? kGeneral : std::string_view(found->second);
}

}  // namespace ardeno::tools
