// Which server addresses count as this machine, and the sslmode rule for the
// others: every address libpq dials or checks a certificate against counts,
// from the address itself, a service file or libpq's variables.
#include "studydb/postgresql/server_verification.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/error.h"
#include "tests/support/handheld_fixture.h"

namespace ardeno::testing {
namespace {

using studydb::AnotherMachineIn;
using studydb::RequireVerifiedServer;
using studydb::ServerAddressValues;

// libpq's variables of the test's own environment stay out of the cases.
class ServerVerificationTest : public ::testing::Test {
 protected:
  // Given nullopt, a ScopedVariable removes the variable, and it puts the earlier state back when
  // it is destroyed. As members they last for one test, since gtest makes a new fixture object for
  // each.
  ScopedVariable host{"PGHOST", std::nullopt};
  ScopedVariable hostaddr{"PGHOSTADDR", std::nullopt};
  ScopedVariable sslmode{"PGSSLMODE", std::nullopt};
  ScopedVariable service{"PGSERVICE", std::nullopt};
  ScopedVariable serviceFile{"PGSERVICEFILE", std::nullopt};
  // libpq looks for the system-wide service file in this folder, so a folder that does not exist
  // keeps the machine's own file out of the tests.
  ScopedVariable sysconf{"PGSYSCONFDIR", "/nonexistent"};

