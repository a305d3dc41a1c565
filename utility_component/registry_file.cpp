// Reading, changing and atomically replacing the registry file.
#include "utility_component/registry_file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/ascii_case.h"
#include "platform/error.h"
#include "platform/palm_file_io.h"

namespace ardeno::component {

namespace fs = std::filesystem;

namespace {

// Treats the registry file as a list of blocks of verbatim lines, so that sections it is not asked
// about survive a rewrite. Both public operations read the blocks, drop the named ones and write
// the whole file back; writing also appends fresh blocks before that last step. Section names are
// compared without regard to case throughout.
constexpr const char* kRegistryFolder = "solvane";
constexpr const char* kRegistryFileName = "registry.ini";
constexpr std::int32_t kErrPathFileAccess = 75;

// A section as it stands in the file: its name and its lines, kept verbatim.
// The lines before the first section form a block without a name.
struct Block {
  std::optional<std::string> name;
  // For a named block the first line is the bracketed header itself, so writing the lines alone
  // restores the section.
  std::vector<std::string> lines;
};

// Stripping "\r" lets files with CRLF line ends be read too, since getline removes only the "\n".
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::optional<std::string> SectionName(const std::string& line) {
  const std::string trimmed = Trimmed(line);
  // The size test comes first because front and back need a non-empty string. " [ProgID\X] "
  // yields "ProgID\X".
  if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']') return std::nullopt;
  return trimmed.substr(1, trimmed.size() - 2);
}

std::vector<Block> ReadBlocks(const fs::path& file) {
  // Starting with the nameless block keeps blocks.back() valid for lines that come before any
  // header.
  std::vector<Block> blocks(1);
  std::error_code error;
  if (!fs::exists(file, error)) return blocks;
  const platform::Bytes content = platform::ReadFileBytes(file);
  std::istringstream text(std::string(content.begin(), content.end()));
  for (std::string line; std::getline(text, line);) {
    if (std::optional<std::string> name = SectionName(line)) {
      blocks.push_back({std::move(name), {}});
    }
    blocks.back().lines.push_back(line);
  }
  return blocks;
}

void WriteBlocks(const fs::path& file, const std::vector<Block>& blocks) {
  std::string text;
  for (const Block& block : blocks) {
    // Each line gets its newline back, so a last line that had none gains one.
    for (const std::string& line : block.lines) text += line + "\n";
  }
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  if (error) {
    throw Error(kErrPathFileAccess,
                "Cannot create the folder " + file.parent_path().string() + ": " + error.message());
  }
  platform::ReplaceFileAtomically(file, platform::Bytes(text.begin(), text.end()));
}

void DropSections(std::vector<Block>& blocks, const std::vector<std::string>& names) {
  std::erase_if(blocks, [&](const Block& block) {
    return block.name && std::any_of(names.begin(), names.end(), [&](const std::string& name) {
             return EqualsIgnoringAsciiCase(*block.name, name);
           });
  });
}

Block BlockOf(const RegistrySection& section) {
  Block block{section.name, {"[" + section.name + "]"}};
  for (const auto& [key, value] : section.values) {
    // A line break inside a value would start a line of its own.
    if (value.find_first_of("\r\n") != std::string::npos) {
      throw Error(kErrPathFileAccess,
                  "The registry cannot hold a value with a line break: " + value);
    }
    block.lines.push_back(key + " = " + value);
  }
  // The closing blank line belongs to the block and is dropped with it, so repeated registration
  // does not pile up blank lines.
  block.lines.push_back("");
  return block;
}

}  // namespace

fs::path RegistryFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  fs::path folder;
  // An empty XDG_CONFIG_HOME counts as unset. The C client's SolvaneRegistryFile follows the same
  // rule, and the two must agree or clients would look in another file.
  if (config != nullptr && *config != '\0') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
      throw Error(kErrPathFileAccess, "Neither XDG_CONFIG_HOME nor HOME is set: no registry file");
    }
    folder = fs::path(home) / ".config";
  }
  return folder / kRegistryFolder / kRegistryFileName;
}

void WriteRegistrySections(const std::vector<RegistrySection>& sections) {
  const fs::path file = RegistryFilePath();
  std::vector<Block> blocks = ReadBlocks(file);
  std::vector<std::string> names;
  for (const RegistrySection& section : sections) names.push_back(section.name);
  DropSections(blocks, names);
  // New sections go to the end of the file, even when they replace earlier ones. BlockOf may throw
  // here, which is before WriteBlocks, so the file then stays as it was.
  for (const RegistrySection& section : sections) blocks.push_back(BlockOf(section));
  WriteBlocks(file, blocks);
}

void RemoveRegistrySections(const std::vector<std::string>& names) {
  const fs::path file = RegistryFilePath();
  std::error_code error;
  // Returning early keeps a removal from creating a file and folder that were not there.
  if (!fs::exists(file, error)) return;
  std::vector<Block> blocks = ReadBlocks(file);
  DropSections(blocks, names);
  WriteBlocks(file, blocks);
}

}  // namespace ardeno::component
