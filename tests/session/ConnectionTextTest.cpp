#include "session/ConnectionText.h"

#include <gtest/gtest.h>

using r01::session::ConnectionText;

namespace {

TEST(ConnectionText, ReadsNamesAsTheHostWritesThem) {
  struct Case {
    const char* text;
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"SERVER NAME=ORCL\r\nUSER NAME=op\r\n", "SERVER NAME", "ORCL"},
      {"server name=ORCL", "SERVER NAME", "ORCL"},      // names without case
      {"SERVER NAME = ORCL", "SERVER NAME", ""},        // blanks make another name
      {"SERVER NAME = ORCL", "SERVER NAME ", " ORCL"},  // ... which keeps its blanks
      {"PASSWORD=a=b==c\r\n", "PASSWORD", "a=b==c"},    // split at the first '='
      {"A=1\nB=2\rC=3\r\nD=4", "C", "3"},               // LF, CR and CR LF all end lines
      {"A=1\nB=2\rC=3\r\nD=4", "D", "4"},
      {"DEFAULT COMPANY=15\nDEFAULT COMPANY=99", "DEFAULT COMPANY", "15"},  // the first wins
      {"no equals sign\nX=1", "no equals sign", ""},
      {"", "SERVER NAME", ""},
      {"USER NAME=Jo\xE3o", "USER NAME", "João"},  // Windows-1252 on entry
      {"PASSWORD=\x80uro", "PASSWORD", "€uro"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConnectionText::Parse(c.text).Value(QString::fromUtf8(c.name)).toStdString(), c.expected)
        << c.text << " / " << c.name;
  EXPECT_EQ(ConnectionText::Parse(nullptr).Value("SERVER NAME"), "");
}

TEST(ConnectionText, ComposeRoundTrips) {
  const QByteArray text = ConnectionText::Compose({{"SERVER NAME", "db.sqlite"}, {"PASSWORD", "s=é"}});
  EXPECT_EQ(text, QByteArray("SERVER NAME=db.sqlite\r\nPASSWORD=s=\xE9\r\n"));
  EXPECT_EQ(ConnectionText::Parse(text.constData()).Value("password"), "s=é");
}

}  // namespace
