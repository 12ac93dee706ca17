// Shared helpers, texts and the database layer.
#include <QFile>
#include <QSettings>
#include <QSqlQuery>
#include <QTest>
#include <cmath>
#include <limits>

#include "platform/Registry.h"
#include "platform/System.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/MemTable.h"
#include "shared/Texts.h"
#include "support/Fixture.h"

// Checks the helpers, text tables, log, registry reader, database connection and in-memory list
// that the program's screens share. Qt Test runs each private slot as a test; a slot whose name
// ends in _data fills a table of rows, and the slot of the same name runs once per row and reads
// its columns with QFETCH. Tests that need files or a database build a Fixture first and work on
// paths it hands out. gConn, gLanguage, gLog_Path and gContact_Line are globals that outlive a
// single test, so a test that relies on one sets it first.
class TestShared : public QObject {
    Q_OBJECT
private slots:
    void normalizeDate_data();
    void normalizeDate();
    void valDot_data();
    void valDot();
    void readDecimal_data();
    void readDecimal();
    void commaToDot();
    void numberText_data();
    void numberText();
    void resText();
    void writeLog();
    void registry();
    void contactLine();
    void openRefusesWhatIsNotOurDatabase_data();
    void openRefusesWhatIsNotOurDatabase();
    void transactionsRollBackAndNest();
    void nullTextReadsEmpty();
    void databaseErrorsInTheirOwnWords();
    void memTableCutsAndRefills();
};

void TestShared::normalizeDate_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // Dots and dashes are exchanged for slashes without padding, so 2010.8.8 gives 2010/8/8, while
    // a real date that already has slashes is padded: 2010/8/8 gives 2010/08/08.
    QTest::newRow("dots") << "2010.8.8" << "2010/8/8";
    QTest::newRow("dashes keep no-padding") << "2010-8-8" << "2010/8/8";
    QTest::newRow("dashes with time") << "2010-08-08 10:20:30" << "2010/08/08 10:20:30";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("slashes padded") << "2010/8/8" << "2010/08/08";
    QTest::newRow("full date") << "2010/08/08" << "2010/08/08";
    QTest::newRow("date and time") << "2010/08/08 00:00:00" << "2010/08/08 00:00:00";
    QTest::newRow("short date and time stay") << "2010/8/8 10:20:30" << "2010/8/8 10:20:30";
    QTest::newRow("not a date") << "abc/def" << "abc/def";
    // February has no day 30, so the text comes back as it was instead of rolling over into March.
    QTest::newRow("impossible date") << "2010/02/30" << "2010/02/30";
    QTest::newRow("leap day") << "2012/2/29" << "2012/02/29";
}

void TestShared::normalizeDate() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(Normalize_Date(in), out);
}

void TestShared::valDot_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<float>("out");
    QTest::newRow("empty") << "" << 0.0f;
    QTest::newRow("decimal comma") << "0,51" << 0.51f;
    QTest::newRow("decimal point") << "12.5" << 12.5f;
    // The comma is taken as the decimal point and the number ends at the second separator, so the
    // result is 1.234 and not 1234.5.
    QTest::newRow("comma then point") << "1,234.5" << 1.234f;
    QTest::newRow("trailing unit") << "7200 sec" << 7200.0f;
    QTest::newRow("letters") << "abc" << 0.0f;
    QTest::newRow("leading blanks and sign") << " \t-3.5" << -3.5f;
    // Blanks between digits are skipped instead of ending the number.
    QTest::newRow("blanks inside") << "1 2 3" << 123.0f;
    QTest::newRow("exponent") << "1.5E3" << 1500.0f;
    // An exponent letter without digits behind it is dropped, which leaves 2.
    QTest::newRow("bare exponent letter") << "2E" << 2.0f;
    QTest::newRow("hex") << "&H1F" << 31.0f;
    // Four hex digits are read as a signed 16-bit number: FFFF is 65535, and 65535 - 65536 = -1.
    QTest::newRow("hex 16-bit wraps") << "&HFFFF" << -1.0f;
    // Octal 17 is 1 * 8 + 7 = 15.
    QTest::newRow("octal") << "&O17" << 15.0f;
    QTest::newRow("leading point") << ".5" << 0.5f;
    // Never an infinity: the largest number of the sign.
    QTest::newRow("beyond single precision") << "1e39" << std::numeric_limits<float>::max();
    QTest::newRow("beyond a double") << "-1e999" << -std::numeric_limits<float>::max();
    QTest::newRow("nan is no number") << "nan" << 0.0f;
    QTest::newRow("inf is no number") << "inf" << 0.0f;
}

