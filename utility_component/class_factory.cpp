// The class factory of CSolvaneUtil and the exports that hand it out and tell
// whether the library may go: DllGetClassObject, DllCanUnloadNow.
#include <memory>

#include "platform/error.h"
#include "utility_component/call_guard.h"
#include "utility_component/guid_text.h"
#include "utility_component/server_lifetime.h"
#include "utility_component/utility_object.h"

namespace ardeno::component {

namespace {

using Factory = SolvaneClassFactory;

// The factory lives as long as the library; its references are not counted.
constexpr std::uint32_t kStaticReferences = 1;

SolvaneHResult QueryInterface(Factory* self, const SolvaneGuid* iid, void** object) {
  if (object == nullptr) return SOLVANE_E_POINTER;
  *object = nullptr;
  if (iid == nullptr) return SOLVANE_E_POINTER;
  if (!SameGuid(*iid, SOLVANE_IID_IUnknown) && !SameGuid(*iid, SOLVANE_IID_IClassFactory)) {
    return SOLVANE_E_NOINTERFACE;
  }
  *object = self;
  return SOLVANE_S_OK;
}

std::uint32_t AddRef(Factory*) { return kStaticReferences; }

std::uint32_t Release(Factory*) { return kStaticReferences; }

SolvaneHResult CreateInstance(Factory*, SolvaneUnknown* outer, const SolvaneGuid* iid,
                              void** object) {
  return Guarded([&] {
    void*& created = Required(object);
    created = nullptr;
    if (outer != nullptr) {
      throw Error(SOLVANE_CLASS_E_NOAGGREGATION, "CSolvaneUtil cannot be aggregated");
    }
    auto instance = std::make_unique<UtilityObject>();
    const SolvaneHResult found = instance->QueryInterface(iid, &created);
    if (SOLVANE_FAILED(found)) {
      throw Error(found, "CSolvaneUtil does not offer the interface asked for");
    }
    // The interface pointer now holds the reference the object was born with.
    instance->Release();
    instance.release();
  });
}

SolvaneHResult LockServer(Factory*, std::int32_t lock) {
  return ChangeServerLock(lock != 0) ? SOLVANE_S_OK : SOLVANE_E_UNEXPECTED;
}

const SolvaneClassFactoryVtbl kFactoryInterface = {
    .QueryInterface = QueryInterface,
    .AddRef = AddRef,
    .Release = Release,
    .CreateInstance = CreateInstance,
    .LockServer = LockServer,
};

SolvaneClassFactory factory{&kFactoryInterface};

}  // namespace

}  // namespace ardeno::component

using namespace ardeno::component;

extern "C" {

SolvaneHResult DllGetClassObject(const SolvaneGuid* clsid, const SolvaneGuid* iid, void** object) {
  if (object == nullptr) return SOLVANE_E_POINTER;
  *object = nullptr;
  if (clsid == nullptr) return SOLVANE_E_POINTER;
  if (!SameGuid(*clsid, SOLVANE_CLSID_CSolvaneUtil)) return SOLVANE_CLASS_E_CLASSNOTAVAILABLE;
  return factory.lpVtbl->QueryInterface(&factory, iid, object);
}

SolvaneHResult DllCanUnloadNow(void) { return CanUnload() ? SOLVANE_S_OK : SOLVANE_S_FALSE; }

}  // extern "C"
