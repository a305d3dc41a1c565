// The command lines of the team's reading commands.
#include "bench/team_commands.h"

#include <cctype>

namespace ardeno::bench {

namespace fs = std::filesystem;

fs::path CommandFile(const fs::path& folder, const std::string& name) {
  // "results --wide csv" is results-wide-csv.
  std::string file;
  for (const char c : name) {
    // The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can be.
    const bool word = std::isalnum(static_cast<unsigned char>(c)) != 0;
    // A run of other characters becomes one dash, and none at the start: the space and two dashes
    // before "wide" give a single one.
    if (word) {
      file += c;
    } else if (!file.empty() && file.back() != '-') {
      file += '-';
    }
  }
  return folder / file;
}

std::vector<TimedCommand> TeamCommands(const fs::path& program, const fs::path& folder,
                                       const std::string& lastDay) {
  const std::string ardeno = (program / "ardeno").string();
  const std::string study = program.string();
  const auto command = [&](const std::string& name, std::vector<std::string> words,
                           bool writesFile = true) {
    words.insert(words.begin(), ardeno);
    // The study goes right after the subcommand, so words needs at least one entry: ardeno,
    // results, study, --format, csv.
    words.insert(words.begin() + 2, study);
    if (writesFile) {
      words.push_back("--out");
      words.push_back(CommandFile(folder, name).string());
    }
    // " said" keeps the printed output apart from the --out file: results-csv-said beside
    // results-csv.
    return TimedCommand{name, words, "/dev/null", CommandFile(folder, name + " said")};
  };
  // Names must still differ once CommandFile has folded them, or two commands would write to the
  // same file.
  return {command(kLongExport, {"results", "--format", "csv"}),
          command("results --wide csv", {"results", "--wide", "--format", "csv"}),
          command("results --format sav", {"results", "--format", "sav"}),
          command("codebook", {"codebook"}),
          command("report", {"report", "--until", lastDay}),
          command("check", {"check"}, false)};
}

}  // namespace ardeno::bench
