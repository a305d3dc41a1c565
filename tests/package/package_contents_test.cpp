// The Debian package itself: its control fields, where each file lands, the
// library's soname, no trace of the folders it was built in, and lintian.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/package/unpacked_package.h"
#include "tests/support/process_runner.h"

namespace ardeno::package_testing {
namespace {

namespace fs = std::filesystem;
using testing::RunProcess;

// Asked for a single field, dpkg-deb prints the bare value and a line break, and the break is
// kept; that is why the callers compare with "\n" at the end. A failing command is recorded but
// does not stop the test.
std::string Field(const std::string& name) {
  const auto result = RunProcess({SystemProgram("dpkg-deb"), "--field", UnpackedPackage::Get().deb().string(), name});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  return result.out;
}

TEST(DebianPackage, ControlFieldsGiveTheProgramsVersionAndTheLinkedLibraries) {
  const auto info = RunProcess({SystemProgram("dpkg-deb"), "--info", UnpackedPackage::Get().deb().string()});
  ASSERT_EQ(info.exitStatus, 0) << info.err;
  EXPECT_EQ(Field("Package"), "ardenosync\n");
  EXPECT_EQ(Field("Version"), ARDENO_VERSION "\n");
  // Both sides are raw command output ending in a line break, so they compare directly. The
  // package must be built for the machine's own architecture.
  EXPECT_EQ(Field("Architecture"), RunProcess({SystemProgram("dpkg"), "--print-architecture"}).out);
  const std::string depends = Field("Depends");
  // Each name is looked for as a substring, so libsqlcipher also matches a package name that goes
  // on with a version suffix.
  for (const char* library : {"libc6", "libstdc++6", "libsqlcipher", "libpq5", "libpugixml"}) {
    EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
  }
  const std::string description = Field("Description");
  EXPECT_NE(description.find("electronic-diary"), std::string::npos) << description;
  // In a control file a line holding only a space and a dot stands for an empty line, so finding
  // one shows that the description has more than one paragraph.
  EXPECT_NE(description.find("\n .\n"), std::string::npos) << "a long description with paragraphs";
  // The --info output lists the files of the control archive, and shlibs must be among them.
  EXPECT_NE(info.out.find(" shlibs"), std::string::npos) << info.out;
}

// The listing is split into lines once, then searched for each expected entry, which must turn up
// exactly once with the right mode and owner.
TEST(DebianPackage, EachFileLandsInItsPlace) {
  const auto contents = RunProcess({SystemProgram("dpkg-deb"), "--contents", UnpackedPackage::Get().deb().string()});
  ASSERT_EQ(contents.exitStatus, 0) << contents.err;
  const std::string library = "libSolvaneUtility.so." ARDENO_VERSION;
  struct Entry {
    std::string path;
    std::string mode;  // the listing's mode text, or its first letter for a link
  };
  const std::string lib = ARDENO_PACKAGE_LIBDIR "/";
  const std::string data = ARDENO_PACKAGE_DATADIR "/";
  const std::string doc = ARDENO_PACKAGE_DOCDIR "/";
  const std::string man = ARDENO_PACKAGE_MANDIR "/";
  // Paths are written as the listing shows them after "./". A link's entry includes its arrow and
  // target, so the chain from .so to .so.0 to the full version is checked link by link.
  const Entry entries[] = {
      {ARDENO_PACKAGE_BINDIR "/ardeno", "-rwxr-xr-x"},
      {ARDENO_PACKAGE_BINDIR "/ardenosync", "-rwxr-xr-x"},
      {lib + library, "-rw-r--r--"},
      {lib + "libSolvaneUtility.so.0 -> " + library, "l"},
      {lib + "libSolvaneUtility.so -> libSolvaneUtility.so.0", "l"},
      {ARDENO_PACKAGE_INCLUDEDIR "/solvane_utility.h", "-rw-r--r--"},
      {doc + "example/example_client.c", "-rw-r--r--"},
      {doc + "example/solvane_client.c", "-rw-r--r--"},
      {doc + "example/solvane_client.h", "-rw-r--r--"},
      {doc + "copyright", "-rw-r--r--"},
      {doc + "README.md", "-rw-r--r--"},
      {doc + "docs/setting-up-a-study.md", "-rw-r--r--"},
      {data + "study.sql", "-rw-r--r--"},
      {data + "Backup/Mood and Sleep.tqv", "-rw-r--r--"},
      {data + "study/survey.csv", "-rw-r--r--"},
      {data + "study/settings.csv", "-rw-r--r--"},
      {data + "schema.sql", "-rw-r--r--"},
      {data + "schema_postgresql.sql", "-rw-r--r--"},
      {data + "pg-test-cluster.sh", "-rwxr-xr-x"},
      {man + "ardeno.1.gz", "-rw-r--r--"},
      {man + "ardenosync.1.gz", "-rw-r--r--"},
  };
  std::istringstream lines(contents.out);
  std::vector<std::string> listing;
  for (std::string line; std::getline(lines, line);) listing.push_back(line);
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.path);
    int found = 0;
    for (const std::string& line : listing) {
      // The leading space and "./" tie the match to the start of the path, and the comparison is
      // made at the line's end. Splitting at blanks would not do, since "Mood and Sleep.tqv"
      // contains some.
      const std::string suffix = " ./" + entry.path;
      // The length test must come first: for a line shorter than the suffix the unsigned
      // subtraction would wrap round and compare would throw std::out_of_range.
      if (line.size() < suffix.size() || line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0) {
        continue;
      }
      ++found;
      // Only as many characters as the entry gives are compared: all ten of "-rwxr-xr-x" for a
      // file, just the "l" for a link.
      EXPECT_EQ(line.substr(0, entry.mode.size()), entry.mode) << line;
      EXPECT_NE(line.find(" root/root "), std::string::npos) << line;
    }
    // Zero means the file is missing and two that it is listed twice; the whole listing is printed
    // in either case.
    EXPECT_EQ(found, 1) << contents.out;
  }
}

