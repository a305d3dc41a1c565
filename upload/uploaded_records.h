// The handheld records an import has stored in the study database: their
// unique ids, kept so that their dirty flags can be cleared in one call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "handheld/solvane_util.h"

namespace ardeno {

class UploadedRecords {
 public:
  // dbname is the handheld database the records belong to.
  explicit UploadedRecords(std::string dbname) : dbname_(std::move(dbname)) {}

  // The count is a 16-bit number: one record too many raises an overflow.
  void Add(std::int32_t uniqueId);
  std::int16_t count() const { return static_cast<std::int16_t>(ids_.size()); }

  // DirtyBitOffRecsFromList over the records listed so far.
  void ClearDirtyFlags(CSolvaneUtil& util) const;

 private:
  std::string dbname_;
  std::vector<std::int32_t> ids_;
};

}  // namespace ardeno
