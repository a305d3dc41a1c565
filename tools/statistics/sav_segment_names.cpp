// Walking the dictionary records of a system file to rename string segments.
#include "tools/statistics/sav_segment_names.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "platform/error.h"

namespace ardeno::tools {

namespace {

constexpr std::size_t kHeaderSize = 176, kLayoutCodeAt = 64, kShortNameSize = 8;
constexpr std::int32_t kVariableRecord = 2, kValueLabelRecord = 3, kLabelIndexRecord = 4,
                       kDocumentRecord = 6, kExtensionRecord = 7, kDictionaryEnd = 999;
constexpr std::int32_t kLongNamesSubtype = 13, kVeryLongStringsSubtype = 14;
constexpr std::size_t kSegmentWidth = 252;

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
        if (subtype == kVeryLongStringsSubtype) ReadWidths(bytes_.substr(at + 12, size));
        at += 12 + size;
      } else {
        throw Error(kErrRunTime, "cannot read the dictionary of the SPSS file just written");
      }
    }
    // A very long string's segments are the named records right after its own.
    std::size_t number = 0;
    for (std::size_t i = 0; i < names_.size(); ++i) {
      const auto width = widths_.find(Name(names_[i]));
      if (width == widths_.end()) continue;
      const std::size_t segments = (width->second + kSegmentWidth - 1) / kSegmentWidth;
      for (std::size_t segment = 1; segment < segments && i + 1 < names_.size(); ++segment) {
        std::string fresh;
        do fresh = "SEG" + std::to_string(++number); while (variables_.count(fresh));
        fresh.resize(kShortNameSize, ' ');
        bytes_.replace(names_[++i], kShortNameSize, fresh);
      }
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

  // "SHORT=VALUE" pairs ended by `separator`, each handed over.
  template <typename Take>
  static void ReadPairs(const std::string& pairs, char separator, Take take) {
    std::size_t start = 0;
    while (start < pairs.size()) {
      std::size_t end = pairs.find(separator, start);
      if (end == std::string::npos) end = pairs.size();
      const std::string pair = pairs.substr(start, end - start);
      const std::size_t equals = pair.find('=');
      if (equals != std::string::npos) take(pair.substr(0, equals), pair.substr(equals + 1));
      start = end + 1;
    }
  }

  // The short names of the variables themselves, which a segment must not take.
  void ReadLongNames(const std::string& pairs) {
    ReadPairs(pairs, '\t', [&](const std::string& name, const std::string&) {
      variables_.insert(name);
    });
  }

  // "SHORT=WIDTH" NUL and tab: the width of each very long string.
  void ReadWidths(const std::string& pairs) {
    ReadPairs(pairs, '\t', [&](const std::string& name, const std::string& width) {
      widths_[name] = std::strtoul(width.c_str(), nullptr, 10);
    });
  }

  std::string& bytes_;
  bool swapped_ = false;
  std::vector<std::size_t> names_;   // where each named variable record keeps its name
  std::set<std::string> variables_;  // the short names the long names record maps
  std::map<std::string, std::size_t> widths_;  // very long strings by short name
};

}  // namespace

void NameLongStringSegmentsApart(std::string& sav) { Dictionary(sav).RenameSegments(); }

}  // namespace ardeno::tools