TEST(DebianPackage, TheLibraryCarriesItsSonameAndNoProgramARunPath) {
  const fs::path root = UnpackedPackage::Get().root();
  const auto library = RunProcess(
      {SystemProgram("readelf"), "-d", (root / ARDENO_PACKAGE_LIBDIR / "libSolvaneUtility.so." ARDENO_VERSION).string()});
  ASSERT_EQ(library.exitStatus, 0) << library.err;
  // The dynamic linker looks a library up by its soname, so this name has to agree with the
  // libSolvaneUtility.so.0 link in the listing test.
  EXPECT_NE(library.out.find("Library soname: [libSolvaneUtility.so.0]"), std::string::npos)
      << library.out;
  for (const char* program : {"ardeno", "ardenosync"}) {
    const auto dynamic = RunProcess({SystemProgram("readelf"), "-d", (root / ARDENO_PACKAGE_BINDIR / program).string()});
    ASSERT_EQ(dynamic.exitStatus, 0) << dynamic.err;
    // Both tags need a search of their own, because "RPATH" does not occur inside "RUNPATH".
    EXPECT_EQ(dynamic.out.find("RUNPATH"), std::string::npos) << program;
    EXPECT_EQ(dynamic.out.find("RPATH"), std::string::npos) << program;
    const auto kind = RunProcess({SystemProgram("file"), "--brief", (root / ARDENO_PACKAGE_BINDIR / program).string()});
    // The comma is part of the search: an unstripped program is described as ", not stripped",
    // which would match the bare word.
    EXPECT_NE(kind.out.find(", stripped"), std::string::npos) << program << ": " << kind.out;
  }
}

TEST(DebianPackage, NothingInItNamesTheSourceTreeOrTheBuildFolder) {
  const fs::path root = UnpackedPackage::Get().root();
  int files = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    // is_regular_file follows links, so without the second test the library would be read and
    // counted again through each link to it.
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    ++files;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each file is searched as raw bytes, so a path embedded in a binary is found as well as one
    // in a text file.
    for (const std::string folder : {ARDENO_SOURCE_DIR, ARDENO_BUILD_DIR}) {
      EXPECT_EQ(bytes.find(folder), std::string::npos) << entry.path() << " names " << folder;
    }
  }
  // Guards against passing on an empty or barely unpacked tree, where the loop would have had next
  // to nothing to search.
  EXPECT_GT(files, 20);
}

// The verdict rests on the report's lines, not on lintian's exit status: a line starting with "E:
// " is an error, while warnings, marked "W: ", are let through.
TEST(DebianPackage, LintianFindsNoErrors) {
  if (SystemProgram("lintian").empty()) {
    GTEST_SKIP() << "lintian is not installed";
  }
  const auto report = RunProcess({SystemProgram("lintian"), UnpackedPackage::Get().deb().string()});
  std::istringstream lines(report.out);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_FALSE(line.starts_with("E: ")) << line;
  }
  EXPECT_EQ(report.err.find("E: "), std::string::npos) << report.err;
}

}  // namespace
}  // namespace ardeno::package_testing
