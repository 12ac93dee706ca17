// The platform stand-ins: scripted dialogs, timers, clock, paths.
#include <QDir>
#include <QFile>
#include <QTest>

#include "platform/Dialogs.h"
#include "platform/Process.h"
#include "platform/System.h"
#include "platform/Timer.h"
#include "support/Fixture.h"

using namespace Platform;

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void scriptRecordsEveryDialog();
    void unexpectedDialogIsCountedAndAnsweredWithDefault();
    void duringRunsWhileDialogIsOpen();
    void timerIntervalZeroNeverTicks();
    void timerFiresOnlyWhenEnabled();
    void clockIsSetByTests();
    void programPathIgnoresCase();
    void programRunLeavesNothingRunning_data();
    void programRunLeavesNothingRunning();
    void runLockGoesWithTheProgramsRunUnderIt();
};

namespace {
// A process that still runs (not merely waiting to be reaped).
bool running(const QString& pid) {
    QFile stat("/proc/" + pid.trimmed() + "/stat");
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end > 0 && line.size() > end + 2 && line[end + 2] != 'Z';
}

QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
}  // namespace

void TestPlatform::scriptRecordsEveryDialog() {
    Fixture fx(Fixture::Empty);
    Script::answer(Answer::No);
    Script::answerText("typed");
    QCOMPARE(MsgBox("Are you sure ?", Buttons::YesNo, Icon::Exclamation, "Confirm", DefaultButton::Second), Answer::No);
    QCOMPARE(InputBox("Name", "", "x"), QString("typed"));
    QCOMPARE(Script::shown().size(), 2);
    const DialogRecord& r = Script::shown()[0];
    QCOMPARE(r.text, QString("Are you sure ?"));
    QCOMPARE(r.buttons, Buttons::YesNo);
    QCOMPARE(r.icon, Icon::Exclamation);
    QCOMPARE(r.def, DefaultButton::Second);
    QCOMPARE(r.title, QString("Confirm"));
    // A dialog without a title of its own carries the program's.
    QCOMPARE(Script::shown()[1].title, QString("Tallowin"));
    QCOMPARE(Script::unexpected(), 0);
}

void TestPlatform::unexpectedDialogIsCountedAndAnsweredWithDefault() {
    Fixture fx(Fixture::Empty);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unexpected dialog"));
    QCOMPARE(MsgBox("?", Buttons::YesNo, Icon::Question, "t", DefaultButton::Second), Answer::No);
    QCOMPARE(Script::unexpected(), 1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unexpected dialog"));
    QCOMPARE(GetSaveFileName("Save", "a", "*"), QString());
    QCOMPARE(Script::unexpected(), 2);
    Script::begin();  // both were meant
}

void TestPlatform::duringRunsWhileDialogIsOpen() {
    Fixture fx(Fixture::Empty);
    int seen = 0;
    Script::answer(Answer::OK, [&](const DialogRecord& r) {
        QCOMPARE(r.text, QString("hello"));
        ++seen;
    });
    MsgBox("hello");
    QCOMPARE(seen, 1);
}

void TestPlatform::timerIntervalZeroNeverTicks() {
    Fixture fx(Fixture::Empty);
    Timer t;
    int ticks = 0;
    connect(&t, &Timer::Timer_Tick, [&] { ++ticks; });
    t.setEnabled(true);
    QVERIFY(!t.fire());
    t.setInterval(5000000000LL);  // beyond what a timer takes: clamped, not wrapped
    QVERIFY(t.interval() > 0);
    QVERIFY(t.fire());
    QCOMPARE(ticks, 1);
}

void TestPlatform::timerFiresOnlyWhenEnabled() {
    Fixture fx(Fixture::Empty);
    Timer t;
    int ticks = 0;
    connect(&t, &Timer::Timer_Tick, [&] { ++ticks; });
    t.setInterval(1000);
    QVERIFY(!t.fire());
    t.setEnabled(true);
    QVERIFY(t.fire());
    t.setEnabled(false);
    QVERIFY(!t.fire());
    QCOMPARE(ticks, 1);
}

void TestPlatform::clockIsSetByTests() {
    Fixture fx(Fixture::Empty);
    setNow(QDateTime(QDate(2012, 2, 28), QTime(23, 59, 59)));
    advanceClock(1);
    QCOMPARE(today(), QDate(2012, 2, 29));
}

void TestPlatform::programPathIgnoresCase() {
    Fixture fx(Fixture::Empty);
    QDir(fx.folder()).mkpath("Files/Sub");
    QFile f(fx.path("Files/Sub/Catalogue_eng.pdf"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QCOMPARE(programPath("\\files\\sub\\catalogue_ENG.pdf"), fx.path("Files/Sub/Catalogue_eng.pdf"));
    QCOMPARE(programPath("\\Backup\\system_data.mdb"), fx.folder() + "/Backup/system_data.mdb");
}

void TestPlatform::programRunLeavesNothingRunning_data() {
    QTest::addColumn<bool>("overTime");
    QTest::newRow("the program ends and leaves a helper") << false;
    QTest::newRow("the program outlasts its time limit") << true;
}

void TestPlatform::programRunLeavesNothingRunning() {
    QFETCH(bool, overTime);
    Fixture fx(Fixture::Empty);
    const QString pid = fx.path("helper.pid");
    const Program_Run r = Run_Program("/bin/sh", {"-c", "sleep 30 & echo $! > '" + pid + "'" + (overTime ? "; wait" : "")},
                                      fx.folder(), 500);
    QVERIFY(r.started);
    QCOMPARE(r.timedOut, overTime);
    QCOMPARE(r.ok(), !overTime);
    QVERIFY(!readAll(pid).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!running(readAll(pid)), 5000);
}

void TestPlatform::runLockGoesWithTheProgramsRunUnderIt() {
    Fixture fx(Fixture::Empty);
    const QString path = fx.path("work.lock");
    QVERIFY(!Run_Lock_Held(path));
    Run_Lock lock(path);
    QVERIFY(lock.tryLock());
    QVERIFY(Run_Lock_Held(path));
    Run_Lock other(path);
    QVERIFY(!other.tryLock());
    // A program run under the lock holds it as well; one run without it does not.
    const auto holders = [&](const Run_Lock* under) {
        return Run_Program("/bin/sh", {"-c", "readlink /proc/$$/fd/*"}, fx.folder(), 5000, under).output;
    };
    QVERIFY(holders(&lock).contains("work.lock"));
    QVERIFY(!holders(nullptr).contains("work.lock"));
    lock.unlock();
    QVERIFY(!Run_Lock_Held(path));
    QVERIFY(other.tryLock());
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
