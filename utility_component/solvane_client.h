/*
 * Client side of SolvaneUtility for programs in C: load the library and take
 * its exports, and create an object by its programmatic identifier through the
 * registry file, as a caller that never links the library would.
 */
#ifndef SOLVANE_CLIENT_H
#define SOLVANE_CLIENT_H

#include "solvane_utility.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A loaded library and its exports. */
typedef struct SolvaneLibrary {
  void* handle;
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
  /* Why the last call of this helper failed. */
  char error[512];
} SolvaneLibrary;

/* Loads the library file at path and takes its exports. On failure the
 * library is left unloaded and library->error says why. */
SolvaneHResult SolvaneLoadLibrary(const char* path, SolvaneLibrary* library);

/* Unloads the library; call it once every object is released. */
void SolvaneUnloadLibrary(SolvaneLibrary* library);

/* The registry file: ${XDG_CONFIG_HOME:-$HOME/.config}/solvane/registry.ini.
 * Writes the path into buffer; SOLVANE_E_FAIL when there is no such place. */
SolvaneHResult SolvaneRegistryFile(char* buffer, uint32_t size);

/* Looks progId up in the registry file (its CLSID, then the class's Path),
 * loads that library into *library and creates an instance of the class,
 * asking it for iid. SOLVANE_REGDB_E_CLASSNOTREG when progId or its class is
 * not registered. */
SolvaneHResult SolvaneCreateObject(const char* progId, const SolvaneGuid* iid,
                                   SolvaneLibrary* library, void** object);

#ifdef __cplusplus
}
#endif

#endif /* SOLVANE_CLIENT_H */
