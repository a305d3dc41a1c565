// ardeno check's first items: the study folder itself, the conduit that a
// HotSync of it runs, and that the conduit's version is the toolbox's.
#pragma once

#include <string>

#include "tools/check/check_list.h"

namespace ardeno::tools {

void CheckStudyFolderAndConduit(CheckList& list, const std::string& folder);

}  // namespace ardeno::tools
