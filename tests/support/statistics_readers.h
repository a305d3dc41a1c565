// Two readers of SPSS and Stata files that no one here wrote, run as the user
// would run them: PSPP in batch mode and R's haven. A reader that is missing
// fails the calling test (scripts/install-deps.sh installs both).
#pragma once

#include <filesystem>
#include <string>

namespace ardeno::testing {

// PSPP's CSV output of DISPLAY DICTIONARY, DISPLAY FILE LABEL and LIST for the
// .sav file. Runs in `folder`, where it leaves its syntax file.
std::string PsppCsv(const std::filesystem::path& savFile, const std::filesystem::path& folder);

// What haven reads from a .sav or .dta file with its default settings, one line a
// fact, fields separated by tabs:
//   file  LABEL
//   variable  NAME  LABEL  CLASS
//   value  NAME  ROW  VALUE  [missing MARK]  [label LABEL]
// VALUE is a text quoted as R quotes it, a number as R prints it with 15 digits,
// a moment as YYYY-MM-DD HH:MM:SS, a day as YYYY-MM-DD, a time of day as HH:MM:SS,
// or NA; MARK is the user-missing value haven turned into NA (.sav; empty for a
// moment) or the tag letter of the extended missing value (.dta), LABEL the value
// label of the value or the missing value.
std::string HavenListing(const std::filesystem::path& file);

// What haven reads of one variable's dictionary, one line a fact:
//   format  FORMAT        (format.spss or format.stata)
//   label  VALUE  LABEL   (each value label, the tag letter for a tagged missing value)
std::string HavenDictionary(const std::filesystem::path& file, const std::string& variable);

}  // namespace ardeno::testing