  // Collects the values libpq would use for the address, then gives the one that names another
  // machine. An empty result means that all of them stay on this machine.
  std::optional<std::string> Another(const std::string& address) {
    return AnotherMachineIn(ServerAddressValues(address));
  }
};

TEST_F(ServerVerificationTest, EveryHostAndHostaddrEntryCountsNumerically) {
  struct Case {
    const char* address;
    std::optional<std::string> another;  // the address named as another machine
  };
  const Case cases[] = {
      {"host=localhost dbname=s", std::nullopt},
      {"host=LocalHost dbname=s", std::nullopt},
      {"host=/run/postgresql dbname=s", std::nullopt},
      {"host=@abstract dbname=s", std::nullopt},
      {"dbname=s", std::nullopt},
      {"host=127.0.0.1 dbname=s", std::nullopt},
      {"host=127.255.3.4 dbname=s", std::nullopt},
      {"host=::1 dbname=s", std::nullopt},
      {"hostaddr=127.0.0.1 dbname=s", std::nullopt},
      {"host=localhost,/tmp hostaddr=127.0.0.1, dbname=s", std::nullopt},
      {"postgresql://localhost:5433/s", std::nullopt},
      {"postgresql://[::1]/s", std::nullopt},
      // The attacks: a loopback host with a remote hostaddr, a name that only
      // begins like a loopback address, a remote entry further down a list.
      {"host=localhost hostaddr=203.0.113.5 dbname=s", "203.0.113.5"},
      {"host=127.attacker.example dbname=s", "127.attacker.example"},
      {"host=127.0.0.1.attacker.example dbname=s", "127.0.0.1.attacker.example"},
      {"host=localhost.attacker.example dbname=s", "localhost.attacker.example"},
      {"host=localhost,db.example.org dbname=s", "db.example.org"},
      {"host=localhost,localhost hostaddr=127.0.0.1,198.51.100.7 dbname=s", "198.51.100.7"},
      {"postgresql://localhost/s?hostaddr=203.0.113.5", "203.0.113.5"},
      {"postgresql://localhost,db.example.org/s", "db.example.org"},
      {"postgresql:///s?host=db.example.org", "db.example.org"},
      {"host=128.0.0.1 dbname=s", "128.0.0.1"},
      {"host=::2 dbname=s", "::2"},
      {"host=127.1 dbname=s", "127.1"},
      // A made-up name for a loopback address is checked against its name.
      {"host=db.ardeno.test hostaddr=127.0.0.1 dbname=s", "db.ardeno.test"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(Another(c.address), c.another);
  }
}

TEST_F(ServerVerificationTest, LibpqVariablesCountWhenTheAddressSetsNothing) {
  {
    // Each setting falls back on its own variable. The address gives a host but no hostaddr, so
    // PGHOSTADDR still counts, and libpq would dial it in place of localhost.
    ScopedVariable remote("PGHOSTADDR", "203.0.113.5");
    EXPECT_EQ(Another("host=localhost dbname=s"), "203.0.113.5");
  }
  // PGHOSTADDR is gone again after the block, so these two lines test PGHOST alone: it counts when
  // the address has no host and gives way when it has one.
  ScopedVariable remote("PGHOST", "db.example.org");
  EXPECT_EQ(Another("dbname=s"), "db.example.org");
  EXPECT_EQ(Another("host=localhost dbname=s"), std::nullopt);
}

TEST_F(ServerVerificationTest, AServiceFileNamingAnotherMachineCounts) {
  TemporaryHandheld folder;
  const std::string file = (folder.path() / "services.conf").string();
  // The stream is a temporary that closes at the end of this statement, so the whole file is
  // written before libpq reads it.
  std::ofstream(file) << "[remote]\nhost=localhost\nhostaddr=203.0.113.5\nsslmode=disable\n"
                         "[local]\nhost=/run/postgresql\n"
                         "[verified]\nhost=db.example.org\nsslmode=verify-full\n";
  ScopedVariable named("PGSERVICEFILE", file);
  struct Case {
    const char* address;
    std::optional<std::string> another;
  };
  // The section remote says host=localhost, so it is known as another machine only if its hostaddr
  // is read too. The service can be named as a keyword or as a URI parameter.
  const Case cases[] = {
      {"service=remote", "203.0.113.5"},
      {"postgresql:///s?service=remote", "203.0.113.5"},
      {"service=local dbname=s", std::nullopt},
      // The address's own values win over the service's, as in libpq.
      {"service=remote hostaddr=127.0.0.1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(Another(c.address), c.another);
  }
  // sslmode follows the same order as the host values. The service's verify-full is enough by
  // itself, but sslmode=require in the address replaces it and the server is refused.
  EXPECT_THROW(RequireVerifiedServer("service=remote", false), Error);
  EXPECT_NO_THROW(RequireVerifiedServer("service=verified", false));
  EXPECT_THROW(RequireVerifiedServer("service=verified sslmode=require", false), Error);
  {
    // PGSERVICE chooses the service when the address names none. The block ends the variable's
    // life before the environment is checked below.
    ScopedVariable byVariable("PGSERVICE", "remote");
    EXPECT_EQ(Another("dbname=s"), "203.0.113.5");
  }
  // The look-up leaves the environment as it found it.
  EXPECT_EQ(std::getenv("PGSERVICE"), nullptr);
}

TEST_F(ServerVerificationTest, AnotherMachineNeedsACheckedCertificateUnlessAllowed) {
  struct Case {
    std::string address;
    bool refused;
  };
  // For another machine only verify-ca and verify-full pass, the modes that have libpq check the
  // server's certificate. With require, or with no sslmode at all, the address is refused. A
  // server on this machine passes even with sslmode=disable.
  const Case cases[] = {
      {"host=db.example.org dbname=s sslmode=verify-full", false},
      {"host=db.example.org dbname=s sslmode=verify-ca", false},
      {"postgresql://db.example.org/s?sslmode=verify-full", false},
      {"host=db.example.org dbname=s sslmode=require", true},
      {"host=db.example.org dbname=s", true},
      {"host=localhost hostaddr=203.0.113.5 dbname=s sslmode=disable", true},
      {"postgresql://u@localhost/s?hostaddr=203.0.113.5&sslmode=disable", true},
      {"host=127.attacker.example dbname=s sslmode=disable", true},
      {"host=localhost hostaddr=127.0.0.1 dbname=s sslmode=disable", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    if (c.refused) {
      // The error is caught here because its text matters too: it has to give the reason and the
      // setting that puts it right.
      try {
        RequireVerifiedServer(c.address, false);
        ADD_FAILURE() << "not refused";
      } catch (const Error& refusal) {
        EXPECT_NE(std::string(refusal.description()).find("is another machine"),
                  std::string::npos);
        EXPECT_NE(std::string(refusal.description()).find("Fix: add sslmode=verify-full"),
                  std::string::npos);
      }
    } else {
      EXPECT_NO_THROW(RequireVerifiedServer(c.address, false));
    }
    // With true as the second argument no address is refused, whatever its sslmode.
    EXPECT_NO_THROW(RequireVerifiedServer(c.address, true));
  }
  // The same address without sslmode is refused in the cases above; here PGSSLMODE supplies the
  // mode that it leaves out.
  ScopedVariable verified("PGSSLMODE", "verify-full");
  EXPECT_NO_THROW(RequireVerifiedServer("host=db.example.org dbname=s", false));
}

}  // namespace
}  // namespace ardeno::testing