void TestShared::valDot() {
    QFETCH(QString, in);
    QFETCH(float, out);
    // QCOMPARE allows floats a small relative difference, so the parsed value need not match the
    // literal bit for bit.
    QCOMPARE(Val_Dot(in), out);
}

void TestShared::readDecimal_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<bool>("number");
    QTest::addColumn<double>("out");
    QTest::newRow("whole") << "12" << true << 12.0;
    QTest::newRow("blanks around, comma") << " 1,5 " << true << 1.5;
    QTest::newRow("sign and exponent") << "-2e2" << true << -200.0;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    // Read_Decimal takes the whole text or nothing. Val_Dot reads "7200 sec" as 7200 and "&H1F" as
    // 31, but here a trailing letter, a hex prefix, a second point or an overflow leaves no value.
    // The text itself serves as the row's name.
    for (const char* text : {"nan", "NaN", "inf", "-inf", "+Infinity", "1e999", "-1e999", "0x10", "&H10", "12abc",
                             "1.2.3", "", "  ", "e5", "-"})
        QTest::newRow(text) << text << false << 0.0;
}

void TestShared::readDecimal() {
    QFETCH(QString, in);
    QFETCH(bool, number);
    QFETCH(double, out);
    const std::optional<double> v = Read_Decimal(in);
    QCOMPARE(v.has_value(), number);
    // Reading an empty optional is undefined, so the value is compared just for the rows that have
    // one.
    if (number) QCOMPARE(*v, out);
    // Val_Number gets the refused rows as well: whatever it makes of them, the result must not be
    // infinite or NaN.
    QVERIFY(std::isfinite(Val_Number(in)));
}

void TestShared::commaToDot() {
    QCOMPARE(Comma_To_Dot("3,5"), QString("3.5"));
    QCOMPARE(Comma_To_Dot("3.5"), QString("3.5"));
    QCOMPARE(Comma_To_Dot(""), QString(""));
}

void TestShared::numberText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("text");
    QTest::newRow("single 0.1") << 0.1 << true << "0.1";
    QTest::newRow("single third") << 1.0 / 3 << true << "0.3333333";
    QTest::newRow("single whole") << 7200.0 << true << "7200";
    // A single is shown with seven significant digits; 12345678 has eight, so it is rounded to
    // 1.234568 and written with the exponent 7.
    QTest::newRow("single large") << 12345678.0 << true << "1.234568E+07";
    // In binary the sum is slightly above 0.3 (0.30000000000000004), and that tail must not reach
    // the text.
    QTest::newRow("double sum") << 0.1 + 0.2 << false << "0.3";
    QTest::newRow("negative") << -2.5 << false << "-2.5";
    QTest::newRow("zero") << 0.0 << false << "0";
    QTest::newRow("small") << 0.00125 << false << "0.00125";
}

void TestShared::numberText() {
    QFETCH(double, value);
    QFETCH(bool, single);
    QFETCH(QString, text);
    // The column holds a double for both kinds. The cast to float brings in the single precision
    // error that Str_Single has to hide.
    QCOMPARE(single ? Str_Single(float(value)) : Str_Double(value), text);
}

void TestShared::resText() {
    // Get_Res_Text follows gLanguage, while Res_Text takes the language as an argument, so the
    // test can switch the global and hold the two against each other.
    gLanguage = 0;
    QCOMPARE(Get_Res_Text(122), QString("Error"));
    QCOMPARE(Get_Res_Text(86), QString(" has opened ! "));
    QCOMPARE(Get_Res_Text(95), QString("Tallowin Quorvane Management Software"));
    gLanguage = 1;
    QCOMPARE(Get_Res_Text(122), Res_Text(122, 1));
    QVERIFY(Get_Res_Text(122) != "Error");
    QVERIFY(!Get_Res_Text(122).isEmpty());
    gLanguage = 0;
    // Numbers start at 1, so 0 and 337 lie outside the table and give an empty text.
    QCOMPARE(Get_Res_Text(0), QString());
    QCOMPARE(Get_Res_Text(337), QString());
}

