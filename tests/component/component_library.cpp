// Loading the component library and reading its strings and error records.
#include "tests/component/component_library.h"

#include <dlfcn.h>

#include <cstring>
#include <stdexcept>

// The thread-sanitizer build of the tests names its own build of the library.
#ifndef SOLVANE_LIBRARY_FILE
#define SOLVANE_LIBRARY_FILE "libSolvaneUtility.so"
#endif

namespace ardeno::component_testing {

namespace {

// Resolves the library's exports into one table of typed function pointers, through which the
// helpers here make their calls. The table is built on the first use of Library(), and a missing
// file or export surfaces there as an exception. Text results are copied into std::string before
// the library's own string is freed, and CreateUtility leaves its caller with the one reference to
// release.
template <typename Function>
void Take(void* handle, const char* name, Function& slot) {
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) throw std::runtime_error(std::string("missing export ") + name);
  // C++ has no static_cast from an object pointer to a function pointer, so the bits are copied;
  // POSIX gives both the same size.
  std::memcpy(&slot, &symbol, sizeof slot);
}

ComponentLibrary Load() {
  ComponentLibrary library{};
  library.path = ARDENO_BIN_DIR "/" SOLVANE_LIBRARY_FILE;
  // RTLD_NOW makes an unresolved symbol fail here and not at some later call. The handle is not
  // closed, which keeps the pointers in the table valid.
  void* handle = dlopen(library.path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) throw std::runtime_error(dlerror());
  Take(handle, "DllRegisterServer", library.DllRegisterServer);
  Take(handle, "DllUnregisterServer", library.DllUnregisterServer);
  Take(handle, "DllGetClassObject", library.DllGetClassObject);
  Take(handle, "DllCanUnloadNow", library.DllCanUnloadNow);
  Take(handle, "SolvaneAllocString", library.AllocString);
  Take(handle, "SolvaneAllocStringLen", library.AllocStringLen);
  Take(handle, "SolvaneAllocStringUtf8", library.AllocStringUtf8);
  Take(handle, "SolvaneFreeString", library.FreeString);
  Take(handle, "SolvaneStringLen", library.StringLen);
  Take(handle, "SolvaneStringToUtf8", library.StringToUtf8);
  Take(handle, "SolvaneSafeArrayCreateBytes", library.SafeArrayCreateBytes);
  Take(handle, "SolvaneSafeArrayDestroy", library.SafeArrayDestroy);
  Take(handle, "SolvaneVariantInit", library.VariantInit);
  Take(handle, "SolvaneVariantClear", library.VariantClear);
  Take(handle, "SolvaneGetErrorInfo", library.GetErrorInfo);
  return library;
}

}  // namespace

const ComponentLibrary& ComponentLibrary::Get() {
  // Initialised once even when threads race for it; if Load throws, the next call tries again.
  static const ComponentLibrary library = Load();
  return library;
}

std::string Utf8Of(SolvaneBstr text) {
  // Asked without a buffer, the library returns the size with the closing zero: "abc" gives 4, and
  // pop_back below leaves 3.
  const std::uint32_t size = Library().StringToUtf8(text, nullptr, 0);
  std::string utf8(size, '\0');
  Library().StringToUtf8(text, utf8.data(), size);
  utf8.pop_back();
  return utf8;
}

std::string TakeString(SolvaneBstr& text) {
  std::string utf8 = Utf8Of(text);
  Library().FreeString(text);
  // Cleared so that the caller's variable cannot lead to a second free.
  text = nullptr;
  return utf8;
}

std::optional<ErrorRecord> TakeErrorRecord() {
  SolvaneErrorInfo info{};
  if (Library().GetErrorInfo(&info) != SOLVANE_S_OK) return std::nullopt;
  return ErrorRecord{info.number, TakeString(info.description), TakeString(info.source)};
}

Solvane_CSolvaneUtil* CreateUtility() {
  SolvaneClassFactory* factory = nullptr;
  if (Library().DllGetClassObject(&SOLVANE_CLSID_CSolvaneUtil, &SOLVANE_IID_IClassFactory,
                                  reinterpret_cast<void**>(&factory)) != SOLVANE_S_OK) {
    throw std::runtime_error("no class factory");
  }
  void* object = nullptr;
  const SolvaneHResult created =
      factory->lpVtbl->CreateInstance(factory, nullptr, &SOLVANE_IID__CSolvaneUtil, &object);
  // Released before the result is checked, so the throwing path gives the factory back too.
  factory->lpVtbl->Release(factory);
  if (created != SOLVANE_S_OK) throw std::runtime_error("CreateInstance failed");
  return static_cast<Solvane_CSolvaneUtil*>(object);
}

}  // namespace ardeno::component_testing
