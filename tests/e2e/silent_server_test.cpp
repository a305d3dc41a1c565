// A server that takes the connection and never answers, and a statement that
// runs too long: the time-outs end the command or the HotSync with a clear
// outcome, and the diary stays on the handheld for the next HotSync.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/hotsync_fixture.h"
#include "tests/support/scratch_server_database.h"

namespace ardeno::testing {
namespace {

// Accepts every connection on a loopback port and never writes a byte. Each
// connection is closed after a bound, so a missing time-out fails the test
// with another message instead of holding the suite.
class SilentListener {
 public:
  // The port in address stays zero, so bind takes a free one and getsockname reads it back for
  // Address(). SOCK_CLOEXEC keeps the programs the tests start from inheriting the socket.
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 8);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    // Started last, because Serve() polls fd_ at once and needs it bound and listening.
    thread_ = std::thread([this] { Serve(); });
  }
  // The order matters: Serve() sees stop_ within one poll of 100 ms, and fd_ may be closed only
  // after the join, when nothing polls it any more.
  ~SilentListener() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  // The text of more is appended to a keyword list as it is, so it must begin with a blank, as "
  // connect_timeout=2" does.
  std::string Address(const std::string& more = "") const {
    return "host=127.0.0.1 port=" + std::to_string(port_) +
           " user=ardeno dbname=study sslmode=disable" + more;
  }

 private:
  void Serve() {
    using Clock = std::chrono::steady_clock;
    std::vector<std::pair<int, Clock::time_point>> held;
    while (!stop_) {
      pollfd waiting{fd_, POLLIN, 0};
      // The wait is bounded so that the loop comes back to stop_ and to the ages of the held
      // connections even when no client calls.
      if (::poll(&waiting, 1, 100) == 1) {
        const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) held.emplace_back(connection, Clock::now());
      }
      for (auto it = held.begin(); it != held.end();) {
        // Far beyond the 2 seconds the tests set, so a working time-out is over long before the
        // listener hangs up.
        if (Clock::now() - it->second > std::chrono::seconds(40)) {
          ::close(it->first);
          // erase returns the next element, so the iterator is stepped forward only when nothing
          // was erased.
          it = held.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (const auto& [connection, since] : held) ::close(connection);
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

ProcessResult Ardeno(const std::vector<std::string>& arguments,
                     const std::map<std::string, std::optional<std::string>>& more) {
  ProcessOptions options;
  options.environment = ProgramEnvironment();
  // Entries of more replace those of ProgramEnvironment() with the same name.
  for (const auto& [name, value] : more) options.environment[name] = value;
  std::vector<std::string> argv = {BuiltProgram("ardeno")};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProcess(argv, options);
}

TEST(SilentServerTest, TheConnectTimeOutEndsACommandOnAServerThatNeverAnswers) {
  const SilentListener server;
  struct Case {
    const char* name;
    std::string address;
    std::map<std::string, std::optional<std::string>> environment;
  };
  // Each case gives the 2 seconds in one place: first in the environment with none in the address,
  // then in the address with no value in the environment.
  const Case cases[] = {
      {"the setting", server.Address(), {{"ARDENO_DATABASE_CONNECT_TIMEOUT", "2"}}},
      {"the address's own, over the default", server.Address(" connect_timeout=2"),
       {{"ARDENO_DATABASE_CONNECT_TIMEOUT", std::nullopt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessResult run = Ardeno({"studydb", "sql", c.address, "SELECT 1"}, c.environment);
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    // This is libpq's own message for an expired connect time-out. A connection closed by the
    // listener after 40 seconds would read differently and fail here.
    EXPECT_NE(run.err.find("timeout expired"), std::string::npos) << run.err;
  }
}

TEST(SilentServerTest, TheStatementTimeOutCancelsAStatementThatRunsTooLong) {
  const std::optional<std::string> address = TestServerAddress();
  if (!address) GTEST_SKIP() << "no test server: ARDENO_TEST_POSTGRES is not set";
  // The statement would sleep 30 seconds and then succeed, so exit status 1 means it was cut short
  // by the limit of 1.
  const ProcessResult cut = Ardeno({"studydb", "sql", *address, "SELECT pg_sleep(30)"},
                                   {{"ARDENO_DATABASE_STATEMENT_TIMEOUT", "1"}});
  EXPECT_EQ(cut.exitStatus, 1) << cut.out;
  EXPECT_NE(cut.err.find("statement timeout"), std::string::npos) << cut.err;
  // With no value in the environment the session shows the default, which PostgreSQL prints as
  // 5min under the column's name.
  const ProcessResult quick = Ardeno({"studydb", "sql", *address, "SHOW statement_timeout"},
                                     {{"ARDENO_DATABASE_STATEMENT_TIMEOUT", std::nullopt}});
  EXPECT_EQ(quick.out, "statement_timeout\n5min\n") << quick.err;
}

class SilentServerHotSyncTest : public HotSyncTest {};

TEST_F(SilentServerHotSyncTest, AHotSyncAgainstASilentServerEndsAndKeepsTheDiary) {
  const SilentListener server;
  SetUser(kCode);
  // Three sessions of two answers each. The last check expects all three to be still marked for
  // upload.
  AddDiary(handheld(), 3, 2);
  SetEnvironment("ARDENO_DATABASE_URL", server.Address());
  SetEnvironment("ARDENO_DATABASE_CONNECT_TIMEOUT", "2");
  const ProcessResult run = HotSync();
  EXPECT_NE(run.exitStatus, 0) << run.err;
  EXPECT_NE(LastLine(run.err).find("HotSync failed"), std::string::npos) << run.err;
  // The cause is looked for in the dialogs, while the last line of stderr carries just the
  // outcome.
  EXPECT_NE(DialogLog().find("timeout expired"), std::string::npos) << DialogLog();
  EXPECT_EQ(DirtyIds(handheld(), "Session-Tqvs").size(), 3u);
}

}  // namespace
}  // namespace ardeno::testing
