/*
 * SolvaneUtility: the in-process component library that lends other conduit
 * programs the handheld database services of the class CSolvaneUtil while a
 * HotSync runs. This is the one header a caller needs: result codes, GUIDs,
 * strings, variants, the IUnknown / IClassFactory / dispatch-style function
 * tables and the library's exports. Pure C (C11); usable from C++.
 *
 * How a caller uses it
 *   1. DllRegisterServer() once, or read the registry file (see below) to find
 *      the library, dlopen it and take the exports with dlsym.
 *   2. DllGetClassObject(&SOLVANE_CLSID_CSolvaneUtil, &SOLVANE_IID_IClassFactory,
 *      &factory); factory->lpVtbl->CreateInstance(factory, NULL,
 *      &SOLVANE_IID__CSolvaneUtil, &object); release the factory.
 *   3. Call the methods through object->lpVtbl (every argument by reference,
 *      the result through the last, out parameter) or through Invoke by
 *      dispatch id; release the object; dlclose the library once
 *      DllCanUnloadNow() answers SOLVANE_S_OK.
 *
 * Strings (SolvaneBstr) are UTF-16, NUL terminated, with their length in bytes
 * stored in the 4 bytes before the first character. Make them with
 * SolvaneAllocString* and free them with SolvaneFreeString; a NULL string is
 * the empty text. Every text result belongs to the caller.
 *
 * Failures: a call that fails returns a failure code (SOLVANE_FAILED) and
 * leaves, for the calling thread, an error record with the error's number and
 * description; SolvaneGetErrorInfo hands it over once. Every call clears the
 * record of an earlier call first, so after a success there is none.
 * Errors of the handheld layer keep their own negative number as the failure
 * code (0x80042010: no such database); run-time errors with a small number n
 * (6 overflow, 13 type mismatch, ...) return 0x800A0000 + n.
 *
 * Registration writes ${XDG_CONFIG_HOME:-$HOME/.config}/solvane/registry.ini:
 *
 *   [CLSID\{13E93C29-EF47-4D2F-B751-3C2DF6EB1059}]    Name, ProgID, TypeLib,
 *                                                      ThreadingModel, Path
 *   [ProgID\SolvaneUtility.CSolvaneUtil]               CLSID, Path
 *   [Interface\{B75E5B32-40D8-468A-B11B-0754DC610DE1}] Name, TypeLib, Path
 *   [TypeLib\{C20F7F5F-7F9F-4479-91CF-99695EE27903}]  Name, Version, Locale, Path
 *
 * one "Key = Value" per line; Path is the library's absolute path. Sections of
 * other components in the same file are kept as they are.
 *
 * Threads: an instance is used from one thread at a time (apartment model);
 * the handheld is reached through the HotSync session that ARDENO_HANDHELD
 * names in the caller's environment. readaction and postrec write their export
 * file into ARDENO_EXPORT_FOLDER, by default the folder of the calling program.
 * No method shows a message box.
 */
#ifndef SOLVANE_UTILITY_H
#define SOLVANE_UTILITY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define SOLVANE_API __attribute__((visibility("default")))
#else
#define SOLVANE_API
#endif

/* ---- Result codes ------------------------------------------------------ */

typedef int32_t SolvaneHResult;

#define SOLVANE_SUCCEEDED(hr) ((SolvaneHResult)(hr) >= 0)
#define SOLVANE_FAILED(hr) ((SolvaneHResult)(hr) < 0)

