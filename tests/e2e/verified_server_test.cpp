// A study database on another machine is used only over a verified TLS
// connection: a throwaway cluster on 127.0.0.1 with its own certificate
// authority, named by a made-up host so that it counts as another machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/handheld_fixture.h"
#include "tests/support/process_runner.h"
#include "tests/support/program_folder.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

// Runs the built ardeno program as a child process against a PostgreSQL cluster and judges it by
// exit status and output. The suite set-up makes two certificate authorities, signs the server's
// certificate with the first and starts one cluster that the tests share. Address pairs this host
// name with a loopback hostaddr, so no name lookup is needed while certificate checks still see
// the name. The tests then vary sslmode and the root certificate.
constexpr const char* kServerName = "db.ardeno.test";

// The value-initialised address leaves the port at 0, which makes bind take an unused one;
// getsockname reads it back. The socket is closed before returning so that the cluster can bind
// the port itself.
int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

ProcessResult RunAtHome(const std::vector<std::string>& argv, const fs::path& home,
                  std::map<std::string, std::optional<std::string>> more = {}) {
  ProcessOptions options;
  options.environment = ProgramEnvironment();
  options.environment["HOME"] = home.string();
  // libpq takes these two variables as defaults for sslmode and sslrootcert, so values from the
  // developer's shell would decide the cases whose address leaves them out.
  options.environment["PGSSLMODE"] = std::nullopt;
  options.environment["PGSSLROOTCERT"] = std::nullopt;
  // Applied last, so that a caller's entry wins over the settings above.
  for (const auto& [name, value] : more) options.environment[name] = value;
  return RunProcess(argv, options);
}

class VerifiedServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TemporaryHandheld;
    const fs::path d = folder_->path();
    fs::permissions(d, fs::perms(0755));
    const std::string ext = (d / "san.ext").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before openssl reads it.
    std::ofstream(ext) << "subjectAltName=DNS:" << kServerName << "\n";
    const std::string q = "'" + d.string() + "/";
    // set -e ends the script at the first failing openssl call, so the exit status below covers
    // each step. other-ca does not sign the server's certificate; it is there for the test that
    // must be refused.
    const std::string script =
        "set -e; cd " + q + "'; "
        "for ca in ca other-ca; do openssl req -x509 -newkey rsa:2048 -nodes -days 2 "
        "-keyout $ca.key -out $ca.crt -subj \"/CN=Ardeno test $ca\" 2>/dev/null; done; "
        "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr "
        "-subj /CN=" + std::string(kServerName) + " 2>/dev/null; "
        "openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial "
        "-out server.crt -days 2 -extfile san.ext 2>/dev/null";
    const ProcessResult made = RunProcess({"/bin/bash", "-c", script});
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    port_ = FreeLoopbackPort();
    const ProcessResult started =
        RunProcess({std::string(ARDENO_SOURCE_DIR) + "/scripts/pg-test-cluster.sh", "start",
                    (d / "cluster").string(), "--tls", (d / "server.crt").string(),
                    (d / "server.key").string(), std::to_string(port_)});
    ASSERT_EQ(started.exitStatus, 0) << started.err;
  }
  static void TearDownTestSuite() {
    // The cluster's files lie inside the folder, so the cluster is stopped first.
    RunProcess({std::string(ARDENO_SOURCE_DIR) + "/scripts/pg-test-cluster.sh", "stop",
                (folder_->path() / "cluster").string()});
    delete folder_;
  }

  static std::string Address(const std::string& ssl) {
    return std::string("host=") + kServerName + " hostaddr=127.0.0.1 port=" +
           std::to_string(port_) + " user=ardeno dbname=ardeno_test " + ssl;
  }
  static fs::path Path(const char* name) { return folder_->path() / name; }
  static ProcessResult Sql(const std::string& address,
                           std::map<std::string, std::optional<std::string>> more = {}) {
    // The query reads the pg_stat_ssl row of its own backend, so True in the output means that
    // this very connection is encrypted.
    return RunAtHome({BuiltProgram("ardeno"), "studydb", "sql", address, "SELECT ssl FROM pg_stat_ssl "
                "WHERE pid = pg_backend_pid()"},
               folder_->path(), std::move(more));
  }

  static TemporaryHandheld* folder_;
  static int port_;
};

TemporaryHandheld* VerifiedServerTest::folder_ = nullptr;
int VerifiedServerTest::port_ = 0;

TEST_F(VerifiedServerTest, AVerifiedConnectionWorks) {
  // verify-ca checks the signing authority, verify-full the host name as well; the program accepts
  // both.
  for (const char* mode : {"verify-full", "verify-ca"}) {
    const ProcessResult run =
        Sql(Address(std::string("sslmode=") + mode + " sslrootcert=" + Path("ca.crt").string()));
    EXPECT_EQ(run.exitStatus, 0) << mode << ": " << run.err;
    EXPECT_NE(run.out.find("True"), std::string::npos) << run.out;
  }
  const ProcessResult init = RunAtHome({BuiltProgram("ardeno"), "studydb", "init",
                                  Address("sslmode=verify-full sslrootcert=" +
                                          Path("ca.crt").string())},
                                 folder_->path());
  EXPECT_EQ(init.exitStatus, 0) << init.err;
}

TEST_F(VerifiedServerTest, ACertificateFromAnotherAuthorityIsRefused) {
  const ProcessResult run =
      Sql(Address("sslmode=verify-full sslrootcert=" + Path("other-ca.crt").string()));
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.err.find("certificate verify failed"), std::string::npos) << run.err;
}

TEST_F(VerifiedServerTest, AnUncheckedConnectionIsRefusedWithTheFix) {
  // The last entry leaves sslmode out of the address altogether.
  for (const char* ssl : {"sslmode=require", "sslmode=prefer", "sslmode=disable", ""}) {
    SCOPED_TRACE(ssl);
    const ProcessResult run = Sql(Address(ssl));
    EXPECT_NE(run.exitStatus, 0);
    EXPECT_NE(run.err.find(std::string("The server ") + kServerName + " is another machine"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("Fix: add sslmode=verify-full"), std::string::npos) << run.err;
  }
  // The first refused address above now connects, so the variable alone makes the difference.
  const ProcessResult allowed =
      Sql(Address("sslmode=require"), {{"ARDENO_ALLOW_UNVERIFIED_SERVER", "yes"}});
  EXPECT_EQ(allowed.exitStatus, 0) << allowed.err;
}

}  // namespace
}  // namespace ardeno::testing
