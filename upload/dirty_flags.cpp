// Clearing the dirty flags of handheld records in parts the routine can count.
#include "upload/dirty_flags.h"

#include <algorithm>
#include <limits>

namespace ardeno {

// Cuts the id list into parts of at most 32767, the largest signed 16-bit count, and clears each
// with one call: 70000 ids go as 32767, 32767 and 4466. An empty list makes no call and gives
// true.
bool ClearDirtyFlags(CSolvaneUtil& util, const std::vector<std::int32_t>& ids,
                     const std::string& dbname) {
  constexpr std::size_t kPart = std::numeric_limits<std::int16_t>::max();
  bool cleared = true;
  for (std::size_t from = 0; from < ids.size(); from += kPart) {
    const std::size_t count = std::min(kPart, ids.size() - from);
    const std::vector<std::int32_t> part(ids.begin() + static_cast<std::ptrdiff_t>(from),
                                         ids.begin() + static_cast<std::ptrdiff_t>(from + count));
    // The call stands before the && so that later parts are still tried after one has failed.
    cleared = util.DirtyBitOffRecsFromList(part, dbname, static_cast<std::int16_t>(count)) &&
              cleared;
  }
  return cleared;
}

}  // namespace ardeno
