// The entries of ardeno studydb and its members: usage, summary and help.
#include "tools/studydb/studydb_command_table.h"

#include <string>
#include <string_view>

#include "tools/studydb/studydb_command.h"

namespace ardeno::tools {

namespace {

// Where every studydb command takes the database's password from.
constexpr std::string_view kStudyPassword = R"(
Password: the first line of --password-file F, else the database_password setting of
the folder that holds FILE (ArdenoSync.conf there, which must be chmod 600), overridden
by ARDENO_DATABASE_PASSWORD. It is never taken from the command line: a server address
there that holds a password (postgresql://USER:PW@..., ?password=, password=) is refused,
since every user of the machine can read a command line; give it by database_password,
PGPASSWORD or ~/.pgpass, or --password-file instead. A database_password that
ArdenoSync.conf could not give back unchanged (blanks at either end, only blanks, a line
break or other control character) is refused. Errors name where the password came
from, never the password itself.
)";

}  // namespace

// Returns a tree with one top entry, studydb, which has no function and no help of its own; its
// last value is the list of member commands, each with its own function. Values go by position, so
// a new command needs name, arguments, summary, help and function in that order. The help is plain
// text that nothing ties to the code: the 12-character minimum that init describes, for instance,
// is applied through UnfitNewPassword in StudyDbInitCommand, so a changed rule or option must be
// changed here too.
const CommandTable& StudyDbCommands() {
  // Built once, on the first call, which is also when the help texts are joined. The explicit
  // std::string around the pieces is needed because a raw literal and a string_view cannot be
  // added directly. kStudyPassword starts and ends with a line break, and the literal after it
  // starts with one, so the password paragraph gets a blank line on both sides; keep those breaks
  // when editing. The last part of rekey's help uses the delimiter "example" because its text
  // contains a closing parenthesis followed by a quote, in $(cat new.pw)", which would end a plain
  // raw literal early.
  static const CommandTable commands = {
      {"studydb", "COMMAND ...", "create and inspect a study database", "", nullptr,
       {
           {"init", "FILE [--password-file F]",
            "create an empty keyed study database with the schema",
            std::string(R"(
Creates FILE as an empty study database with the schema, keyed with the password. It
refuses when that password is not the one the conduit beside FILE would use: when
ArdenoSync.conf there sets database_password but group or others can read it (the
conduit then ignores it), when --password-file differs from the setting, or when the
password has fewer than 12 characters (counted as characters, not bytes). When no
password is configured at all, it makes a random one and writes it as database_password
into ArdenoSync.conf beside FILE (created 0600), and says so. FILE is created 0600.
)") + std::string(kStudyPassword) + R"(
Exit status: 0 created, 1 refused or failed (FILE is never overwritten), 2 wrong
command line.

Example:
  mkdir -m 700 ~/mood-study
  printf 'database_password = %s\n' "$PW" > ~/mood-study/ArdenoSync.conf
  chmod 600 ~/mood-study/ArdenoSync.conf
  ardeno studydb init ~/mood-study/ARDENO.cldf
)",
            StudyDbInitCommand},
           {"sql", "FILE SQL [VALUE...] [--reason TEXT] [--password-file F]",
            "run one statement with bound values; print its rows, or how many rows it changed",
            std::string(R"(
Runs one statement with VALUEs bound to its "?" placeholders (values that begin with
"-" go after "--"). A query prints a header line and one tab-separated line per row
(\t, \n, \r, \\ inside values, \N for Null); any other statement prints how many rows
it changed. Every change or removal of a stored session or answer is recorded in the
audit trail (tbl_AuditTrail) by the database itself; --reason TEXT records TEXT as
the reason for the statement's changes.
)") + std::string(kStudyPassword) + R"(
Exit status: 0 done, 1 failed, 2 wrong command line.

Example:
  ardeno studydb sql ~/mood-study/ARDENO.cldf "SELECT * FROM tbl_Participant WHERE Active = ?" 1
)",
            StudyDbSqlCommand},
           {"load", "FILE SCRIPT.sql [--password-file F]",
            "run a script of many statements in one transaction and say how many rows changed",
            std::string(R"(
Runs every statement of SCRIPT.sql in one transaction and prints how many statements
ran and rows changed. On the first failure nothing is changed and the error names the
line. Leave BEGIN and COMMIT out of the script.
)") + std::string(kStudyPassword) + R"(
Exit status: 0 loaded, 1 failed (nothing changed), 2 wrong command line.

Example:
  ardeno studydb load ~/mood-study/ARDENO.cldf study.sql
)",
            StudyDbLoadCommand},
           {"rekey", "FILE [--password-file F] [--new-password-file N]",
            "key the database with a new password (asked for, or read from N or standard input)",
            std::string(R"(
Keys FILE with a new password of at least 12 characters (counted as characters, not
bytes) that ArdenoSync.conf can hold as it is: no blanks at either end, not only blanks,
no tab, line break or other control character. It moves a file made with the
earlier key settings (64,000 iterations) to the current ones (256,000). The new password
comes from the first line of --new-password-file N, else is asked for twice on a
terminal, else is the first line of standard input. Afterwards put it into
database_password of ArdenoSync.conf beside FILE; the command says where. Every error
names FILE and where its current password came from.
)") + std::string(kStudyPassword) + R"example(
Exit status: 0 rekeyed, 1 failed (the file keeps its old password), 2 wrong command line.

Example:
  ardeno studydb rekey ~/mood-study/ARDENO.cldf --new-password-file new.pw
  printf 'database_password = %s\n' "$(cat new.pw)" > ~/mood-study/ArdenoSync.conf
)example",
            StudyDbRekeyCommand},
           {"zone", "DATABASE CODE [ZONE] [--clear] [--password-file F]",
            "set, show or clear the time zone a participant lives in",
            std::string(R"(
The handheld keeps its own wall-clock time with no zone: tbl_DeviceSession.BeginTime
and EndTime and tbl_Result.ResultTime are the participant's local times. The
participant's zone says which instants they are, so that exports give each as local
time with its UTC offset and as UTC. With ZONE (an IANA name: Europe/Berlin,
America/New_York, Asia/Kolkata) it sets the zone of participant CODE in
tbl_ParticipantZone, replacing an earlier one; a name the time-zone database does not
know is refused. With --clear it removes it. With neither it shows the zone in use and
where it comes from: set by the study team, else the desktop's zone of the
participant's latest HotSync (tbl_SyncHistory.DesktopTimeZone), else unknown. Nothing
the conduit stored is changed. DATABASE is the study database file or a
postgresql:// URL; CODE must be in tbl_Participant.
)") + std::string(kStudyPassword) + R"(
Exit status: 0 done, 1 unknown zone, unknown participant or failed, 2 wrong command
line.

Example:
  ardeno studydb zone ~/mood-study/ARDENO.cldf P101 Europe/Berlin
  ardeno studydb zone ~/mood-study/ARDENO.cldf P101
)",
            StudyDbZoneCommand},
           {"site", "ACTION DATABASE [NAME] [CODE...] [--reader] [--settings F]",
            "keep a server's sites apart: a login role per site that sees only its participants",
            std::string(R"(
ACTION is add, list, remove or assign. On a PostgreSQL server (a study database file
has no roles, and is refused), run by
the role that owns the study tables:
  site add DATABASE NAME [--settings F]   makes the site's login role with a new
      random password and writes the settings file of the site's desktop (F, else
      ArdenoSync-NAME.conf here; created 0600, never overwritten): its database_url
      and database_password. The password is printed nowhere else. The first site
      puts every table of participants' data under row-level security, which the
      owner's role is held to as well, with a policy that lets it see and change all.
  site add DATABASE NAME --reader        makes a study-wide reader instead: it sees
      every site's rows and changes none (for the statistics).
  site assign DATABASE NAME CODE...      puts the participants, and every row already
      stored for them, into the site.
  site list DATABASE                     the sites, their roles and participants
      (none on a file).
  site remove DATABASE NAME              drops the site's role; its rows stay.
NAME is lower-case letters, digits and _, starting with a letter, at most 24; the
role is the database's name, "_site_" (or "_reader_") and NAME. A site's conduit
uploads and reads only its own participants, and results, report, codebook and check
run from its study folder see only them.
)") + std::string(kStudyPassword) + R"(
Exit status: 0 done, 1 refused or failed (assign: some code not found), 2 wrong
command line.

On a server, as the owner: ardeno studydb site add "host=db.example.org dbname=mood"
north --settings north.conf, then ardeno studydb site assign "host=db.example.org
dbname=mood" north P101 P102. On a file, list says there are none.

Example:
  ardeno studydb site list ~/mood-study/ARDENO.cldf
)",
            StudyDbSiteCommand},
           {"verify", "DATABASE [--password-file F]",
            "check the audit trail's chain of hashes and name the first bad row",
            std::string(R"(
Every row of the audit trail (tbl_AuditTrail) carries the SHA-256 hash of its fields
and of the row before it, and every HotSync history row the hash of the trail's last
row as it began. verify recomputes the chain and checks each HotSync's head, and says
whether the trail is as it was recorded; otherwise it names the first row changed,
removed or put in behind it. On a file, rows written where no program computed their
hash (a hand edit in the sqlcipher shell) are sealed first, as any run of ardeno does.
Run it as the owner or a study-wide reader: a site's role sees only its own rows.
)") + std::string(kStudyPassword) + R"(
Exit status: 0 consistent, 1 a bad row found or failed, 2 wrong command line.

Example:
  ardeno studydb verify ~/mood-study/ARDENO.cldf
)",
            StudyDbVerifyCommand},
       }},
  };
  // Every call returns the same object, which lives until the program ends, so a caller may keep
  // references to its entries and their texts.
  return commands;
}

}  // namespace ardeno::tools
