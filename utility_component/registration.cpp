// Self-registration: DllRegisterServer writes the type library, the class with
// its programmatic identifier and the interface into the registry file, all
// pointing at this library's own path; DllUnregisterServer takes them out.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/error.h"
#include "utility_component/call_guard.h"
#include "utility_component/guid_text.h"
#include "utility_component/registry_file.h"

namespace ardeno::component {

namespace {

// Builds four registry sections that carry this library's own path and hands them to the registry
// file code to write or remove. The section name functions serve both directions, so what
// DllUnregisterServer drops is named exactly as DllRegisterServer wrote it. Both exports run
// inside Registering, which gives their errors a single failure code.
constexpr const char* kClassName = "CSolvaneUtil";
constexpr const char* kInterfaceName = "_CSolvaneUtil";
constexpr const char* kTypeLibraryName = "SolvaneUtility";
constexpr const char* kTypeLibraryVersion = "1.0";
constexpr const char* kTypeLibraryLocale = "0x409";
constexpr const char* kThreadingModel = "Apartment";

std::string ClassSection() { return "CLSID\\" + GuidText(SOLVANE_CLSID_CSolvaneUtil); }
std::string ProgIdSection() { return std::string("ProgID\\") + SOLVANE_PROGID_CSolvaneUtil; }
std::string InterfaceSection() { return "Interface\\" + GuidText(SOLVANE_IID__CSolvaneUtil); }
std::string TypeLibrarySection() { return "TypeLib\\" + GuidText(SOLVANE_LIBID_SolvaneUtility); }

// The absolute path of the file this code was loaded from.
std::string LibraryPath() {
  // dladdr looks up an address inside this library, so dli_fname names the library file and not
  // the host program.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) == 0 ||
      info.dli_fname == nullptr) {
    throw Error(SOLVANE_SELFREG_E_CLASS, "Cannot find the path of the SolvaneUtility library");
  }
  // realpath allocates the buffer itself when given a null second argument, hence std::free as the
  // deleter. It makes a relative path absolute and follows symbolic links, so the stored path does
  // not depend on a later caller's working directory.
  const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(info.dli_fname, nullptr),
                                                             &std::free);
  if (!resolved) {
    throw Error(SOLVANE_SELFREG_E_CLASS,
                std::string("Cannot resolve the library path ") + info.dli_fname);
  }
  // The text is copied into the returned string before resolved frees the buffer.
  return resolved.get();
}

// A client goes from the ProgID section's CLSID to the CLSID section's Path, so both must carry
// the same GUID text.
std::vector<RegistrySection> Entries(const std::string& path) {
  const std::string typeLibrary = GuidText(SOLVANE_LIBID_SolvaneUtility);
  return {
      {ClassSection(),
       {{"Name", kClassName},
        {"ProgID", SOLVANE_PROGID_CSolvaneUtil},
        {"TypeLib", typeLibrary},
        {"ThreadingModel", kThreadingModel},
        {"Path", path}}},
      {ProgIdSection(), {{"CLSID", GuidText(SOLVANE_CLSID_CSolvaneUtil)}, {"Path", path}}},
      {InterfaceSection(), {{"Name", kInterfaceName}, {"TypeLib", typeLibrary}, {"Path", path}}},
      {TypeLibrarySection(),
       {{"Name", kTypeLibraryName},
        {"Version", kTypeLibraryVersion},
        {"Locale", kTypeLibraryLocale},
        {"Path", path}}},
  };
}

// Registration failures all report as SELFREG_E_CLASS, with their own description.
template <typename Body>
SolvaneHResult Registering(Body body) {
  return Guarded([&] {
    try {
      body();
    } catch (const Error& error) {
      // Swaps the number but keeps the text: an Error numbered 75 from the registry file code
      // leaves here as SOLVANE_SELFREG_E_CLASS. Exceptions of other types pass on to Guarded.
      throw Error(SOLVANE_SELFREG_E_CLASS, error.description());
    }
  });
}

}  // namespace

}  // namespace ardeno::component

using namespace ardeno::component;

extern "C" {

SolvaneHResult DllRegisterServer(void) {
  // The path is found before anything is written, so a failure in LibraryPath leaves the registry
  // file untouched.
  return Registering([] { WriteRegistrySections(Entries(LibraryPath())); });
}

SolvaneHResult DllUnregisterServer(void) {
  return Registering([] {
    // Sections go by name alone, whatever Path they hold.
    RemoveRegistrySections(
        {ClassSection(), ProgIdSection(), InterfaceSection(), TypeLibrarySection()});
  });
}

}  // extern "C"
