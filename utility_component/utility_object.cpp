// Identity and lifetime of an instance: QueryInterface, AddRef, Release.
#include "utility_component/utility_object.h"

#include "utility_component/guid_text.h"
#include "utility_component/server_lifetime.h"

namespace ardeno::component {

// The count starts at 1, so whoever creates the instance already holds a reference and owes one
// Release.
UtilityObject::UtilityObject() : Solvane_CSolvaneUtil{&kUtilityInterface} { InstanceCreated(); }

UtilityObject::~UtilityObject() { InstanceDestroyed(); }

UtilityObject& UtilityObject::Of(Solvane_CSolvaneUtil* self) {
  // The cast is unchecked: self must be the base part of a UtilityObject.
  return *static_cast<UtilityObject*>(self);
}

SolvaneHResult UtilityObject::QueryInterface(const SolvaneGuid* iid, void** object) {
  if (object == nullptr) return SOLVANE_E_POINTER;
  *object = nullptr;
  if (iid == nullptr) return SOLVANE_E_POINTER;
  // All three ids receive the same pointer, which keeps the object's COM identity stable.
  if (!SameGuid(*iid, SOLVANE_IID_IUnknown) && !SameGuid(*iid, SOLVANE_IID_IDispatch) &&
      !SameGuid(*iid, SOLVANE_IID__CSolvaneUtil)) {
    return SOLVANE_E_NOINTERFACE;
  }
  AddRef();
  *object = static_cast<Solvane_CSolvaneUtil*>(this);
  return SOLVANE_S_OK;
}

std::uint32_t UtilityObject::AddRef() { return ++references_; }

std::uint32_t UtilityObject::Release() {
  // The count is kept in a local because the object may be gone by the time it is returned.
  const std::uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

}  // namespace ardeno::component
