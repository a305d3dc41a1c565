// Waiting for the conduit while showing what it writes.
#include "tools/hotsync/conduit_wait.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace ardeno::tools {

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The C library's header declares pidfd_open without C linkage; the system call is plain.
int OpenPidfd(pid_t child) { return static_cast<int>(::syscall(SYS_pidfd_open, child, 0)); }

void Drain(int fd) {
  alignas(inotify_event) char buffer[4096];
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

int WaitShowingProgress(pid_t child, HotSyncProgress& progress,
                        const std::vector<std::filesystem::path>& folders) {
  const Descriptor ended(OpenPidfd(child));
  const Descriptor changes(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (changes.get() >= 0) {
    for (const std::filesystem::path& folder : folders) {
      ::inotify_add_watch(changes.get(), folder.c_str(),
                          IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO);
    }
  }
  // Without a pidfd (an old kernel) the progress is shown when the conduit ends.
  if (ended.get() >= 0) {
    pollfd watched[] = {{ended.get(), POLLIN, 0}, {changes.get(), POLLIN, 0}};
    const nfds_t count = changes.get() >= 0 ? 2 : 1;
    while (true) {
      if (::poll(watched, count, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (count == 2 && (watched[1].revents & POLLIN)) {
        Drain(changes.get());
        progress.Poll();
      }
      if (watched[0].revents & (POLLIN | POLLHUP)) break;
    }
  }
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  return waited < 0 ? -1 : status;
}

}  // namespace ardeno::tools