#define SOLVANE_S_OK ((SolvaneHResult)0)
#define SOLVANE_S_FALSE ((SolvaneHResult)1)
#define SOLVANE_E_NOINTERFACE ((SolvaneHResult)0x80004002u)
#define SOLVANE_E_POINTER ((SolvaneHResult)0x80004003u)
#define SOLVANE_E_FAIL ((SolvaneHResult)0x80004005u)
#define SOLVANE_E_UNEXPECTED ((SolvaneHResult)0x8000FFFFu)
#define SOLVANE_E_INVALIDARG ((SolvaneHResult)0x80070057u)
#define SOLVANE_E_OUTOFMEMORY ((SolvaneHResult)0x8007000Eu)
#define SOLVANE_CLASS_E_NOAGGREGATION ((SolvaneHResult)0x80040110u)
#define SOLVANE_CLASS_E_CLASSNOTAVAILABLE ((SolvaneHResult)0x80040111u)
#define SOLVANE_REGDB_E_CLASSNOTREG ((SolvaneHResult)0x80040154u)
#define SOLVANE_SELFREG_E_CLASS ((SolvaneHResult)0x80040201u)
#define SOLVANE_DISP_E_MEMBERNOTFOUND ((SolvaneHResult)0x80020003u)
#define SOLVANE_DISP_E_TYPEMISMATCH ((SolvaneHResult)0x80020005u)
#define SOLVANE_DISP_E_UNKNOWNNAME ((SolvaneHResult)0x80020006u)
#define SOLVANE_DISP_E_BADPARAMCOUNT ((SolvaneHResult)0x8002000Eu)
/* A run-time error n of a method comes back as SOLVANE_E_RUNTIME(n). */
#define SOLVANE_E_RUNTIME(n) ((SolvaneHResult)(0x800A0000u | ((uint32_t)(n)&0xFFFFu)))

/* ---- GUIDs and identifiers ------------------------------------------- */

typedef struct SolvaneGuid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
} SolvaneGuid;

/* Type library SolvaneUtility, version 1.0, locale 0x409. */
static const SolvaneGuid SOLVANE_LIBID_SolvaneUtility = {
    0xC20F7F5Fu, 0x7F9F, 0x4479, {0x91, 0xCF, 0x99, 0x69, 0x5E, 0xE2, 0x79, 0x03}};
/* Class CSolvaneUtil. */
static const SolvaneGuid SOLVANE_CLSID_CSolvaneUtil = {
    0x13E93C29u, 0xEF47, 0x4D2F, {0xB7, 0x51, 0x3C, 0x2D, 0xF6, 0xEB, 0x10, 0x59}};
/* Its default, dual interface _CSolvaneUtil. */
static const SolvaneGuid SOLVANE_IID__CSolvaneUtil = {
    0xB75E5B32u, 0x40D8, 0x468A, {0xB1, 0x1B, 0x07, 0x54, 0xDC, 0x61, 0x0D, 0xE1}};
