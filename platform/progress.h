// Progress of long work in the conduit (sessions uploaded, tables written), for
// whoever watches the HotSync. Reports go to the file that ARDENO_PROGRESS_FILE
// names, one "WHAT DONE TOTAL" line each; without it they cost nothing.
#pragma once

#include <cstddef>
#include <string_view>

namespace ardeno::platform {

// Reports that `done` of `total` steps of `what` are finished. Cheap enough to
// call once per record: lines are written at most a few times a second, and
// always for the last step.
void ReportProgress(std::string_view what, std::size_t done, std::size_t total);

}  // namespace ardeno::platform
