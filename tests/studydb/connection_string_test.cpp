// Reading the database file and password out of a connection string.
#include "studydb/connection_string.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace ardeno::testing {
namespace {

using studydb::ConnectionStringValue;
using studydb::ParseConnectionString;

// Names match in any case, and blanks around an unquoted value are dropped, so "password= pw "
// gives pw. Inside a quoted value a semicolon is plain text and a doubled quote stands for one. A
// string without a password gives an empty one.
TEST(ConnectionString, ReadsTheFileAndThePassword) {
  struct Case {
    const char* text;
    const char* dataSource;
    const char* password;
  };
  const Case cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=/opt/a/ARDENO.cldf;  Jet OLEDB:Database "
       "Password=velocity?otter",
       "/opt/a/ARDENO.cldf", "velocity?otter"},
      {"data source = /x.cldf ;jet oledb:database password= pw ", "/x.cldf", "pw"},
      {"Data Source=/x.cldf", "/x.cldf", ""},
      {"Data Source=\"/odd;folder/x.cldf\"; Database Password='it''s;here'", "/odd;folder/x.cldf",
       "it's;here"},
      {"Data Source=/x.cldf; Jet OLEDB:Database Password=\"say \"\"hi\"\"\"", "/x.cldf",
       "say \"hi\""},
      // A quote inside a value is part of it: only a leading one opens a quoted value.
      {"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=/home/O'Neil study/ARDENO.cldf;  Jet "
       "OLEDB:Database Password=pw",
       "/home/O'Neil study/ARDENO.cldf", "pw"},
      {"Data Source=/a/\"b\"/ARDENO.cldf; Database Password=it's", "/a/\"b\"/ARDENO.cldf", "it's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const studydb::ConnectionTarget target = ParseConnectionString(c.text);
    EXPECT_EQ(target.dataSource, c.dataSource);
    EXPECT_EQ(target.password, c.password);
  }
}

// Writing and then parsing must return the same text, whatever quotes, semicolons or outer blanks
// it has.
TEST(ConnectionString, WrittenValuesReadBackWhole) {
  for (const std::string value :
       {"velocity?otter", "semi;colon", " blanks ", "\"quoted\"", "'single", "in\"side", "",
        "/home/O'Neil study/ARDENO.cldf", "it's;\"all\"; here ", "100%=a b", "''", "\"", "'",
        "Database Password=x"}) {
    SCOPED_TRACE(value);
    // Each value is tried twice, as the start of the path and as the whole password. The added
    // file name keeps the data source from being empty, which would be an error: for the empty
    // value it reads /ARDENO.cldf, while the password stays empty.
    const std::string text = "Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" +
                             ConnectionStringValue(value + "/ARDENO.cldf") +
                             ";  Jet OLEDB:Database Password=" + ConnectionStringValue(value);
    const studydb::ConnectionTarget target = ParseConnectionString(text);
    EXPECT_EQ(target.dataSource, value + "/ARDENO.cldf");
    EXPECT_EQ(target.password, value);
  }
  // A value that needs no quotes is written bare.
  EXPECT_EQ(ConnectionStringValue("velocity?otter"), "velocity?otter");
}

// A data source that is named but empty counts as missing, the same as one that is not named at
// all.
TEST(ConnectionString, NoDataSourceIsAnError) {
  EXPECT_THROW(ParseConnectionString("Provider=Microsoft.Jet.OLEDB.4.0"), Error);
  EXPECT_THROW(ParseConnectionString("Data Source=; Database Password=x"), Error);
}

}  // namespace
}  // namespace ardeno::testing
