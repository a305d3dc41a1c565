// The component library as a foreign caller sees it: loaded with dlopen from
// the build's program folder, its exports taken with dlsym, its strings and
// error records read back into C++ values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "utility_component/solvane_utility.h"

namespace ardeno::component_testing {

struct ComponentLibrary {
  // The library, loaded on first use and kept for the test program's life.
  static const ComponentLibrary& Get();

  std::string path;
  SolvaneDllRegisterServerFn DllRegisterServer;
  SolvaneDllUnregisterServerFn DllUnregisterServer;
  SolvaneDllGetClassObjectFn DllGetClassObject;
  SolvaneDllCanUnloadNowFn DllCanUnloadNow;
  SolvaneAllocStringFn AllocString;
  SolvaneAllocStringLenFn AllocStringLen;
  SolvaneAllocStringUtf8Fn AllocStringUtf8;
  SolvaneFreeStringFn FreeString;
  SolvaneStringLenFn StringLen;
  SolvaneStringToUtf8Fn StringToUtf8;
  SolvaneSafeArrayCreateBytesFn SafeArrayCreateBytes;
  SolvaneSafeArrayDestroyFn SafeArrayDestroy;
  SolvaneVariantInitFn VariantInit;
  SolvaneVariantClearFn VariantClear;
  SolvaneGetErrorInfoFn GetErrorInfo;
};

inline const ComponentLibrary& Library() { return ComponentLibrary::Get(); }

// A string of the library's own, freed with the object.
class Text {
 public:
  explicit Text(const std::string& utf8) : text_(Library().AllocStringUtf8(utf8.c_str())) {}
  ~Text() { Library().FreeString(text_); }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  SolvaneBstr get() const { return text_; }
  SolvaneBstr* ref() { return &text_; }

 private:
  SolvaneBstr text_;
};

std::string Utf8Of(SolvaneBstr text);
// The UTF-8 text of a result string, which is freed.
std::string TakeString(SolvaneBstr& text);

struct ErrorRecord {
  std::int32_t number = 0;
  std::string description;
  std::string source;

  bool operator==(const ErrorRecord&) const = default;
};
// The calling thread's error record, which is then gone.
std::optional<ErrorRecord> TakeErrorRecord();

// A new instance through the class factory, holding one reference.
Solvane_CSolvaneUtil* CreateUtility();

}  // namespace ardeno::component_testing
