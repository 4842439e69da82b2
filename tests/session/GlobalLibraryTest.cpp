/*
 * Checks the data module's session, the shared routines, logo decoding, log files and the
 * Windows-1252 codec. The database tests build an SQLite host database as one connection, then
 * open the module's own connection on it and read the current company back through SQL, so they
 * see what the session holds and not what the module remembers. The profiles must be installed and
 * the password source set before that connection opens. The log tests use a second fixture that
 * needs no database and replaces the clock and the base folder. Process-wide state that a test
 * changes, such as the format settings and the Global_Library pointer, is put back afterwards.
 */
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSchema.h"
#include "platform/data/DataError.h"
#include "platform/data/Query.h"
#include "platform/data/SqliteConnection.h"
#include "platform/ui/FormatSettings.h"
#include "session/ConnectionText.h"
#include "session/GlobalLibrary.h"
#include "session/GlobalRoutines.h"
#include "session/Windows1252.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace r01;
using session::TGlobal_Library;

namespace {

// The host role is created with this password, and the fixture's password member starts equal to
// it. A test that changes the member therefore makes the next session set-up fail.
const QString kPassword = QStringLiteral("Q1P1V5N1K0Q1O3R0K1B7H9B8L1X9J");

// A host database with two companies and a data module connected to it.
class GlobalLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hostdb::HostDatabase::InstallProfiles();
    path = dir.filePath("host.db");
    data::Connection builder;
    builder.SetParam("Database", path);
    builder.SetParam("OpenMode", "Create");
    hostdb::HostSchema::CreateDatabase(builder, kPassword);
    builder.ExecSQL("insert into NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (15, 'Frigorífico Teste')");
    builder.ExecSQL("insert into NORVA.CLAUSULA_IN (CHAVE) values (4)");  // another session's row
    // The lambda reads the member at the moment the module asks, so a test can change the password
    // after SetUp and the next connect uses the new value.
    lib.RolePasswordSource = [this] { return password; };
    // With a comma as the decimal separator the company text "7,5" gives 7.5, while "1.500" is not
    // a number and gives company 0.
    lib.DecimalSeparator = u',';
  }
  // The profile is installed through a static call and outlives the fixture, so an empty one
  // replaces it before the next test.
  void TearDown() override { data::SqliteConnection::InstallProfile({}); }

  void connect(const QString& company) {
    lib.DBXConnection.SetParam("Database", path);
    lib.DBXConnection.SetParam("User_Name", "operador");
    // Parameters survive Close, so a null company has to remove the value an earlier call stored.
    // An empty text is not null: it is stored and tests a parameter that is present but blank.
    if (company.isNull())
      lib.DBXConnection.RemoveParam("DEFAULT COMPANY");
    else
      lib.DBXConnection.SetParam("DEFAULT COMPANY", company);
    lib.DBXConnection.Open();
  }
  // Asks the database's package function for the company, which also reopens the session if a
  // changed parameter has made that necessary. The result is a double because a company such as
  // 7.5 must come back unrounded.
  double company() {
    data::Query q(&lib.DBXConnection);
    q.SetSQLText("select NORVA.PKG_NORVA.GET_EMPRESA from dual");
    q.Open();
    return q.Fields(0).AsFloat();
  }

  QTemporaryDir dir;
  QString path;
  std::optional<QString> password = kPassword;
  // Declared last, so it is destroyed first: its connection is gone before the temporary folder is
  // removed, and the password its lambda reads is still alive until then.
  TGlobal_Library lib;
};

TEST_F(GlobalLibraryTest, SessionStartsOnTheDefaultCompany) {
  struct Case {
    QString text;  // null: the parameter is absent
    double expected;
  };
  // Blanks around a number are ignored, so " 12 " gives 12. Text that is no number, an empty text
  // and an absent parameter all give company 0 without an error.
  const Case cases[] = {{"15", 15}, {"abc", 0}, {"", 0}, {QString(), 0}, {"7,5", 7.5}, {" 12 ", 12}, {"1.500", 0}};
  for (const auto& c : cases) {
    connect(c.text);
    EXPECT_EQ(company(), c.expected) << c.text.toStdString();
    // The next case needs a new session, because the company is set when the connection opens.
    lib.DBXConnection.Close();
  }
}

// SetEmpresa changes the session only and leaves the DEFAULT COMPANY parameter at 15. The
// reconnect runs the set-up from that parameter again, so company 7 is lost.
TEST_F(GlobalLibraryTest, SetEmpresaLastsUntilTheNextConnect) {
  connect("15");
  lib.SetEmpresa(7);
  EXPECT_EQ(company(), 7);
  EXPECT_EQ(lib.DBXConnection.Params().Value("DEFAULT COMPANY"), "15");
  lib.DBXConnection.SetParam("User_Name", "outro");  // a changed parameter reconnects
  EXPECT_EQ(company(), 15);
}

