// The sample study that `ardeno demo` sets up: the files of the project's
// samples/ folder, compiled into the toolbox so that the demo runs from any
// folder. The build adds a generated source that registers them; a toolbox
// built without it has none, and the demo says so.
#pragma once

#include <span>
#include <string_view>

namespace ardeno::tools {

struct SampleFile {
  std::string_view path;  // relative to samples/, such as "Backup/Mood and Sleep.tqv"
  std::string_view text;
};

std::span<const SampleFile> SampleFiles();

// The generated source holds one of these.
class SampleFilesRegistration {
 public:
  explicit SampleFilesRegistration(std::span<const SampleFile> files);
};

}  // namespace ardeno::tools
