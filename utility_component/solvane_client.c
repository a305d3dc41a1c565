/*
 * Loading SolvaneUtility with dlopen and creating its objects through the
 * registry file, without linking the library.
 */
#include "solvane_client.h"

#include <ctype.h>
#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

/* Turns a programmatic identifier into a live object: it finds the registry file, reads the class
   id and then the library path from it, loads that library and asks its class factory for an
   instance. The SolvaneLibrary struct carries the handle, the exports and the text of the last
   failure between these steps. The caller keeps it for as long as the object lives, since the
   object's code is inside the loaded library, and unloads it after releasing the object. */
enum { kLineSize = 4096 };

/* Formats the reason into library->error, cut to its 512 bytes with the terminator, and hands
   result back so that callers can fail in a single return statement. */
static SolvaneHResult Fail(SolvaneLibrary* library, SolvaneHResult result, const char* format,
                           ...) {
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(library->error, sizeof library->error, format, arguments);
  va_end(arguments);
  return result;
}

/* Takes one export into *slot; dlsym gives an object pointer, copied bytewise
 * into the function pointer. */
static int TakeExport(SolvaneLibrary* library, const char* name, void* slot, size_t size) {
  void* symbol = dlsym(library->handle, name);
  if (symbol == NULL) return 0;
  memcpy(slot, &symbol, size);
  return 1;
}

/* Expects a variable named library at the place of use and takes the slot's size from the field
   itself. */
#define TAKE(field, name) TakeExport(library, name, (void*)&library->field, sizeof library->field)

SolvaneHResult SolvaneLoadLibrary(const char* path, SolvaneLibrary* library) {
  memset(library, 0, sizeof *library);
  /* RTLD_NOW makes unresolved symbols fail here and not at a later call; RTLD_LOCAL keeps the
     library's symbols from resolving references in libraries loaded afterwards. */
  library->handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library->handle == NULL) return Fail(library, SOLVANE_E_FAIL, "%s", dlerror());
  if (!TAKE(DllRegisterServer, "DllRegisterServer") ||
      !TAKE(DllUnregisterServer, "DllUnregisterServer") ||
      !TAKE(DllGetClassObject, "DllGetClassObject") || !TAKE(DllCanUnloadNow, "DllCanUnloadNow") ||
      !TAKE(AllocString, "SolvaneAllocString") || !TAKE(AllocStringLen, "SolvaneAllocStringLen") ||
      !TAKE(AllocStringUtf8, "SolvaneAllocStringUtf8") || !TAKE(FreeString, "SolvaneFreeString") ||
      !TAKE(StringLen, "SolvaneStringLen") || !TAKE(StringToUtf8, "SolvaneStringToUtf8") ||
      !TAKE(SafeArrayCreateBytes, "SolvaneSafeArrayCreateBytes") ||
      !TAKE(SafeArrayDestroy, "SolvaneSafeArrayDestroy") ||
      !TAKE(VariantInit, "SolvaneVariantInit") || !TAKE(VariantClear, "SolvaneVariantClear") ||
      !TAKE(GetErrorInfo, "SolvaneGetErrorInfo")) {
    /* The chain stops at the first missing export, so dlerror describes that one. The message is
       built before dlclose, which could replace the dlerror text. */
    SolvaneHResult result =
        Fail(library, SOLVANE_E_FAIL, "%s is not a SolvaneUtility library: %s", path, dlerror());
    dlclose(library->handle);
    library->handle = NULL;
    return result;
  }
  return SOLVANE_S_OK;
}

void SolvaneUnloadLibrary(SolvaneLibrary* library) {
  if (library->handle != NULL) dlclose(library->handle);
  /* Clearing the handle makes a second call do nothing. The error text stays readable. */
  library->handle = NULL;
}

SolvaneHResult SolvaneRegistryFile(char* buffer, uint32_t size) {
  const char* config = getenv("XDG_CONFIG_HOME");
  const char* home = getenv("HOME");
  int written;
  if (config != NULL && *config != '\0') {
    written = snprintf(buffer, size, "%s/solvane/registry.ini", config);
  } else if (home != NULL && *home != '\0') {
    written = snprintf(buffer, size, "%s/.config/solvane/registry.ini", home);
  } else {
    return SOLVANE_E_FAIL;
  }
  /* snprintf returns the length the whole path needs without its terminator, so a 20-character
     path in a 20-byte buffer gives 20 and is refused as cut off. */
  return written > 0 && (uint32_t)written < size ? SOLVANE_S_OK : SOLVANE_E_FAIL;
}

/* Works in place: the result points into the caller's buffer, and the end is marked by overwriting
   a character there. */
static char* Trim(char* text) {
  while (isspace((unsigned char)*text)) ++text;
  char* end = text + strlen(text);
  while (end > text && isspace((unsigned char)end[-1])) --end;
  *end = '\0';
  return text;
}

/* The value of key in [section] of the registry file (names in any case):
 * 1 when found, 0 when not, -1 when the file cannot be read. */