void TestShared::writeLog() {
    Fixture fx(Fixture::Empty);
    gLog_Path = fx.path("Process_Log.txt");
    // The clock is set to a fixed moment so that the time stamp in the log can be compared
    // exactly.
    Platform::setNow(QDateTime(QDate(2011, 11, 25), QTime(17, 31, 5)));
    QVERIFY(Write_Log("fmCalculation/Form_Load", 1, "1"));
    QVERIFY(Write_Log("fmCalculation/Reset_Values", 1, "1"));
    QFile f(gLog_Path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Two calls leave two lines, which shows that the second appends instead of overwriting. Each
    // line ends in CR LF.
    QCOMPARE(QString::fromUtf8(f.readAll()),
             QString("fmCalculation/Form_Load -> 1 : 1 2011/11/25 17:31:05\r\n"
                     "fmCalculation/Reset_Values -> 1 : 1 2011/11/25 17:31:05\r\n"));
    // A log that cannot be written is reported to the caller, not thrown.
    gLog_Path = fx.path("no/such/folder/Process_Log.txt");
    QVERIFY(!Write_Log("x", 1, "y"));
}

void TestShared::registry() {
    Fixture fx(Fixture::Empty);
    {
        // The settings object lives in a block of its own because its destructor writes pending
        // changes to the file, and the reads below need them there.
        QSettings ini(Platform::registryFile(), QSettings::IniFormat);
        ini.setValue("Software/Kestrom/Tallowin/PCVersion", "1.2");
        // The type stands as a prefix in front of the value: a dword is read back as its digits,
        // while the expand_sz value below comes back empty.
        ini.setValue("Software/Kestrom/Tallowin/Count", "dword:10");
        ini.setValue("Software/Kestrom/Tallowin/Path", "expand_sz:%ProgramFiles%");
    }
    // Callers write the key with backslashes; the same path is stored in the ini file with
    // slashes.
    const QString key = "Software\\Kestrom\\Tallowin";
    QCOMPARE(Read_Registry_String(key, "PCVersion"), QString("1.2"));
    QCOMPARE(Read_Registry_String(key, "Count"), QString("10"));
    QCOMPARE(Read_Registry_String(key, "Path"), QString(""));
    QCOMPARE(Read_Registry_String(key, "Missing"), QString(""));
    QCOMPARE(Read_Registry_String("Software\\Nobody", "PCVersion"), QString(""));
}

void TestShared::contactLine() {
    Fixture fx(Fixture::Database);
    QVERIFY(gConn.open(fx.path("system_data.mdb")));
    // A leftover value shows that the builder empties the line when there is no site record,
    // instead of leaving it alone.
    gContact_Line = "stale";
    Build_Contact_Line();
    QCOMPARE(gContact_Line, QString(""));
    fx.addSiteRecord("Service Co", "0800", "", "svc@example.com");
    Build_Contact_Line();
    // An empty field keeps its label, as the fax does here.
    QCOMPARE(gContact_Line, QString("Service center: Service Co     Tel: 0800     Fax:      EMail: svc@example.com"));
}

void TestShared::openRefusesWhatIsNotOurDatabase_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("not sqlite") << "text";
    QTest::newRow("sqlite without our tables") << "foreign";
    QTest::newRow("one table missing") << "partial";
}

