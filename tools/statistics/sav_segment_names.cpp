// Walking the dictionary records of a system file to rename string segments.
#include "tools/statistics/sav_segment_names.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "platform/error.h"

namespace ardeno::tools {

namespace {

constexpr std::size_t kHeaderSize = 176, kLayoutCodeAt = 64, kShortNameSize = 8;
constexpr std::int32_t kVariableRecord = 2, kValueLabelRecord = 3, kLabelIndexRecord = 4,
                       kDocumentRecord = 6, kExtensionRecord = 7, kDictionaryEnd = 999;
constexpr std::int32_t kLongNamesSubtype = 13;

class Dictionary {
 public:
  explicit Dictionary(std::string& bytes) : bytes_(bytes) {
    Need(kHeaderSize);
    swapped_ = Int(kLayoutCodeAt) != 2 && Int(kLayoutCodeAt) != 3;
  }

  void RenameSegments() {
    std::size_t at = kHeaderSize;
    for (std::int32_t type = Int(at); type != kDictionaryEnd; type = Int(at)) {
      at += 4;
      if (type == kVariableRecord) {
        at = Variable(at);
      } else if (type == kValueLabelRecord) {
        const std::int32_t count = Count(at);
        at += 4;
        for (std::int32_t i = 0; i < count; ++i) {
          Need(at + 9);
          at += 8 + (static_cast<unsigned char>(bytes_[at + 8]) + 8) / 8 * 8;
        }
      } else if (type == kLabelIndexRecord) {
        at += 4 + 4 * static_cast<std::size_t>(Count(at));
      } else if (type == kDocumentRecord) {
        at += 4 + 80 * static_cast<std::size_t>(Count(at));
      } else if (type == kExtensionRecord) {
        const std::int32_t subtype = Int(at);
        const auto size = static_cast<std::size_t>(Count(at + 4)) *
                          static_cast<std::size_t>(Count(at + 8));
        Need(at + 12 + size);
        if (subtype == kLongNamesSubtype) ReadLongNames(bytes_.substr(at + 12, size));
        at += 12 + size;
      } else {
        throw Error(kErrRunTime, "cannot read the dictionary of the SPSS file just written");
      }
    }
    if (variables_.empty()) return;  // no segments without the long names record
    std::size_t number = 0;
    for (const std::size_t name : names_) {
      const std::string current = Name(name);
      if (variables_.count(current)) continue;
      std::string fresh;
      do fresh = "SEG" + std::to_string(++number); while (variables_.count(fresh));
      fresh.resize(kShortNameSize, ' ');
      bytes_.replace(name, kShortNameSize, fresh);
    }
  }

 private:
  void Need(std::size_t end) const {
    if (end > bytes_.size()) {
      throw Error(kErrRunTime, "cannot read the dictionary of the SPSS file just written");
    }
  }

  std::int32_t Int(std::size_t at) const {
    Need(at + 4);
    std::uint32_t value = 0;
    std::memcpy(&value, bytes_.data() + at, 4);
    if (swapped_) value = __builtin_bswap32(value);
    return static_cast<std::int32_t>(value);
  }

  std::int32_t Count(std::size_t at) const {
    const std::int32_t count = Int(at);
    if (count < 0) throw Error(kErrRunTime, "cannot read the dictionary of the SPSS file");
    return count;
  }

  std::string Name(std::size_t at) const {
    std::string name = bytes_.substr(at, kShortNameSize);
    return name.erase(name.find_last_not_of(' ') + 1);
  }

  // A variable record: type, label flag, missing values, two formats, name;
  // a continuation of a long string (type -1) has a blank name.
  std::size_t Variable(std::size_t at) {
    const std::int32_t type = Int(at), labelled = Int(at + 4), missing = Int(at + 8);
    const std::size_t name = at + 20;
    at += 20 + kShortNameSize;
    Need(at);
    if (type != -1) names_.push_back(name);
    if (labelled) at += 4 + (static_cast<std::size_t>(Count(at)) + 3) / 4 * 4;
    return at + 8 * static_cast<std::size_t>(missing < 0 ? -missing : missing);
  }

  // "SHORT=long" pairs separated by tabs: the short names of the variables
  // themselves; every other name is a segment's.
  void ReadLongNames(const std::string& pairs) {
    std::size_t start = 0;
    while (start < pairs.size()) {
      std::size_t end = pairs.find('\t', start);
      if (end == std::string::npos) end = pairs.size();
      const std::string pair = pairs.substr(start, end - start);
      variables_.insert(pair.substr(0, pair.find('=')));
      start = end + 1;
    }
  }

  std::string& bytes_;
  bool swapped_ = false;
  std::vector<std::size_t> names_;   // where each named variable record keeps its name
  std::set<std::string> variables_;  // the short names the long names record maps
};

}  // namespace

void NameLongStringSegmentsApart(std::string& sav) { Dictionary(sav).RenameSegments(); }

}  // namespace ardeno::tools