static const SolvaneGuid SOLVANE_IID_IUnknown = {
    0x00000000u, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
static const SolvaneGuid SOLVANE_IID_IClassFactory = {
    0x00000001u, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
static const SolvaneGuid SOLVANE_IID_IDispatch = {
    0x00020400u, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

#define SOLVANE_PROGID_CSolvaneUtil "SolvaneUtility.CSolvaneUtil"

/* Dispatch ids of _CSolvaneUtil. */
#define SOLVANE_DISPID_getsettings ((int32_t)0x60030000)
#define SOLVANE_DISPID_dbexist ((int32_t)0x60030001)
#define SOLVANE_DISPID_writelog ((int32_t)0x60030003)
#define SOLVANE_DISPID_CreateDB ((int32_t)0x60030004)
#define SOLVANE_DISPID_postrec ((int32_t)0x60030008)
#define SOLVANE_DISPID_cleardb ((int32_t)0x60030009)
#define SOLVANE_DISPID_PalmDB2XML ((int32_t)0x6003000A)
#define SOLVANE_DISPID_getnumberoffields ((int32_t)0x6003000B)
#define SOLVANE_DISPID_readaction ((int32_t)0x6003000C)
#define SOLVANE_DISPID_writerec ((int32_t)0x6003000D)

/* ---- Strings, Booleans, byte arrays, variants --------------------------- */

typedef uint16_t SolvaneChar; /* one UTF-16 code unit */
typedef SolvaneChar* SolvaneBstr;

typedef int16_t SolvaneBool;
#define SOLVANE_TRUE ((SolvaneBool)-1)
#define SOLVANE_FALSE ((SolvaneBool)0)

/* A one-dimensional array, as a variant carries a record image. */
typedef struct SolvaneSafeArrayBound {
  uint32_t elements;
  int32_t lowerBound;
} SolvaneSafeArrayBound;

typedef struct SolvaneSafeArray {
  uint16_t dimensions; /* 1 */
  uint16_t features;
  uint32_t elementSize; /* 1 for bytes */
  uint32_t locks;
  void* data;
  SolvaneSafeArrayBound bounds[1];
} SolvaneSafeArray;

typedef uint16_t SolvaneVarType;
#define SOLVANE_VT_EMPTY ((SolvaneVarType)0)
#define SOLVANE_VT_I2 ((SolvaneVarType)2)
#define SOLVANE_VT_BSTR ((SolvaneVarType)8)
#define SOLVANE_VT_BOOL ((SolvaneVarType)11)
#define SOLVANE_VT_VARIANT ((SolvaneVarType)12)
#define SOLVANE_VT_UI1 ((SolvaneVarType)17)
#define SOLVANE_VT_ARRAY ((SolvaneVarType)0x2000)
#define SOLVANE_VT_BYREF ((SolvaneVarType)0x4000)

typedef struct SolvaneVariant {
  SolvaneVarType vt;
  uint16_t reserved1;
  uint16_t reserved2;
  uint16_t reserved3;
  union {
    int16_t iVal;                   /* VT_I2 */
    SolvaneBool boolVal;            /* VT_BOOL */
    SolvaneBstr bstrVal;            /* VT_BSTR */
    SolvaneSafeArray* parray;       /* VT_ARRAY | VT_UI1 */
    int16_t* piVal;                 /* VT_BYREF | VT_I2 */
    SolvaneBool* pboolVal;          /* VT_BYREF | VT_BOOL */
    SolvaneBstr* pbstrVal;          /* VT_BYREF | VT_BSTR */
    SolvaneSafeArray** pparray;     /* VT_BYREF | VT_ARRAY | VT_UI1 */
    struct SolvaneVariant* pvarVal; /* VT_BYREF | VT_VARIANT */
  };
} SolvaneVariant;

/* A string of `length` UTF-16 units copied from text (NULL text: that many zero units). */
SOLVANE_API SolvaneBstr SolvaneAllocStringLen(const SolvaneChar* text, uint32_t length);
/* A copy of a NUL-terminated UTF-16 text. */
SOLVANE_API SolvaneBstr SolvaneAllocString(const SolvaneChar* text);
/* A string from NUL-terminated UTF-8; an invalid sequence becomes U+FFFD. */
SOLVANE_API SolvaneBstr SolvaneAllocStringUtf8(const char* utf8);
SOLVANE_API void SolvaneFreeString(SolvaneBstr text);
/* Length in UTF-16 units (0 for NULL). */
SOLVANE_API uint32_t SolvaneStringLen(SolvaneBstr text);
/* Writes the text as NUL-terminated UTF-8 into buffer (cut to fit when size is
 * too small, always terminated when size > 0) and returns the bytes the whole
 * text needs, the terminator included. */
SOLVANE_API uint32_t SolvaneStringToUtf8(SolvaneBstr text, char* buffer, uint32_t size);

/* A one-dimensional byte array holding a copy of count bytes (zeros for NULL
 * bytes). Destroy it, or a variant holding it, only through the library. A
 * caller may also pass an array it built itself; the library only reads it. */
SOLVANE_API SolvaneSafeArray* SolvaneSafeArrayCreateBytes(const uint8_t* bytes, uint32_t count);
SOLVANE_API SolvaneHResult SolvaneSafeArrayDestroy(SolvaneSafeArray* array);

SOLVANE_API void SolvaneVariantInit(SolvaneVariant* variant);
/* Frees what the variant owns (a string, an array; nothing for VT_BYREF) and empties it. */
SOLVANE_API SolvaneHResult SolvaneVariantClear(SolvaneVariant* variant);

/* ---- Error records --------------------------------------------------- */

typedef struct SolvaneErrorInfo {
  int32_t number;          /* the error's number */
  SolvaneBstr description; /* caller frees */
  SolvaneBstr source;      /* "SolvaneUtility.CSolvaneUtil"; caller frees */
} SolvaneErrorInfo;

/* SOLVANE_S_OK and the calling thread's error record, which is then gone;
 * SOLVANE_S_FALSE with an empty record when there is none. */
SOLVANE_API SolvaneHResult SolvaneGetErrorInfo(SolvaneErrorInfo* info);

/* ---- IUnknown and IClassFactory ------------------------------------------ */

typedef struct SolvaneUnknown SolvaneUnknown;
typedef struct SolvaneUnknownVtbl {
  SolvaneHResult (*QueryInterface)(SolvaneUnknown* self, const SolvaneGuid* iid, void** object);
  uint32_t (*AddRef)(SolvaneUnknown* self);
  uint32_t (*Release)(SolvaneUnknown* self);
} SolvaneUnknownVtbl;
struct SolvaneUnknown {
  const SolvaneUnknownVtbl* lpVtbl;
};

typedef struct SolvaneClassFactory SolvaneClassFactory;
typedef struct SolvaneClassFactoryVtbl {
  SolvaneHResult (*QueryInterface)(SolvaneClassFactory* self, const SolvaneGuid* iid,
                                   void** object);
  uint32_t (*AddRef)(SolvaneClassFactory* self);
  uint32_t (*Release)(SolvaneClassFactory* self);
  /* outer must be NULL: the class cannot be aggregated. */
  SolvaneHResult (*CreateInstance)(SolvaneClassFactory* self, SolvaneUnknown* outer,
                                   const SolvaneGuid* iid, void** object);
  /* Non-zero lock keeps the library loaded (DllCanUnloadNow says no) until unlocked. */
  SolvaneHResult (*LockServer)(SolvaneClassFactory* self, int32_t lock);
} SolvaneClassFactoryVtbl;
struct SolvaneClassFactory {
  const SolvaneClassFactoryVtbl* lpVtbl;
};

/* ---- _CSolvaneUtil --------------------------------------------------- */

typedef struct Solvane_CSolvaneUtil Solvane_CSolvaneUtil;
typedef struct Solvane_CSolvaneUtilVtbl {
  /* IUnknown */
  SolvaneHResult (*QueryInterface)(Solvane_CSolvaneUtil* self, const SolvaneGuid* iid,
                                   void** object);
  uint32_t (*AddRef)(Solvane_CSolvaneUtil* self);
  uint32_t (*Release)(Solvane_CSolvaneUtil* self);

  /* Dispatch: the dispatch id of a method name (any case). */
  SolvaneHResult (*GetIDsOfNames)(Solvane_CSolvaneUtil* self, const SolvaneChar* name,
                                  int32_t* dispid);
  /* Calls the method `dispid` with argCount arguments, first argument first.
   * An argument is a variant of the method's type (VT_BSTR, VT_I2, VT_BOOL) or
   * a VT_BYREF to one; binarray of writerec is a byte array (VT_ARRAY | VT_UI1,
   * directly or VT_BYREF) or a VT_BYREF | VT_VARIANT to one. The result (NULL
   * when not wanted) becomes VT_BSTR, VT_BOOL, VT_I2 or VT_EMPTY. A method's
   * failure comes back unchanged, with its error record. */
  SolvaneHResult (*Invoke)(Solvane_CSolvaneUtil* self, int32_t dispid, SolvaneVariant* args,
                           uint32_t argCount, SolvaneVariant* result);

  /* The methods, in the order of the interface. */
  SolvaneHResult (*getsettings)(Solvane_CSolvaneUtil* self, SolvaneBstr* setting,
                                SolvaneBstr* result);
  SolvaneHResult (*dbexist)(Solvane_CSolvaneUtil* self, SolvaneBstr* dbname, SolvaneBool* result);
  SolvaneHResult (*writelog)(Solvane_CSolvaneUtil* self, SolvaneBstr* logstring, SolvaneBool* palm,
                             SolvaneVariant* result);
  SolvaneHResult (*CreateDB)(Solvane_CSolvaneUtil* self, SolvaneBstr* dbname, int16_t* nofields,
                             SolvaneBstr* creatorid, SolvaneBool* result);
  SolvaneHResult (*postrec)(Solvane_CSolvaneUtil* self, SolvaneBstr* rec, SolvaneBstr* tablename,
                            SolvaneBool* result);
  SolvaneHResult (*cleardb)(Solvane_CSolvaneUtil* self, SolvaneBstr* dbname, int16_t* action,
                            SolvaneBool* result);
  SolvaneHResult (*PalmDB2XML)(Solvane_CSolvaneUtil* self, SolvaneBstr* dbname, int16_t* nofields,
                               SolvaneBstr* result);
  SolvaneHResult (*getnumberoffields)(Solvane_CSolvaneUtil* self, SolvaneBstr* dbname,
                                      int16_t* result);
  SolvaneHResult (*readaction)(Solvane_CSolvaneUtil* self, SolvaneBstr* tablename,
                               SolvaneBool* result);
  SolvaneHResult (*writerec)(Solvane_CSolvaneUtil* self, SolvaneBstr* tablename,
                             SolvaneVariant* binarray, SolvaneVariant* result);
} Solvane_CSolvaneUtilVtbl;
struct Solvane_CSolvaneUtil {
  const Solvane_CSolvaneUtilVtbl* lpVtbl;
};

/* ---- Exports of the library ------------------------------------------- */

SOLVANE_API SolvaneHResult DllRegisterServer(void);
SOLVANE_API SolvaneHResult DllUnregisterServer(void);
SOLVANE_API SolvaneHResult DllGetClassObject(const SolvaneGuid* clsid, const SolvaneGuid* iid,
                                             void** object);
/* SOLVANE_S_OK when no instance is alive and no lock is held, else SOLVANE_S_FALSE. */
SOLVANE_API SolvaneHResult DllCanUnloadNow(void);

/* The same exports as pointer types, for callers that take them with dlsym. */
typedef SolvaneHResult (*SolvaneDllRegisterServerFn)(void);
typedef SolvaneHResult (*SolvaneDllUnregisterServerFn)(void);
typedef SolvaneHResult (*SolvaneDllGetClassObjectFn)(const SolvaneGuid* clsid,
                                                     const SolvaneGuid* iid, void** object);
typedef SolvaneHResult (*SolvaneDllCanUnloadNowFn)(void);
typedef SolvaneBstr (*SolvaneAllocStringLenFn)(const SolvaneChar* text, uint32_t length);
typedef SolvaneBstr (*SolvaneAllocStringFn)(const SolvaneChar* text);
typedef SolvaneBstr (*SolvaneAllocStringUtf8Fn)(const char* utf8);
typedef void (*SolvaneFreeStringFn)(SolvaneBstr text);
typedef uint32_t (*SolvaneStringLenFn)(SolvaneBstr text);
typedef uint32_t (*SolvaneStringToUtf8Fn)(SolvaneBstr text, char* buffer, uint32_t size);
typedef SolvaneSafeArray* (*SolvaneSafeArrayCreateBytesFn)(const uint8_t* bytes, uint32_t count);
typedef SolvaneHResult (*SolvaneSafeArrayDestroyFn)(SolvaneSafeArray* array);
typedef void (*SolvaneVariantInitFn)(SolvaneVariant* variant);
typedef SolvaneHResult (*SolvaneVariantClearFn)(SolvaneVariant* variant);
typedef SolvaneHResult (*SolvaneGetErrorInfoFn)(SolvaneErrorInfo* info);

#ifdef __cplusplus
}
#endif

#endif /* SOLVANE_UTILITY_H */
