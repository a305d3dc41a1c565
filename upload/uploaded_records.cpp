// The handheld records an import has stored.
#include "upload/uploaded_records.h"

#include <limits>

#include "platform/error.h"

namespace ardeno {

// Collects unique ids up to the 32767 that a 16-bit count can hold, raising an overflow before one
// more is added, and passes them together to one flag-clearing call.
void UploadedRecords::Add(std::int32_t uniqueId) {
  if (ids_.size() >= static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
    throw Error(kErrOverflow, "Overflow");
  }
  ids_.push_back(uniqueId);
}

void UploadedRecords::ClearDirtyFlags(CSolvaneUtil& util) const {
  util.DirtyBitOffRecsFromList(ids_, dbname_, count());
}

}  // namespace ardeno
