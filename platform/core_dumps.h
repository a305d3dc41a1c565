// A program that holds the study database's password in memory never leaves
// it in a core file: dumps are turned off for the whole process.
#pragma once

namespace ardeno::platform {

// No core file, and no other process of the same user reading this one's
// memory. Throws ardeno::Error when the system refuses.
void KeepSecretsOutOfCoreDumps();

}  // namespace ardeno::platform
