// SHA-256 through the system's OpenSSL library, which SQLCipher already uses.
#include "studydb/sha256_text.h"

#include <openssl/evp.h>

#include "platform/error.h"

namespace ardeno::studydb {

// Hashes the bytes of the text in one OpenSSL call and spells the digest in hex; a failing call
// throws.
std::string Sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw Error(kErrRunTime, "SHA-256 is not available from the system's OpenSSL library");
  }
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // The high four bits come first: a byte of 0xa7 gives "a", then "7".
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 0x0f];
  }
  return hex;
}

}  // namespace ardeno::studydb
