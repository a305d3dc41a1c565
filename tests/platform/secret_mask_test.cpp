// Masking passwords in texts before they reach a person, a log or a file.
#include "platform/secret_mask.h"

#include <gtest/gtest.h>

namespace ardeno::testing {
namespace {

using platform::MaskSecrets;

// Passwords nobody remembered: the text's own form says where they are.
TEST(SecretMask, HidesPasswordsByTheirPlaceInTheText) {
  struct Case {
    const char* text;
    const char* secret;
    const char* kept;  // what must survive the masking (an unended item hides the rest)
  };
  const Case cases[] = {
      {"Study database /home/O'Neil study/ARDENO.cldf;  Jet OLEDB:Database Password=Mq7 xx "
       "(password from no password): unable to open database file",
       "Mq7 xx", "Study database /home/O'Neil study/ARDENO.cldf;"},
      {"Data Source=/x; Database Password=\"Mq7;it''s \"\"q\"\"\"; more", "Mq7;it", "; more"},
      {"Data Source=/x; jet oledb:database password = 'Mq7 '' x'", "Mq7", "Data Source=/x"},
      {"connect to postgresql://ardeno:Mq7%zz@db.example.org/study failed", "Mq7%zz",
       "@db.example.org/study failed"},
      {"postgres://u:Mq7@with@at/db", "Mq7@with", "at/db"},
      {"host=db.example.org password='Mq7 \\' x' dbname=study", "Mq7", "dbname=study"},
      {"host=db.example.org PASSWORD=Mq7x dbname=study", "Mq7x", "dbname=study"},
      {"invalid URI query parameter: \"password=Mq7\"", "Mq7", "invalid URI query parameter"},
      {"postgresql://db.example.org/study?password=Mq7&sslmode=verify-full", "Mq7",
       "sslmode=verify-full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string masked = MaskSecrets(c.text);
    EXPECT_EQ(masked.find(c.secret), std::string::npos) << masked;
    EXPECT_NE(masked.find(platform::kMaskedSecret), std::string::npos) << masked;
    EXPECT_NE(masked.find(c.kept), std::string::npos) << masked;
  }
}

TEST(SecretMask, LeavesTextsWithoutPasswordsAlone) {
  for (const char* text : {"unable to open database file", "password authentication failed",
                           "Data Source=/a/O'Neil study/ARDENO.cldf", "https://example.org/a"}) {
    EXPECT_EQ(MaskSecrets(text), text);
  }
}

// A remembered password is hidden wherever it appears, also where the text
// gives no sign of it (the server library quoting one piece of an address).
TEST(SecretMask, HidesRememberedPasswordsAnywhere) {
  const char* hostile[] = {"Zk'1 it's", "Zk\"2 \"quoted\"", "Zk3;semi;colon", "Zk4 100%",
                           "Zk5=a=b", " Zk6 blanks ", "heronwax"};
  for (const char* secret : hostile) {
    SCOPED_TRACE(secret);
    platform::RememberSecret(secret);
    const std::string masked = MaskSecrets(std::string("before ") + secret + " after " + secret);
    EXPECT_EQ(masked.find(secret), std::string::npos) << masked;
    EXPECT_EQ(masked, "before *** after ***");
  }
}

TEST(SecretMask, RemembersThePasswordsOfAServerAddress) {
  struct Case {
    const char* address;
    const char* shownPiece;  // how the server library may quote the password
  };
  const Case cases[] = {
      {"postgresql://ardeno:Wv8%zzq@db.example.org/study", "invalid percent-encoded token: "
                                                           "\"Wv8%zzq\""},
      {"postgresql://ardeno:Wv9%40at@db.example.org/study", "user Wv9@at"},
      {"host=db.example.org password='Wv1 \\'x' dbname=study", "token Wv1 'x here"},
      {"postgresql://db.example.org/study?password=Wv2&sslmode=require", "Wv2 shown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_TRUE(platform::AddressHoldsPassword(c.address));
    platform::RememberAddressSecrets(c.address);
    EXPECT_EQ(MaskSecrets(c.shownPiece).find("Wv"), std::string::npos)
        << MaskSecrets(c.shownPiece);
  }
  EXPECT_FALSE(platform::AddressHoldsPassword("postgresql://ardeno@db.example.org/study"));
  EXPECT_FALSE(platform::AddressHoldsPassword("host=/tmp/pg user=ardeno dbname=x"));
}

}  // namespace
}  // namespace ardeno::testing
