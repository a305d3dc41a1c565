// Self-registration in the registry file, the class factory and the rule
// that the library may be unloaded only when no instance is alive.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/component/component_fixture.h"

namespace ardeno::component_testing {
namespace {

namespace fs = std::filesystem;

// Compares the registry file before and after registering and unregistering, then follows the
// counts that decide whether the library may be unloaded. The file is read as plain text:
// SectionLines cuts out one section, and the constants here are the section headers it looks for.
// The factory tests watch DllCanUnloadNow, which answers for the whole process; they therefore
// release the fixture's instance themselves when they need a count of zero, and set util_ to null
// so that TearDown does not release it again.
constexpr const char* kClassSection = "[CLSID\\{13E93C29-EF47-4D2F-B751-3C2DF6EB1059}]";
constexpr const char* kProgIdSection = "[ProgID\\SolvaneUtility.CSolvaneUtil]";
constexpr const char* kInterfaceSection = "[Interface\\{B75E5B32-40D8-468A-B11B-0754DC610DE1}]";
constexpr const char* kTypeLibrarySection = "[TypeLib\\{C20F7F5F-7F9F-4479-91CF-99695EE27903}]";

// The registry is expected to hold the resolved path, so links and relative parts must be removed
// before comparing. realpath finds the file because Library() has already loaded it, and its
// buffer is the caller's to free.
std::string LibraryRealPath() {
  char* resolved = realpath(Library().path.c_str(), nullptr);
  std::string path = resolved;
  std::free(resolved);
  return path;
}

// The "Key = Value" lines of one section, in order.
std::vector<std::string> SectionLines(const std::string& file, const std::string& header) {
  std::vector<std::string> lines;
  std::istringstream text(file);
  bool inside = false;
  for (std::string line; std::getline(text, line);) {
    // Each header line decides anew whether the following lines count, so reading stops at the
    // next section. Blank lines are dropped, but a comment line inside the section would be kept.
    if (!line.empty() && line.front() == '[') {
      inside = line == header;
    } else if (inside && !line.empty()) {
      lines.push_back(line);
    }
  }
  return lines;
}

class RegistrationTest : public ComponentTest {};

TEST_F(RegistrationTest, RegisterMapsEveryIdentifierToTheLibrarysPath) {
  ASSERT_EQ(Library().DllRegisterServer(), SOLVANE_S_OK);
  // Kept as the reference for the second registration further down.
  const std::string file = testing::ReadFileText(registryFile());
  const std::string path = "Path = " + LibraryRealPath();
  // Whole vectors are compared, so an extra, missing or reordered line fails as well as a wrong
  // value.
  EXPECT_EQ(SectionLines(file, kClassSection),
            (std::vector<std::string>{"Name = CSolvaneUtil", "ProgID = SolvaneUtility.CSolvaneUtil",
                                      "TypeLib = {C20F7F5F-7F9F-4479-91CF-99695EE27903}",
                                      "ThreadingModel = Apartment", path}));
  EXPECT_EQ(SectionLines(file, kProgIdSection),
            (std::vector<std::string>{"CLSID = {13E93C29-EF47-4D2F-B751-3C2DF6EB1059}", path}));
  EXPECT_EQ(SectionLines(file, kInterfaceSection),
            (std::vector<std::string>{"Name = _CSolvaneUtil",
                                      "TypeLib = {C20F7F5F-7F9F-4479-91CF-99695EE27903}", path}));
  EXPECT_EQ(
      SectionLines(file, kTypeLibrarySection),
      (std::vector<std::string>{"Name = SolvaneUtility", "Version = 1.0", "Locale = 0x409", path}));

  ASSERT_EQ(Library().DllRegisterServer(), SOLVANE_S_OK);
  EXPECT_EQ(testing::ReadFileText(registryFile()), file) << "registering again changes nothing";
}

TEST_F(RegistrationTest, UnregisterRemovesEveryEntryAndKeepsOtherComponents) {
  // The fixture makes only the config folder, and a file stream does not create missing folders.
  fs::create_directories(registryFile().parent_path());
  // Another component's section, with a comment line and a trailing blank line that must survive
  // unchanged.
  const std::string other =
      "; shared registry\n[CLSID\\{00000000-1111-2222-3333-444444444444}]\n"
      "Path = /opt/other/libother.so\n\n";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // library reads it.
  std::ofstream(registryFile()) << other;

  ASSERT_EQ(Library().DllRegisterServer(), SOLVANE_S_OK);
  // Searching backwards from position 0 can match only at the start, so this asks whether the file
  // still begins with the other component's text.
  EXPECT_EQ(testing::ReadFileText(registryFile()).rfind(other, 0), 0u);
  ASSERT_EQ(Library().DllUnregisterServer(), SOLVANE_S_OK);

  const std::string left = testing::ReadFileText(registryFile());
  EXPECT_EQ(left, other);
  // The comparison above already covers this; the loop names the identifier that was left behind
  // when it fails.
  for (const char* trace : {"13E93C29", "B75E5B32", "C20F7F5F", "SolvaneUtility"}) {
    EXPECT_EQ(left.find(trace), std::string::npos) << trace;
  }
  EXPECT_EQ(Library().DllUnregisterServer(), SOLVANE_S_OK) << "nothing left to remove";
}

TEST_F(RegistrationTest, RegisterReportsARegistryItCannotWrite) {
  // A plain file blocks the folder of the same name whatever rights the tests run with, which a
  // read-only folder would not do for root.
  std::ofstream(config_ / "solvane") << "a file where the folder should be";
  EXPECT_EQ(Library().DllRegisterServer(), SOLVANE_SELFREG_E_CLASS);
  const std::optional<ErrorRecord> record = TakeErrorRecord();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->number, SOLVANE_SELFREG_E_CLASS);
  EXPECT_NE(record->description.find("solvane"), std::string::npos) << record->description;
}

// Written as it stands, the path would end its line after "odd", and the rest would begin with a
// bracket and read as a section header.
TEST_F(RegistrationTest, APathWithALineBreakIsRefusedRatherThanWrittenAsTwoLines) {
  // A copy of the library in a folder whose name would start a line of its own.
  const fs::path folder = scratch_.path() / "odd\n[CLSID\\{00000000-0000-0000-0000-000000000000}]";
  fs::create_directories(folder);
  fs::copy_file(Library().path, folder / "libSolvaneUtility.so");
  // The copy is a different file, so it is loaded beside the library of Library(), and its
  // register function must come from its own handle.
  void* copy = dlopen((folder / "libSolvaneUtility.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(copy, nullptr) << dlerror();
  SolvaneDllRegisterServerFn registerCopy = nullptr;
  void* symbol = dlsym(copy, "DllRegisterServer");
  std::memcpy(&registerCopy, &symbol, sizeof registerCopy);

  EXPECT_EQ(registerCopy(), SOLVANE_SELFREG_E_CLASS);
  // The refusal has to come before anything is written.
  EXPECT_FALSE(fs::exists(registryFile()));
  // Only after the last call through registerCopy, whose code may be unmapped here.
  dlclose(copy);
}

TEST_F(RegistrationTest, TheClassFactoryMakesInstancesOfCSolvaneUtilOnly) {
  // Without the fixture's instance, the instance count is this test's own.
  util_->lpVtbl->Release(util_);
  util_ = nullptr;
  SolvaneClassFactory* factory = nullptr;
  // An interface identifier is passed where the class identifier belongs, so the class is unknown
  // to the library.
  EXPECT_EQ(Library().DllGetClassObject(&SOLVANE_IID__CSolvaneUtil, &SOLVANE_IID_IClassFactory,
                                        reinterpret_cast<void**>(&factory)),
            SOLVANE_CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(factory, nullptr);
  ASSERT_EQ(Library().DllGetClassObject(&SOLVANE_CLSID_CSolvaneUtil, &SOLVANE_IID_IClassFactory,
                                        reinterpret_cast<void**>(&factory)),
            SOLVANE_S_OK);

  // A non-null marker: finding null afterwards proves that the refused call wrote the result.
  void* object = reinterpret_cast<void*>(1);
  SolvaneUnknown outer{};
  // IUnknown is the interface asked for, so only the outer object can be the cause of the refusal.
  EXPECT_EQ(factory->lpVtbl->CreateInstance(factory, &outer, &SOLVANE_IID_IUnknown, &object),
            SOLVANE_CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(factory->lpVtbl->CreateInstance(factory, nullptr, &SOLVANE_IID_IClassFactory, &object),
            SOLVANE_E_NOINTERFACE);
  // The factory is still held here, so a reference to it does not keep the library loaded;
  // instances and locks do.
  EXPECT_EQ(Library().DllCanUnloadNow(), SOLVANE_S_OK) << "a refused instance is gone again";

  // Every interface of one instance is the same object; the count follows AddRef and Release.
  ASSERT_EQ(factory->lpVtbl->CreateInstance(factory, nullptr, &SOLVANE_IID_IUnknown, &object),
            SOLVANE_S_OK);
  auto* unknown = static_cast<SolvaneUnknown*>(object);
  void* dispatch = nullptr;
  void* util = nullptr;
  EXPECT_EQ(unknown->lpVtbl->QueryInterface(unknown, &SOLVANE_IID_IDispatch, &dispatch),
            SOLVANE_S_OK);
  EXPECT_EQ(unknown->lpVtbl->QueryInterface(unknown, &SOLVANE_IID__CSolvaneUtil, &util),
            SOLVANE_S_OK);
  EXPECT_EQ(dispatch, object);
  EXPECT_EQ(util, object);
  // CreateInstance gave one reference and the two QueryInterface calls one each, so AddRef makes
  // 4.
  EXPECT_EQ(unknown->lpVtbl->AddRef(unknown), 4u);
  // Three releases return 3, 2 and 1, which leaves one reference and so a live instance for the
  // next check.
  for (std::uint32_t left = 3; left > 0; --left) EXPECT_EQ(unknown->lpVtbl->Release(unknown), left);
  EXPECT_EQ(Library().DllCanUnloadNow(), SOLVANE_S_FALSE);
  EXPECT_EQ(unknown->lpVtbl->Release(unknown), 0u);
  factory->lpVtbl->Release(factory);
}

TEST_F(RegistrationTest, DllCanUnloadNowOnlyWithNoInstanceAliveAndNoLock) {
  EXPECT_EQ(Library().DllCanUnloadNow(), SOLVANE_S_FALSE) << "the fixture's instance is alive";
  // Made before the first instance goes, so the count runs 1, 2, 1, 0 and reaches zero only at the
  // last release.
  Solvane_CSolvaneUtil* second = CreateUtility();
  util_->lpVtbl->Release(util_);
  util_ = nullptr;
  EXPECT_EQ(Library().DllCanUnloadNow(), SOLVANE_S_FALSE) << "the second instance is alive";
  second->lpVtbl->Release(second);
  EXPECT_EQ(Library().DllCanUnloadNow(), SOLVANE_S_OK);

  SolvaneClassFactory* factory = nullptr;
  ASSERT_EQ(Library().DllGetClassObject(&SOLVANE_CLSID_CSolvaneUtil, &SOLVANE_IID_IUnknown,
                                        reinterpret_cast<void**>(&factory)),
            SOLVANE_S_OK);
  EXPECT_EQ(factory->lpVtbl->LockServer(factory, 1), SOLVANE_S_OK);
  EXPECT_EQ(Library().DllCanUnloadNow(), SOLVANE_S_FALSE) << "a lock holds the library";
  EXPECT_EQ(factory->lpVtbl->LockServer(factory, 0), SOLVANE_S_OK);
  // Unlocked but with the factory still unreleased, the library may already go.
  EXPECT_EQ(Library().DllCanUnloadNow(), SOLVANE_S_OK);
  factory->lpVtbl->Release(factory);
}

TEST_F(RegistrationTest, UnlockingTheServerWithoutALockIsRefusedAndCountsNothing) {
  SolvaneClassFactory* factory = nullptr;
  ASSERT_EQ(Library().DllGetClassObject(&SOLVANE_CLSID_CSolvaneUtil, &SOLVANE_IID_IUnknown,
                                        reinterpret_cast<void**>(&factory)),
            SOLVANE_S_OK);
  // If this unlock were counted, the count would be -1 and the next lock would bring it to 0,
  // leaving a locked library that looks free.
  EXPECT_EQ(factory->lpVtbl->LockServer(factory, 0), SOLVANE_E_UNEXPECTED);
  EXPECT_EQ(factory->lpVtbl->LockServer(factory, 1), SOLVANE_S_OK);
  EXPECT_EQ(factory->lpVtbl->LockServer(factory, 0), SOLVANE_S_OK);
  // The pair above is balanced, so a further unlock is refused just as at the start.
  EXPECT_EQ(factory->lpVtbl->LockServer(factory, 0), SOLVANE_E_UNEXPECTED);
  EXPECT_EQ(factory->lpVtbl->LockServer(factory, 1), SOLVANE_S_OK);
  // With the instance gone, only the lock can make the next answer S_FALSE.
  util_->lpVtbl->Release(util_);
  util_ = nullptr;
  EXPECT_EQ(Library().DllCanUnloadNow(), SOLVANE_S_FALSE) << "the lock still holds the library";
  EXPECT_EQ(factory->lpVtbl->LockServer(factory, 0), SOLVANE_S_OK);
  EXPECT_EQ(Library().DllCanUnloadNow(), SOLVANE_S_OK);
  factory->lpVtbl->Release(factory);
}

}  // namespace
}  // namespace ardeno::component_testing
