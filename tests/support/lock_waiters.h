// Whether someone is blocked waiting for a file's lock. The kernel lists every
// waiter for a flock lock in /proc/locks, so a test can tell a process that
// waits for the lock from one that is merely slow, without a timer.
#pragma once

#include <filesystem>
#include <functional>

namespace ardeno::testing {

// Waits, a bounded time (30 s), until a process or thread is blocked waiting
// for the flock lock of the file. False at the deadline, or as soon as
// giveUp() is true (the waiter got the lock or ended instead).
bool SomeoneWaitsForTheLock(const std::filesystem::path& file,
                            const std::function<bool()>& giveUp);

}  // namespace ardeno::testing