void TestShared::openRefusesWhatIsNotOurDatabase() {
    QFETCH(QString, kind);
    Fixture fx(Fixture::Empty);
    const QString db = fx.path("system_data.mdb");
    if (kind == "text") {
        QFile f(db);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("This is a letter, not a database.\n");
    } else if (kind == "foreign") {
        fx.sql("create table other(x)");
    } else if (kind == "partial") {
        fx.copyTemplate("empty_data.mdb", "system_data.mdb");
        fx.sql("drop table patrol_time");
    }
    // The bytes are read before the attempt to open, so that the comparison at the end shows a
    // refused file to be unchanged. A missing file gives an empty array.
    const QByteArray before = [&] {
        QFile f(db);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QString why;
    QVERIFY(!gConn.open(db, &why));
    QVERIFY(!why.isEmpty());
    QVERIFY(!gConn.isOpen());
    // SQLite by default creates a database when asked to open a path that does not exist; a
    // refused open must leave no such file behind.
    QCOMPARE(QFile::exists(db), kind != "missing");
    if (kind != "missing") {
        QFile f(db);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
}

void TestShared::transactionsRollBackAndNest() {
    Fixture fx(Fixture::Database);
    QVERIFY(gConn.open(fx.path("system_data.mdb")));
    auto count = [] { return gConn.scalar("select count(*) from kv_tmp").toInt(); };
    try {
        // The second statement throws before commit is reached, so the transaction is destroyed
        // uncommitted and the row A goes with it. That is why the count is 0 afterwards.
        Transaction t;
        gConn.exec("insert into kv_tmp(serial_no) values(?)", {"A"});
        gConn.exec("insert into no_such_table values(1)");
        t.commit();
        QFAIL("the bad statement must throw");
    } catch (const DbError& e) {
        QVERIFY(e.message().contains("no_such_table"));
    }
    QCOMPARE(count(), 0);
    {
        // An inner transaction undoes just its own work: B is lost when its scope ends without a
        // commit, C is kept by the inner commit, and A and C become final with the outer one.
        Transaction outer;
        gConn.exec("insert into kv_tmp(serial_no) values(?)", {"A"});
        {
            Transaction inner;
            gConn.exec("insert into kv_tmp(serial_no) values(?)", {"B"});
        }  // inner rolled back
        {
            Transaction inner;
            gConn.exec("insert into kv_tmp(serial_no) values(?)", {"C"});
            inner.commit();
        }
        outer.commit();
    }
    QCOMPARE(gConn.scalar("select group_concat(serial_no) from kv_tmp").toString(), QString("A,C"));
    // Values are bound, so text that looks like SQL is stored as it stands.
    gConn.exec("insert into kv_tmp(serial_no) values(?)", {"x'); delete from kv_tmp; --"});
    QCOMPARE(count(), 3);
}

void TestShared::nullTextReadsEmpty() {
    Fixture fx(Fixture::Database);
    QVERIFY(gConn.open(fx.path("system_data.mdb")));
    // Just serial_no is given, so etr, equ_type and g_day are NULL in this row and the readers
    // must supply empty text or zero.
    gConn.exec("insert into kv_tmp(serial_no) values(?)", {"A"});
    const auto row = gConn.firstRow("select * from kv_tmp");
    QVERIFY(row.has_value());
    QCOMPARE(Text(*row, "etr"), QString(""));
    QVERIFY(!Text(*row, "etr").isNull());  // bound again, it is the empty text, not NULL
    // A null string becomes the empty text, a number passes unchanged, and an invalid QVariant
    // stays as it is, so a value that is meant to be missing remains missing.
    QCOMPARE(Stored_Texts({QString(), 5, QVariant()}), (QVariantList{QString(""), 5, QVariant()}));
    // Qt treats a null and an empty QString as equal, so the comparison above cannot tell them
    // apart and isNull has to be asked.
    QVERIFY(!Stored_Texts({QString()})[0].toString().isNull());
    QCOMPARE(Int(*row, "equ_type"), 0);
    QCOMPARE(Num(*row, "g_day"), 0.0);
}

// A failed statement tells what the database said, without the driver's own sentence joined to
// it; a message puts that detail after its own words, on a line of its own.
void TestShared::databaseErrorsInTheirOwnWords() {
    Fixture fx(Fixture::Database);
    QVERIFY(gConn.open(fx.path("system_data.mdb")));
    gConn.exec("insert into kv_history(auto_serial, serial_no) values(1, 'A')");
    try {
        gConn.exec("insert into kv_history(auto_serial, serial_no) values(1, 'B')");
        QFAIL("a second row 1 must be refused");
    } catch (const DbError& e) {
        QCOMPARE(e.message(), QString("UNIQUE constraint failed: kv_history.auto_serial"));
    }
    try {
        gConn.exec("select * from no_such_table");
        QFAIL("no such table");
    } catch (const DbError& e) {
        QCOMPARE(e.message(), QString("no such table: no_such_table"));
    }
    QCOMPARE(With_Detail("Restore error !", "database is locked"), QString("Restore error !\ndatabase is locked"));
    // A detail made of blanks adds neither a line break nor a second line.
    QCOMPARE(With_Detail("Access failed:", "  "), QString("Access failed:"));
}

void TestShared::memTableCutsAndRefills() {
    Make_RS_Registration_List();
    QVERIFY(gRS_Registration_List_Made);
    // The date is handed in with its time, and the column keeps just the date part.
    gRS_Registration_List.append({"    1", "2026/01/01 00:00:00", "SN1", "", "", "", "", "", "6", "0.5", 2.5, "op"});
    QCOMPARE(gRS_Registration_List.value(0, "install_date").toString(), QString("2026/01/01"));
    // The interval is a number column that keeps a missing value missing (a repeater prints none);
    // the register rounds the hours before they reach it.
    QCOMPARE(gRS_Registration_List.value(0, "interval").toDouble(), 2.5);
    gRS_Registration_List.append({"    2", "", "R1", "", "", "", "", "", "", "", QVariant(), ""});
    QVERIFY(gRS_Registration_List.value(1, "interval").isNull());
    gRS_Registration_List.clear();
    QCOMPARE(gRS_Registration_List.rowCount(), 0);
}

// The test class stands in this source file and not in a header, so its moc output is included
// right after the main function.
QTEST_MAIN(TestShared)
#include "tst_shared.moc"
