// The registry file that maps component identifiers to library paths:
// ${XDG_CONFIG_HOME:-$HOME/.config}/solvane/registry.ini, sections of
// "Key = Value" lines. Other components' sections are kept as they are.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ardeno::component {

struct RegistrySection {
  std::string name;  // as between the brackets, e.g. "CLSID\{...}"
  std::vector<std::pair<std::string, std::string>> values;
};

// Throws ardeno::Error when neither XDG_CONFIG_HOME nor HOME is set.
std::filesystem::path RegistryFilePath();

// Writes the sections, replacing those of the same names (compared in any case).
void WriteRegistrySections(const std::vector<RegistrySection>& sections);

// Removes the sections of these names; a missing file or section is no failure.
void RemoveRegistrySections(const std::vector<std::string>& names);

}  // namespace ardeno::component
