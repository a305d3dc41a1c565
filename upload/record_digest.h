// The digest that tells a handheld record's content apart in the upload
// ledger: a record whose unique id comes back with other bytes is new data.
#pragma once

#include <string>

#include "platform/sync_suite.h"

namespace ardeno {

// The byte count and a 64-bit FNV-1a hash of the bytes, as "count:hex".
std::string RecordDigest(const platform::Bytes& bytes);

}  // namespace ardeno
