// The real program, started in a fresh program folder of its own.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the built program as a separate process and judges it from outside, by its exit code, the
// files it leaves and the dialogs it logs. A test makes a ProgramCopy, puts templates or a
// database into the folder, then lets prepare() set up a QProcess before starting it. Dialog
// answers go in and dialog records come out through environment variables, so no one has to click.
// The folder is deleted with the ProgramCopy, which is why it is declared before the processes:
// they are destroyed first.
struct ProgramCopy {
    QTemporaryDir dir;
    QString exe;
    QString dialogLog;

    ProgramCopy() {
        exe = dir.filePath("tallowin");
        QFile::copy(QStringLiteral(PROGRAM_DIR) + "/tallowin", exe);
        QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner);
        dialogLog = dir.filePath("dialogs.log");
    }
    // Kept apart from the constructor so that a test can start the program without templates, as
    // the foreign database test does.
    void addTemplates() {
        for (const char* t : {"empty_data.mdb", "empty_data_CHT.mdb"})
            QFile::copy(QStringLiteral(TEMPLATE_DIR) + "/" + t, dir.filePath(t));
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    void prepare(QProcess& p, const QString& locale, const QString& answers) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // LC_ALL overrides LANG and the other locale variables, so the system running the tests
        // cannot change the language.
        env.insert("LANG", locale);
        env.insert("LC_ALL", locale);
        env.insert("TALLOWIN_DIALOG_ANSWERS", answers);
        env.insert("TALLOWIN_DIALOG_LOG", dialogLog);
        p.setProcessEnvironment(env);
        p.setProgram(exe);
        // The working directory is not the program folder, so files the tests expect beside the
        // executable must not depend on where it was started.
        p.setWorkingDirectory(QDir::tempPath());
    }
    QStringList dialogs() const {
        QFile f(dialogLog);
        // No log file gives an empty list, the same result as no dialogs.
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

// The condition is tested before the first wait. qWait keeps events running between polls, and the
// limit may be overrun by about one 50 ms step.
bool waitFor(const std::function<bool()>& cond, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms) return false;
        QTest::qWait(50);
    }
    return true;
}

// Returns -1 if the database does not open or the query gives no row, which matches neither
// expected language. The inner block destroys the query and the handle before removeDatabase,
// which needs the connection to be out of use.
int storedLanguage(const QString& db) {
    int lang = -1;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "check");
        d.setDatabaseName(db);
        if (d.open()) {
            QSqlQuery q("select lang from system_para", d);
            if (q.next()) lang = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase("check");
    return lang;
}

}  // namespace

class TestExecutable : public QObject {
    Q_OBJECT
private slots:
    void firstStartCreatesDatabaseAndLog_data();
    void firstStartCreatesDatabaseAndLog();
    void secondCopyIsRefused();
    void foreignDatabaseEndsTheStart();
};

void TestExecutable::firstStartCreatesDatabaseAndLog_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("lang");
    QTest::newRow("English system") << "en_US.UTF-8" << 0;
    QTest::newRow("Traditional Chinese system") << "zh_TW.UTF-8" << 1;
}

void TestExecutable::firstStartCreatesDatabaseAndLog() {
    QFETCH(QString, locale);
    QFETCH(int, lang);
    ProgramCopy prog;
    prog.addTemplates();
    QProcess p;
    prog.prepare(p, locale, "");
    p.start();
    QVERIFY(p.waitForStarted());
    QVERIFY(waitFor([&] {
        return QFile::exists(prog.path("Process_Log.txt")) && !QFile::exists(prog.path("empty_data.mdb"));
    }));
    // The files alone do not show that the start succeeded; a program that ends shortly after
    // making them is caught here.
    QTest::qWait(300);
    QCOMPARE(p.state(), QProcess::Running);
    QVERIFY(QFile::exists(prog.path("system_data.mdb")));
    QVERIFY(!QFile::exists(prog.path("empty_data_CHT.mdb")));
    QCOMPARE(QFileInfo(prog.path("Process_Log.txt")).size(), 0);
    QCOMPARE(storedLanguage(prog.path("system_data.mdb")), lang);
    QCOMPARE(prog.dialogs(), QStringList());
    p.terminate();
    QVERIFY(p.waitForFinished(10000));
}

void TestExecutable::secondCopyIsRefused() {
    ProgramCopy prog;
    prog.addTemplates();
    QProcess first;
    prog.prepare(first, "en_US.UTF-8", "");
    first.start();
    // The second copy starts only once the first has got as far as its log.
    QVERIFY(waitFor([&] { return QFile::exists(prog.path("Process_Log.txt")); }));
    QFile log(prog.path("Process_Log.txt"));
    QVERIFY(log.open(QIODevice::Append));
    // The marker shows at the end whether the refused start emptied or extended the log of the
    // running copy.
    log.write("kept\r\n");
    log.close();

    QProcess second;
    prog.prepare(second, "en_US.UTF-8", "OK");
    second.start();
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 1);
    // Both processes write to one dialog log, so a single entry also shows that the first copy
    // raised no message.
    QCOMPARE(prog.dialogs(),
             QStringList{"msgbox|Error|Exclamation|OK|0|Tallowin Quorvane Management Software v1.0 has opened ! "});
    QCOMPARE(first.state(), QProcess::Running);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), QByteArray("kept\r\n"));
    first.terminate();
    QVERIFY(first.waitForFinished(10000));
}

void TestExecutable::foreignDatabaseEndsTheStart() {
    ProgramCopy prog;
    {
        // The block closes the file, so its bytes are on disk before the program starts.
        QFile f(prog.path("system_data.mdb"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    QProcess p;
    prog.prepare(p, "en_US.UTF-8", "OK");
    p.start();
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(prog.dialogs(), QStringList{"msgbox|Tallowin|None|OK|0|System_data.mdb not exist!!!"});
    QFile f(prog.path("system_data.mdb"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The refused file must keep its exact content, neither replaced nor repaired.
    QCOMPARE(f.readAll(), QByteArray("not a database"));
}

QTEST_MAIN(TestExecutable)
#include "tst_executable.moc"