TEST_F(GlobalLibraryTest, HostParametersOpenTheSessionAndAChangeReopensIt) {
  using session::ConnectionText;
  lib.Connect(ConnectionText::ParseText("SERVER NAME=" + path + "\nUSER NAME=operador\nDEFAULT COMPANY=15"));
  EXPECT_EQ(company(), 15);
  lib.SetEmpresa(7);
  // Taken after SetEmpresa, so the check below counts only what the changed user name causes:
  // exactly one new connection.
  const int connects = lib.DBXConnection.ConnectCount();
  lib.Connect(ConnectionText::ParseText("SERVER NAME=" + path + "\nUSER NAME=outro\nDEFAULT COMPANY=15"));
  EXPECT_EQ(lib.DBXConnection.ConnectCount(), connects + 1);
  EXPECT_EQ(company(), 15) << "the set-up ran again";
  // The text has no DEFAULT COMPANY, so Connect must also drop the 15 stored by the call before.
  // If it only added parameters, the old company would come back.
  lib.Connect(ConnectionText::ParseText("SERVER NAME=" + path + "\nUSER NAME=outro"));
  EXPECT_EQ(company(), 0) << "no DEFAULT COMPANY: company 0";
  EXPECT_FALSE(lib.DBXConnection.Params().Has("DEFAULT COMPANY"));
  // No OpenMode is set here, unlike in SetUp, so a missing file is an error and is not created.
  EXPECT_THROW(lib.Connect(ConnectionText::ParseText("SERVER NAME=" + dir.filePath("none.db"))), data::ConnectionError);
  EXPECT_EQ(lib.DBXConnection.Params().Value("Database"), dir.filePath("none.db")) << "the new parameters stay stored";
}

// SetEmpresa opens the connection itself when it is closed. With no parameters that open fails,
// and the connection must stay closed.
TEST_F(GlobalLibraryTest, SetEmpresaWithoutParametersRaisesTheConnectionError) {
  EXPECT_THROW(lib.SetEmpresa(3), data::ConnectionError);
  EXPECT_FALSE(lib.DBXConnection.Connected());
}

TEST_F(GlobalLibraryTest, RolePasswordProblemsFailTheSetupWithoutShowingIt) {
  struct Case {
    std::optional<QString> password;
    const char* mustContain;
  };
  const Case cases[] = {{std::nullopt, "No password is configured"},
                        {QString("WRONG1234567890WRONG123456789"), "invalid password"},
                        {QString("QUOTE\"INSIDE"), "double quote"}};
  // Each failure happens while the connection opens and must leave it closed, so the next case
  // starts from the same state with its own password.
  for (const auto& c : cases) {
    password = c.password;
    try {
      connect("15");
      ADD_FAILURE() << c.mustContain;
    } catch (const data::DataError& e) {
      EXPECT_TRUE(e.message().contains(c.mustContain)) << e.message().toStdString();
      // Without a configured password there is no text that could appear in the message.
      if (c.password) {
        EXPECT_FALSE(e.message().contains(*c.password)) << e.message().toStdString();
      }
    }
    EXPECT_FALSE(lib.DBXConnection.Connected());
  }
}

TEST_F(GlobalLibraryTest, SharedRoutinesWorkOnTheSession) {
  connect("15");
  const double before = session::GetDataHoraServidor(lib.DBXConnection);
  // Date-times here are counted in days, so 1.0 / 24 / 60 is one minute. That covers the time
  // between the two readings of the clock.
  EXPECT_NEAR(before, data::DateTimeConv::fromQDateTime(QDateTime::currentDateTime()), 1.0 / 24 / 60);

  data::Connection& c = lib.DBXConnection;
  // Two rows share key 4 and one has key 5. Deleting by key must take both rows of key 4 and leave
  // the other.
  c.ExecSQL("insert into NORVA.CLAUSULA_IN (CHAVE, NUMERO) values (4, 1)");
  c.ExecSQL("insert into NORVA.CLAUSULA_IN (CHAVE, NUMERO) values (4, 2)");
  c.ExecSQL("insert into NORVA.CLAUSULA_IN (CHAVE, NUMERO) values (5, 3)");
  session::DeleteClausulaIn(c, 4);
  session::DeleteClausulaIn(c, 99);  // a key without rows is no error
  data::Query q(&c);
  q.SetSQLText("select CHAVE, NUMERO from NORVA.CLAUSULA_IN");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("CHAVE").AsInteger(), 5);
}

// Builds a real BMP file in memory. Callers choose a width that differs from the height, so
// swapped dimensions would show in the decoded size.
QByteArray bmp(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::darkGreen);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "BMP");
  return bytes;
}

