// The folders `ardeno demo` works in: a program folder as an installation
// would have it (the conduit, the toolbox, settings, a keyed study database
// with the sample study, the protocol file) and one participant's handheld.
#pragma once

#include <filesystem>
#include <string>

namespace ardeno::tools {

// The participant of the sample study whose handheld the demo uses.
inline constexpr const char* kDemoParticipant = "P101";

struct DemoLayout {
  std::filesystem::path root;
  std::filesystem::path program;    // root/program
  std::filesystem::path database;   // program/ARDENO.2.0.0.5.cldf
  // Where the study database is: the file above, or a server's connection string.
  std::string databaseAddress;
  std::filesystem::path handheld;   // root/handheld
  std::filesystem::path dialogLog;  // root/dialogs.jsonl

  explicit DemoLayout(const std::filesystem::path& folder);
  // root/hotsync-N.txt: what HotSync N printed.
  std::filesystem::path HotSyncOutput(int number) const;
};

// Makes the demo folder ready: a new or empty folder is used, an earlier demo
// folder (it holds the demo's mark) is emptied. Throws ardeno::Error for a
// file, or for a non-empty folder that is not an earlier demo folder.
void PrepareDemoFolder(const DemoLayout& layout);

// Fills the program folder: ardenosync and ardeno copied from toolboxFolder,
// ArdenoSync.conf (mode 0600) with a new database password, the study database
// keyed with it and loaded with the sample study, and the protocol files in
// Backup/. Returns the password, which the caller keeps to itself.
std::string SetUpProgramFolder(const DemoLayout& layout,
                               const std::filesystem::path& toolboxFolder);

// A handheld folder whose HotSync user and "USER" setting in
// "Personalization-Tqvs" are the demo participant.
void SetUpHandheld(const DemoLayout& layout);

}  // namespace ardeno::tools
