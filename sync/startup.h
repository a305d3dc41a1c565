// Start and end of a conduit run: the HotSync query, the hand-over to the sync
// driver and the one way out of the process.
#pragma once

namespace ardeno {

// Exit statuses of the conduit.
inline constexpr int kExitNormal = 0;          // the run ended normally, early ends included
inline constexpr int kExitNoHotSync = 2;       // no HotSync in progress
inline constexpr int kExitStartupFailed = 3;   // the HotSync query failed or a failure escaped the driver
inline constexpr int kExitDriverFailed = 4;    // the sync driver's error path ended the run
inline constexpr int kExitNoStudyFolder = 5;   // an installed conduit was given no study folder
inline constexpr int kExitUsage = 64;          // unknown command-line arguments

// The start-up sequence; ends the process through EndOfProgram.
[[noreturn]] void RunStartUpSequence();

// Closes what is still open and terminates the process at once.
[[noreturn]] void EndOfProgram(int exitStatus);

}  // namespace ardeno
