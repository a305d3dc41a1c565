// Where the generated source leaves the sample files.
#include "tools/demo/demo_samples.h"

namespace ardeno::tools {

namespace {
// Constant-initialised, so it is in place before any registration runs.
constinit std::span<const SampleFile> registered_files;
}  // namespace

std::span<const SampleFile> SampleFiles() { return registered_files; }

SampleFilesRegistration::SampleFilesRegistration(std::span<const SampleFile> files) {
  registered_files = files;
}

}  // namespace ardeno::tools
