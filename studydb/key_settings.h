// How a study file's key is derived from its password. New files use the
// current settings; files made before them keep opening with the earlier ones
// until `ardeno studydb rekey` moves them.
#pragma once

#include <string>

namespace ardeno::studydb {

enum class KeySettings {
  // PBKDF2 with 256,000 iterations and the strongest HMAC and key derivation
  // the installed SQLCipher offers (SHA-512 from SQLCipher 4; SHA-1 before it,
  // which knows no other).
  Current,
  // SQLCipher 3's defaults: PBKDF2-HMAC-SHA1, 64,000 iterations, 1024-byte pages.
  Earlier,
};

inline constexpr int kCurrentKdfIterations = 256000;
inline constexpr int kEarlierKdfIterations = 64000;

// The PRAGMA lines that select the settings for the named database ("main" or
// an attached one), to run right after its key is given. A SQLCipher that does
// not know an algorithm PRAGMA ignores it.
std::string KeySettingsSql(KeySettings settings, const std::string& schema);

}  // namespace ardeno::studydb