// Puts an 8-byte little-endian header before the content: count at offset 0, type at 2, content
// size at 4. For 300 bytes of content the defaults give 01 00 00 01 2C 01 00 00. A delta other
// than 0 makes the stored size disagree with the content.
QByteArray withHeader(const QByteArray& content, quint16 count = 1, quint16 type = 0x0100, int delta = 0) {
  QByteArray h(8, '\0');
  qToLittleEndian<quint16>(count, h.data());
  qToLittleEndian<quint16>(type, h.data() + 2);
  qToLittleEndian<quint32>(static_cast<quint32>(content.size() + delta), h.data() + 4);
  return h + content;
}

TEST(Logotipo, DecodesWithAndWithoutTheGraphicHeader) {
  const QByteArray image = bmp(12, 7);
  struct Case {
    const char* name;
    QByteArray content;
    bool decodes;
  };
  // The two cut images end inside the 54 bytes of BMP headers, so no pixel data is left. In
  // "truncated after header" the size field still matches, because withHeader measures the content
  // it is given, so the failure comes from the image and not from the header.
  const Case cases[] = {
      {"plain bitmap", image, true},
      {"with header", withHeader(image), true},
      {"header with wrong count", withHeader(image, 2), false},
      {"header with wrong size", withHeader(image, 1, 0x0100, 1), false},
      {"garbage", QByteArray("not a bitmap at all"), false},
      {"truncated", image.left(40), false},
      {"truncated after header", withHeader(image.left(30)), false},
      {"short", QByteArray("BM"), false},
      {"empty", QByteArray(), false},
  };
  for (const auto& c : cases) {
    const auto decoded = session::DecodeLogotipo(c.content);
    EXPECT_EQ(decoded.has_value(), c.decodes) << c.name;
    if (decoded) {
      EXPECT_EQ(decoded->size(), QSize(12, 7)) << c.name;
    }
  }
}

TEST_F(GlobalLibraryTest, LogotipoFollowsTheCurrentCompanyAndNeverRaises) {
  EXPECT_FALSE(session::GetLogotipo(lib.DBXConnection).has_value()) << "closed, no parameters";
  connect("15");
  EXPECT_FALSE(session::GetLogotipo(lib.DBXConnection).has_value()) << "null logo";
  data::Query update(&lib.DBXConnection);
  update.SetSQLText("update NORVA_FIS.EMPRESA set LOGOTIPO = :logo where CODIGO_EMPRESA = 15");
  // Stored with the graphic header, so the logo passes through the same decoding as in the test
  // above.
  update.ParamByName("logo").SetAsBlob(withHeader(bmp(5, 4)));
  update.ExecSQL();
  const auto logo = session::GetLogotipo(lib.DBXConnection);
  ASSERT_TRUE(logo.has_value());
  EXPECT_EQ(logo->size(), QSize(5, 4));
  // Only the session's company changes here. The logo just read belongs to company 15 and must not
  // be returned for 16.
  lib.SetEmpresa(16);
  EXPECT_FALSE(session::GetLogotipo(lib.DBXConnection).has_value()) << "no row for the company";
}

// The module's forms of the routines run on the data module the module
// created (Global_Library); without one the logo is nothing and the
// scratch routine names the missing data module.
TEST_F(GlobalLibraryTest, TheModuleFormsRunOnTheDataModule) {
  // Puts the global pointer back even when a failed ASSERT leaves the test early. Otherwise it
  // would go on pointing at this fixture's module after that is destroyed.
  struct Restore {
    session::TGlobal_Library* saved = session::Global_Library;
    ~Restore() { session::Global_Library = saved; }
  } restore;
  session::Global_Library = nullptr;
  EXPECT_FALSE(session::GetLogotipo().has_value());
  EXPECT_THROW(session::DeleteClausulaIn(4), data::UsageError);

  connect("15");
  data::Query update(&lib.DBXConnection);
  update.SetSQLText("update NORVA_FIS.EMPRESA set LOGOTIPO = :logo where CODIGO_EMPRESA = 15");
  update.ParamByName("logo").SetAsBlob(withHeader(bmp(3, 2)));
  update.ExecSQL();
  lib.DBXConnection.ExecSQL("insert into NORVA.CLAUSULA_IN (CHAVE, NUMERO) values (4, 1)");
  lib.DBXConnection.ExecSQL("insert into NORVA.CLAUSULA_IN (CHAVE, NUMERO) values (7, 2)");
  // Set only now, so the calls above ran without a data module and the rows were prepared through
  // lib directly.
  session::Global_Library = &lib;
  const auto logo = session::GetLogotipo();
  ASSERT_TRUE(logo.has_value());
  EXPECT_EQ(logo->size(), QSize(3, 2));
  session::DeleteClausulaIn(4);
  data::Query q(&lib.DBXConnection);
  q.SetSQLText("select CHAVE from NORVA.CLAUSULA_IN");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("CHAVE").AsInteger(), 7);
}

class SaveLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lib.LogBaseFolder = dir.path();
    // The clock returns the member each time it is asked, so a test moves the time by assigning to
    // now.
    lib.Clock = [this] { return now; };
    saved = ui::FormatSettings::Module();
    ui::FormatSettings::Module().DateSeparator = u'/';  // a Brazilian locale
    ui::FormatSettings::Module().TimeSeparator = u':';
  }
  void TearDown() override { ui::FormatSettings::Module() = saved; }
  ui::FormatSettings saved;
  // Returns a marker for a file that cannot be opened, so a missing log differs from an empty one
  // in the comparison.
  QByteArray file(const QString& name) {
    QFile f(QDir(dir.filePath("LogPDV")).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QTemporaryDir dir;
  QDateTime now{QDate(2024, 3, 1), QTime(14, 5, 9)};
  TGlobal_Library lib;
};

TEST_F(SaveLogTest, WritesTheThreeFormsInWindows1252WithCrLf) {
  lib.SaveLog("Venda 12", "");
  lib.SaveLog("INICIO do dia", "");
  lib.SaveLog("FIM do dia", "");
  lib.SaveLog("INICIO e FIM", "");
  lib.SaveLog("inicio em minúsculas – €", "");
  // Plain text gets a time stamp. Text with INICIO is written without one, and text with FIM also
  // gets an empty line after it. INICIO decides when both occur, and the match is case-sensitive,
  // so "inicio" is stamped. In Windows-1252 ú is FA, the dash 96 and the euro sign 80.
  EXPECT_EQ(file("Notificacoes_240301.txt"), QByteArray("01/03/2024 14:05:09 - Venda 12\r\n"
                                                        "INICIO do dia\r\n"
                                                        "FIM do dia\r\n\r\n"
                                                        "INICIO e FIM\r\n"
                                                        "01/03/2024 14:05:09 - inicio em min\xFAsculas \x96 \x80\r\n"));
  // A given name replaces the whole "Notificacoes_" prefix, underscore included: "Caixa" on 1
  // March 2024 gives Caixa240301.txt. The date is taken at each call, so the entry after midnight
  // goes to a new file.
  lib.SaveLog("Caixa aberto", "Caixa");
  now = QDateTime(QDate(2024, 3, 2), QTime(0, 0, 1));
  lib.SaveLog("Depois da meia-noite", "Caixa");
  EXPECT_EQ(file("Caixa240301.txt"), QByteArray("01/03/2024 14:05:09 - Caixa aberto\r\n"));
  EXPECT_EQ(file("Caixa240302.txt"), QByteArray("02/03/2024 00:00:01 - Depois da meia-noite\r\n"));
}

// The separators change the stamp but not the file name, whose date has none.
TEST_F(SaveLogTest, TheTimeStampUsesTheLocaleSeparators) {
  ui::FormatSettings::Module().DateSeparator = u'.';
  ui::FormatSettings::Module().TimeSeparator = u'h';
  lib.SaveLog("Venda", "Sep");
  EXPECT_EQ(file("Sep240301.txt"), QByteArray("01.03.2024 14h05h09 - Venda\r\n"));
}

TEST_F(SaveLogTest, FolderProblemsAreSilentButFileProblemsRaise) {
  // A plain file where the folder should be: the folder cannot be created.
  QFile blocker(dir.filePath("LogPDV"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_NO_THROW(lib.SaveLog("nada", ""));
  // The plain file has to go before a folder of the same name can be created.
  ASSERT_TRUE(QFile::remove(dir.filePath("LogPDV")));
  // A folder where the file should be: the file cannot be opened.
  ASSERT_TRUE(QDir().mkpath(QDir(dir.filePath("LogPDV")).filePath("Notificacoes_240301.txt")));
  EXPECT_THROW(lib.SaveLog("nada", ""), session::LogWriteError);
}

TEST(Windows1252, RoundTripsItsCharacters) {
  QByteArray all;
  // Covers the bytes for which Windows-1252 defines no character, such as 81 and 8D: they too must
  // decode to something that encodes back to the same byte. The counter is an int because a char
  // could not reach 256.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(session::Windows1252::Encode(session::Windows1252::Decode(all)), all);
  EXPECT_EQ(session::Windows1252::Decode("\x80\x93\xE7"), QString::fromUtf8("€“ç"));
  // A character outside the code page becomes one question mark, not an error.
  EXPECT_EQ(session::Windows1252::Encode(QString::fromUtf8("日")), QByteArray("?"));
}

}  // namespace
