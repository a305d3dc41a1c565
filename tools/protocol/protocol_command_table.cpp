// The entries of ardeno protocol and its members: usage, summary and help.
#include "tools/protocol/protocol_command_table.h"

#include "tools/protocol/protocol_preview_command.h"

namespace ardeno::tools {

// Builds the table for the word protocol, which has no function or help of its own but holds a
// member, preview, bound to ProtocolPreviewCommand. A further member goes into the inner list, in
// the same order of name, usage, summary, help and function. The table is made on the first call
// and returned by reference, so callers share one copy.
const CommandTable& ProtocolCommands() {
  // The preview help is two raw strings that the language joins into one. The first ends in a
  // space and the second begins with --study, so the example shows as a single command line; a
  // newline at the seam would cut it in two.
  static const CommandTable commands = {
      {"protocol", "COMMAND ...", "look at a protocol document", "", nullptr,
       {
           {"preview", "DOCUMENT.tqv --out FILE.html [--study FOLDER]",
            "write a page showing every questionnaire as the participant meets it, the alarms on a "
            "week and the problems found",
            R"(
Writes one HTML page (no script) showing the protocol document as the participant will
meet it: a panel per question in order with its text, response options, where each
answer jumps to and the don't-know answer with its code (-9999), and every alarm on a
week: fixed intervals, the band of a random interval, a contingent questionnaire's
prompts after those it waits for (a dashed band when that one has no set times), and
with --study the scheduled and perdevice times of the study database. The document is
read with the transformation's own rules; the problems ardeno check names in a
document, and the messages the transformation would show, are listed at the top.

Options:
  --out FILE           the page to write (required)
  --study FOLDER       the program folder whose study database sets the scheduled and
                       perdevice alarm times (tbl_Alert, tbl_AlertTime), to draw them;
                       reads FOLDER/ArdenoSync.conf and ARDENO_DATABASE_PASSWORD

Exit status: 0 written and no problem found, 1 failed or problems found (the page is
still written), 2 wrong command line.

Example:
  ardeno protocol preview ~/mood-study/Backup/"Mood and Sleep.tqv" --out preview.html )"
            R"(--study ~/mood-study
)",
            ProtocolPreviewCommand},
       }},
  };
  return commands;
}

}  // namespace ardeno::tools