static int RegistryValue(const char* file, const char* section, const char* key, char* value,
                         size_t size) {
  FILE* registry = fopen(file, "r");
  if (registry == NULL) return -1;
  char line[kLineSize];
  int inSection = 0;
  int found = 0;
  /* Reading stops at the first match, so of duplicate keys the earliest wins. */
  while (!found && fgets(line, sizeof line, registry) != NULL) {
    char* text = Trim(line);
    size_t length = strlen(text);
    if (length >= 2 && text[0] == '[' && text[length - 1] == ']') {
      /* Overwriting the "]" leaves the bare name at text + 1. Each header sets inSection anew, so
         a different section ends the search range of the one before. */
      text[length - 1] = '\0';
      inSection = strcasecmp(text + 1, section) == 0;
      continue;
    }
    /* The split is at the first "=", so a value may contain more of them: "Path = /a=b/x.so" gives
       the key "Path" and the value "/a=b/x.so". */
    char* equals = strchr(text, '=');
    if (!inSection || equals == NULL) continue;
    *equals = '\0';
    if (strcasecmp(Trim(text), key) != 0) continue;
    snprintf(value, size, "%s", Trim(equals + 1));
    found = 1;
  }
  fclose(registry);
  return found;
}

static int ParseGuid(const char* text, SolvaneGuid* guid) {
  unsigned int data1, data2, data3, data4[8];
  char end;
  int fields =
      sscanf(text, "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}%c", &data1, &data2, &data3, &data4[0],
             &data4[1], &data4[2], &data4[3], &data4[4], &data4[5], &data4[6], &data4[7], &end);
  /* Eleven numbers are wanted. The final %c matches only if something follows the closing brace,
     which makes the count 12 and rejects the text; text that breaks off among the numbers gives
     fewer. The fourth group and the last fill data4 together: "B751-3C2DF6EB1059" becomes B7 51 3C
     2D F6 EB 10 59. */
  if (fields != 11) return 0;
  guid->data1 = data1;
  guid->data2 = (uint16_t)data2;
  guid->data3 = (uint16_t)data3;
  for (int k = 0; k < 8; ++k) guid->data4[k] = (uint8_t)data4[k];
  return 1;
}

static SolvaneHResult Lookup(SolvaneLibrary* library, const char* file, const char* section,
                             const char* key, char* value, size_t size) {
  int found = RegistryValue(file, section, key, value, size);
  /* An unreadable file and a missing entry share one result code; only the error text tells them
     apart. */
  if (found < 0) return Fail(library, SOLVANE_REGDB_E_CLASSNOTREG, "Cannot read %s", file);
  if (found == 0) {
    return Fail(library, SOLVANE_REGDB_E_CLASSNOTREG, "%s has no %s in [%s]", file, key, section);
  }
  return SOLVANE_S_OK;
}

SolvaneHResult SolvaneCreateObject(const char* progId, const SolvaneGuid* iid,
                                   SolvaneLibrary* library, void** object) {
  char file[kLineSize], section[kLineSize], classId[64], path[kLineSize];
  SolvaneGuid clsid;
  SolvaneClassFactory* factory = NULL;
  SolvaneHResult result;

  /* Zeroing first means that an early failure leaves a null handle, on which SolvaneUnloadLibrary
     does nothing. */
  memset(library, 0, sizeof *library);
  *object = NULL;
  if (SolvaneRegistryFile(file, sizeof file) != SOLVANE_S_OK) {
    return Fail(library, SOLVANE_REGDB_E_CLASSNOTREG, "Neither XDG_CONFIG_HOME nor HOME is set");
  }
  snprintf(section, sizeof section, "ProgID\\%s", progId);
  result = Lookup(library, file, section, "CLSID", classId, sizeof classId);
  if (SOLVANE_FAILED(result)) return result;
  if (!ParseGuid(classId, &clsid)) {
    return Fail(library, SOLVANE_REGDB_E_CLASSNOTREG, "%s: not a class id: %s", file, classId);
  }
  /* The class id goes into the section name as the file spells it, while the parsed clsid serves
     the factory request below. */
  snprintf(section, sizeof section, "CLSID\\%s", classId);
  result = Lookup(library, file, section, "Path", path, sizeof path);
  if (SOLVANE_FAILED(result)) return result;

  result = SolvaneLoadLibrary(path, library);
  if (SOLVANE_FAILED(result)) return result;
  result = library->DllGetClassObject(&clsid, &SOLVANE_IID_IClassFactory, (void**)&factory);
  if (SOLVANE_SUCCEEDED(result)) {
    result = factory->lpVtbl->CreateInstance(factory, NULL, iid, object);
    /* The factory is released whether or not CreateInstance succeeded, and before any unload,
       because its function table lies in the library. */
    factory->lpVtbl->Release(factory);
  }
  if (SOLVANE_FAILED(result)) {
    /* The message goes in before the unload, which leaves library->error alone. The code returned
       is still the one from the failing call. */
    Fail(library, result, "%s could not create %s (0x%08X)", path, progId, (unsigned)result);
    SolvaneUnloadLibrary(library);
  }
  return result;
}
