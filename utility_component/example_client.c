/*
 * Example caller of SolvaneUtility, run inside a HotSync session
 * (ARDENO_HANDHELD names the handheld):
 *
 *   solvane_example_client [LIBRARY]
 *
 * registers the library (by default libSolvaneUtility.so beside this program),
 * creates CSolvaneUtil by its programmatic identifier through the registry,
 * makes a small two-field database, writes one record into it, prints its
 * export and releases everything. Exit status 0 when every call succeeded.
 */
#include <libgen.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "solvane_client.h"

static const char kDatabaseName[] = "SolvaneExample";
static const char kCreatorId[] = "Tqvs";
static const int16_t kFieldCount = 2;
/* Two text fields in the text layout: "Hello" and "World", each odd in length. */
static const uint8_t kRecord[] = {'H', 'e', 'l', 'l', 'o', 0, 'W', 'o', 'r', 'l', 'd', 0};

/* Reports a failed call with the error record the library left; returns 0. */
static int Report(const SolvaneLibrary* library, const char* call, SolvaneHResult result) {
  SolvaneErrorInfo info;
  char description[512] = "";
  if (library->GetErrorInfo(&info) == SOLVANE_S_OK) {
    library->StringToUtf8(info.description, description, sizeof description);
    library->FreeString(info.description);
    library->FreeString(info.source);
  }
  fprintf(stderr, "%s failed (0x%08X): %s\n", call, (unsigned)result, description);
  return 0;
}

static const char* YesNo(SolvaneBool value) { return value ? "True" : "False"; }

static int DefaultLibraryPath(char* path, size_t size) {
  char program[4096];
  ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return 0;
  program[length] = '\0';
  int written = snprintf(path, size, "%s/libSolvaneUtility.so", dirname(program));
  return written > 0 && (size_t)written < size;
}

static int Register(const char* path) {
  SolvaneLibrary library;
  if (SOLVANE_FAILED(SolvaneLoadLibrary(path, &library))) {
    fprintf(stderr, "Cannot load %s: %s\n", path, library.error);
    return 0;
  }
  SolvaneHResult result = library.DllRegisterServer();
  int registered = SOLVANE_SUCCEEDED(result) || Report(&library, "DllRegisterServer", result);
  if (registered) printf("Registered %s\n", path);
  SolvaneUnloadLibrary(&library);
  return registered;
}

/* Runs one call; on failure reports it and leaves the example. */
#define CALL(method, expression)               \
  if (SOLVANE_FAILED(result = (expression))) { \
    Report(library, method, result);           \
    goto done;                                 \
  }

/* The calls of the example on one instance; 1 when all succeeded. */
static int UseUtility(const SolvaneLibrary* library, Solvane_CSolvaneUtil* util) {
  int ok = 0;
  SolvaneHResult result;
  SolvaneBstr name = library->AllocStringUtf8(kDatabaseName);
  SolvaneBstr creator = library->AllocStringUtf8(kCreatorId);
  SolvaneBstr table = NULL;
  SolvaneBool exists = SOLVANE_FALSE, created = SOLVANE_FALSE, cleared = SOLVANE_FALSE;
  int16_t fields = kFieldCount, removeDatabase = 0;
  SolvaneVariant record, nothing;
  library->VariantInit(&record);
  library->VariantInit(&nothing);
  record.vt = SOLVANE_VT_ARRAY | SOLVANE_VT_UI1;
  record.parray = library->SafeArrayCreateBytes(kRecord, sizeof kRecord);
  if (name == NULL || creator == NULL || record.parray == NULL) {
    fprintf(stderr, "Out of memory\n");
    goto done;
  }

  CALL("dbexist", util->lpVtbl->dbexist(util, &name, &exists));
  printf("dbexist(%s) = %s\n", kDatabaseName, YesNo(exists));
  /* A database left by an earlier run goes, so that every run shows the same. */
  if (exists) CALL("cleardb", util->lpVtbl->cleardb(util, &name, &removeDatabase, &cleared));

  CALL("CreateDB", util->lpVtbl->CreateDB(util, &name, &fields, &creator, &created));
  printf("CreateDB(%s, %d, %s) = %s\n", kDatabaseName, fields, kCreatorId, YesNo(created));

  CALL("writerec", util->lpVtbl->writerec(util, &name, &record, &nothing));

  CALL("PalmDB2XML", util->lpVtbl->PalmDB2XML(util, &name, &fields, &table));
  char text[4096];
  library->StringToUtf8(table, text, sizeof text);
  printf("PalmDB2XML(%s, %d) = %s\n", kDatabaseName, fields, text);
  ok = created != SOLVANE_FALSE;

done:
  library->FreeString(table);
  library->VariantClear(&record);
  library->FreeString(creator);
  library->FreeString(name);
  return ok;
}

int main(int argc, char** argv) {
  char defaultPath[4096];
  const char* path = argc > 1 ? argv[1] : NULL;
  if (path == NULL && DefaultLibraryPath(defaultPath, sizeof defaultPath)) path = defaultPath;
  if (path == NULL || argc > 2) {
    fprintf(stderr, "usage: %s [LIBRARY]\n", argv[0]);
    return 2;
  }
  if (!Register(path)) return 1;

  SolvaneLibrary library;
  Solvane_CSolvaneUtil* util = NULL;
  SolvaneHResult result = SolvaneCreateObject(SOLVANE_PROGID_CSolvaneUtil,
                                              &SOLVANE_IID__CSolvaneUtil, &library, (void**)&util);
  if (SOLVANE_FAILED(result)) {
    fprintf(stderr, "Cannot create %s: %s\n", SOLVANE_PROGID_CSolvaneUtil, library.error);
    return 1;
  }
  int ok = UseUtility(&library, util);
  util->lpVtbl->Release(util);
  if (library.DllCanUnloadNow() == SOLVANE_S_OK) {
    printf("Released; the library may be unloaded\n");
  } else {
    fprintf(stderr, "An instance is still alive after the release\n");
    ok = 0;
  }
  SolvaneUnloadLibrary(&library);
  return ok ? 0 : 1;
}
