// One instance of the class CSolvaneUtil as its callers hold it: the function
// table of _CSolvaneUtil, a reference count and the instance's own utility.
#pragma once

#include <atomic>
#include <cstdint>

#include "utility_component/library_utility.h"
#include "utility_component/solvane_utility.h"

namespace ardeno::component {

class UtilityObject : public Solvane_CSolvaneUtil {
 public:
  UtilityObject();
  ~UtilityObject();
  UtilityObject(const UtilityObject&) = delete;
  UtilityObject& operator=(const UtilityObject&) = delete;

  static UtilityObject& Of(Solvane_CSolvaneUtil* self);

  SolvaneHResult QueryInterface(const SolvaneGuid* iid, void** object);
  std::uint32_t AddRef();
  std::uint32_t Release();

  LibraryUtility& utility() { return utility_; }

 private:
  std::atomic<std::uint32_t> references_{1};
  LibraryUtility utility_;
};

// The table of _CSolvaneUtil that every instance points to.
extern const Solvane_CSolvaneUtilVtbl kUtilityInterface;

// The dispatch half of the table.
SolvaneHResult DispatchGetIDsOfNames(Solvane_CSolvaneUtil* self, const SolvaneChar* name,
                                     std::int32_t* dispid);
SolvaneHResult DispatchInvoke(Solvane_CSolvaneUtil* self, std::int32_t dispid, SolvaneVariant* args,
                              std::uint32_t argCount, SolvaneVariant* result);

}  // namespace ardeno::component
