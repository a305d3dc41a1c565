// Keying a study file with a new password and the current key settings.
#pragma once

#include <string>

#include "studydb/connection_string.h"

namespace ardeno::studydb {

// Copies the file's whole content into a new file beside it, keyed with
// newPassword and the current key settings, proves that it opens, and renames
// it over the old file, which keeps its mode. A file made with the earlier key
// settings is moved to the current ones. A failure leaves the old file as it
// was and throws ardeno::Error.
void RekeyStudyFile(const ConnectionTarget& target, const std::string& newPassword);

}  // namespace ardeno::studydb
