// ardeno protocol preview: a protocol document shown as the participant meets it.
#pragma once

#include "tools/command_line.h"

namespace ardeno::tools {

// protocol preview DOCUMENT.tqv --out FILE.html
int ProtocolPreviewCommand(const Arguments& arguments);

}  // namespace ardeno::tools
