// The two ways a caller reaches the methods of CSolvaneUtil: the interface's
// function table, and dispatch by id with by-reference variant arguments.
// Tests run the same cases through both.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "utility_component/solvane_utility.h"

namespace ardeno::component_testing {

template <typename T>
struct Outcome {
  SolvaneHResult result;
  T value;
};

class UtilityCalls {
 public:
  virtual ~UtilityCalls() = default;
  virtual Outcome<std::string> getsettings(const std::string& setting) = 0;
  virtual Outcome<SolvaneBool> dbexist(const std::string& dbname) = 0;
  // The value is the type of the result variant.
  virtual Outcome<SolvaneVarType> writelog(const std::string& logstring, SolvaneBool palm) = 0;
  virtual Outcome<SolvaneBool> CreateDB(const std::string& dbname, std::int16_t nofields,
                                        const std::string& creatorid) = 0;
  virtual Outcome<SolvaneBool> postrec(const std::string& rec, const std::string& tablename) = 0;
  virtual Outcome<SolvaneBool> cleardb(const std::string& dbname, std::int16_t action) = 0;
  virtual Outcome<std::string> PalmDB2XML(const std::string& dbname, std::int16_t nofields) = 0;
  virtual Outcome<std::int16_t> getnumberoffields(const std::string& dbname) = 0;
  virtual Outcome<SolvaneBool> readaction(const std::string& tablename) = 0;
  virtual Outcome<SolvaneVarType> writerec(const std::string& tablename,
                                           SolvaneVariant& binarray) = 0;
};

std::unique_ptr<UtilityCalls> ThroughInterface(Solvane_CSolvaneUtil* util);
std::unique_ptr<UtilityCalls> ThroughDispatch(Solvane_CSolvaneUtil* util);

// A variant holding a byte array, destroyed with the object.
class ByteArrayVariant {
 public:
  explicit ByteArrayVariant(const std::vector<std::uint8_t>& bytes);
  ~ByteArrayVariant();
  ByteArrayVariant(const ByteArrayVariant&) = delete;
  ByteArrayVariant& operator=(const ByteArrayVariant&) = delete;

  SolvaneVariant& get() { return variant_; }

 private:
  SolvaneVariant variant_;
};

}  // namespace ardeno::component_testing
