// The ardeno toolbox: the wings' command tables joined in the order `ardeno
// --help` lists them. A command is an entry in its wing's table; only a new
// wing, or a wing's new table, adds a line here.
#include "platform/core_dumps.h"
#include "tools/check/check_command_table.h"
#include "tools/command_dispatch.h"
#include "tools/command_table.h"
#include "tools/demo/demo_command_table.h"
#include "tools/diary/diary_command_table.h"
#include "tools/handheld/handheld_command_table.h"
#include "tools/hotsync/hotsync_command_table.h"
#include "tools/protocol/protocol_command_table.h"
#include "tools/report/export_command_table.h"
#include "tools/report/report_page_command_table.h"
#include "tools/study/study_command_table.h"
#include "tools/studydb/study_folder_command_table.h"
#include "tools/studydb/studydb_command_table.h"

int main(int argc, char** argv) {
  namespace tools = ardeno::tools;
  // The toolbox reads the study database's password too.
  ardeno::platform::KeepSecretsOutOfCoreDumps();
  const tools::CommandTable commands = tools::JoinedTables(
      {tools::StudyFolderCommands(), tools::HotSyncCommands(), tools::CheckCommands(),
       tools::StudyCommands(), tools::ExportCommands(),
       tools::ProtocolCommands(), tools::ReportPageCommands(),
       tools::HandheldCommands(), tools::DiaryCommands(), tools::StudyDbCommands(),
       tools::DemoCommands()});
  return tools::RunToolbox(commands, tools::Arguments(argv + 1, argv + argc), ARDENO_VERSION);
}
