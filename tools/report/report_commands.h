// ardeno results, report and codebook: the stored answers as a table or a
// statistics file, the study team's report page, and the variables explained.
#pragma once

#include "tools/command_line.h"

namespace ardeno::tools {

// results PROGRAMFOLDER [--participant CODE] [--from DATE] [--to DATE] [--format F] [--out FILE]
//         [--wide] [--audit]
int ResultsCommand(const Arguments& arguments);
// report PROGRAMFOLDER --out FILE.html [--days N] [--until DATE] [--remind-after N] [--title T]
int ReportCommand(const Arguments& arguments);
// codebook PROGRAMFOLDER [--format F] [--out FILE]
int CodebookCommand(const Arguments& arguments);

}  // namespace ardeno::tools
