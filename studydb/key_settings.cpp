// The PRAGMA lines of the key derivation settings.
#include "studydb/key_settings.h"

namespace ardeno::studydb {

std::string KeySettingsSql(KeySettings settings, const std::string& schema) {
  const std::string prefix = "PRAGMA " + schema + ".";
  if (settings == KeySettings::Current) {
    return prefix + "kdf_iter = " + std::to_string(kCurrentKdfIterations) + "; " + prefix +
           "cipher_hmac_algorithm = HMAC_SHA512; " + prefix +
           "cipher_kdf_algorithm = PBKDF2_HMAC_SHA512;";
  }
  return prefix + "kdf_iter = " + std::to_string(kEarlierKdfIterations) + "; " + prefix +
         "cipher_page_size = 1024; " + prefix + "cipher_hmac_algorithm = HMAC_SHA1; " + prefix +
         "cipher_kdf_algorithm = PBKDF2_HMAC_SHA1;";
}

}  // namespace ardeno::studydb
