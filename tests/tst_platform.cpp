// The platform stand-ins: scripted dialogs, timers, clock, paths.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include "platform/Dialogs.h"
#include "platform/Process.h"
#include "platform/Progress.h"
#include "platform/System.h"
#include "platform/Timer.h"
#include "support/Fixture.h"

using namespace Platform;

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data fills a
// table first, and the slot of the same name without that ending then runs once for each row. Each
// test builds its own Fixture, so scripted answers and files are prepared anew.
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
    void programRunFollowedByItsCaller_data();
    void programRunFollowedByItsCaller();
    void runLockGoesWithTheProgramsRunUnderIt();
    void progressUnderScriptIsRecordedAndCancelled();
    void progressDialogShowsAfterASecondAndCancels();
};

namespace {
// A file that cannot be opened reads as an empty string, the same as an empty file. Callers that
// need the content must therefore check for empty first.
QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
}  // namespace

void TestPlatform::scriptRecordsEveryDialog() {
    Fixture fx(Fixture::Empty);
    // The answers are queued before the dialogs are called, because each call returns at once with
    // the answer waiting for it. "typed" differs from the preset "x", so the result shows that the
    // script answered.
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
    // ignoreMessage has to come before the call that warns. It also demands the message: if no
    // warning matching the pattern arrives, the test fails.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unexpected dialog"));
    // Yes and No with the second button as default means No, which is what an unscripted question
    // returns.
    QCOMPARE(MsgBox("?", Buttons::YesNo, Icon::Question, "t", DefaultButton::Second), Answer::No);
    QCOMPARE(Script::unexpected(), 1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unexpected dialog"));
    // An unscripted file dialog gives an empty string, as if no file had been chosen, and raises
    // the same count to 2.
    QCOMPARE(GetSaveFileName("Save", "a", "*"), QString());
    QCOMPARE(Script::unexpected(), 2);
    Script::begin();  // both were meant
}

void TestPlatform::duringRunsWhileDialogIsOpen() {
    Fixture fx(Fixture::Empty);
    int seen = 0;
    // The function runs inside MsgBox, before it returns. A failing QCOMPARE in it leaves just the
    // lambda, so the counter checked afterwards proves that it ran to its end.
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
    // Enabled but still without an interval, the timer refuses to fire. The interval set next is
    // enough to make fire() work, without enabling it again.
    QVERIFY(!t.fire());
    t.setInterval(5000000000LL);  // beyond what a timer takes: clamped, not wrapped
    QVERIFY(t.interval() > 0);
    QVERIFY(t.fire());
    // Two calls of fire(), one tick: the refused call sent no signal.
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
    // 2012 is a leap year, so one second after 23:59:59 on 28 February is the 29th, not 1 March.
    // The step crosses midnight and tests the date as well as the time.
    setNow(QDateTime(QDate(2012, 2, 28), QTime(23, 59, 59)));
    advanceClock(1);
    QCOMPARE(today(), QDate(2012, 2, 29));
}

void TestPlatform::programPathIgnoresCase() {
    Fixture fx(Fixture::Empty);
    // QFile does not create missing folders, so the path has to be made before the file is opened
    // for writing.
    QDir(fx.folder()).mkpath("Files/Sub");
    QFile f(fx.path("Files/Sub/Catalogue_eng.pdf"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // Backslashes become slashes, and the name is found in the spelling it has on disk,
    // catalogue_ENG.pdf as Catalogue_eng.pdf. In the second path just the separators change.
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
    // The shell starts a sleeping helper and writes its process number, $!, to the file. Without
    // wait the shell ends at once and leaves the helper behind; with wait it would last 30 seconds
    // and runs into the limit of 500 ms. The quotes keep a folder name with spaces in one piece.
    const Program_Run r = Run_Program("/bin/sh", {"-c", "sleep 30 & echo $! > '" + pid + "'" + (overTime ? "; wait" : "")},
                                      fx.folder(), 500);
    QVERIFY(r.started);
    QCOMPARE(r.timedOut, overTime);
    QCOMPARE(r.ok(), !overTime);
    // Without this check an empty process number could make the next line pass without proving
    // anything.
    QVERIFY(!readAll(pid).isEmpty());
    // The end of a process takes a moment to show, so the check is repeated for up to 5 seconds.
    // That is well below the helper's 30, so it cannot pass because the sleep ran out by itself.
    QTRY_VERIFY_WITH_TIMEOUT(!Process_Running(readAll(pid)), 5000);
}

void TestPlatform::programRunFollowedByItsCaller_data() {
    QTest::addColumn<bool>("stop");
    QTest::newRow("the caller waits to the end") << false;
    QTest::newRow("the caller stops it") << true;
}

void TestPlatform::programRunFollowedByItsCaller() {
    QFETCH(bool, stop);
    Fixture fx(Fixture::Empty);
    const QString pid = fx.path("helper.pid");
    // The caller is asked again and again while it waits; it stops the program once its helper runs.
    int calls = 0;
    // True means keep waiting, false means stop the program. With stop set it takes three calls
    // and a written process number; a new QFileInfo each time reads the present size of the file.
    const auto waiting = [&] {
        ++calls;
        return !(stop && calls >= 3 && QFileInfo(pid).size() > 0);
    };
    const QString script = stop ? "sleep 30 & echo $! > '" + pid + "'; wait" : QString("sleep 0.3; echo done");
    // The limit of 20 seconds is shorter than the helper's 30, so a stop that does not work would
    // show as timedOut instead of passing late.
    const Program_Run r = Run_Program("/bin/sh", {"-c", script}, fx.folder(), 20000, nullptr, waiting);
    QVERIFY(r.started);
    QCOMPARE(r.stopped, stop);
    QVERIFY(!r.timedOut);
    QCOMPARE(r.ok(), !stop);
    QVERIFY(calls >= 2);
    if (stop) {
        QTRY_VERIFY_WITH_TIMEOUT(!Process_Running(readAll(pid)), 5000);
    } else {
        // echo ends its line with a line break, and the output comes without it.
        QCOMPARE(r.output, QString("done"));
    }
}

void TestPlatform::runLockGoesWithTheProgramsRunUnderIt() {
    Fixture fx(Fixture::Empty);
    const QString path = fx.path("work.lock");
    QVERIFY(!Run_Lock_Held(path));
    Run_Lock lock(path);
    QVERIFY(lock.tryLock());
    QVERIFY(Run_Lock_Held(path));
    // A second lock object on the same path, in the same process, must be refused as long as the
    // first one holds it.
    Run_Lock other(path);
    QVERIFY(!other.tryLock());
    // A program run under the lock holds it as well; one run without it does not.
    const auto holders = [&](const Run_Lock* under) {
        // $$ is the shell's own process number, and /proc lists its open files as links. A lock
        // file handed down to the shell appears among the link targets; with a null pointer none
        // is handed down.
        return Run_Program("/bin/sh", {"-c", "readlink /proc/$$/fd/*"}, fx.folder(), 5000, under).output;
    };
    QVERIFY(holders(&lock).contains("work.lock"));
    QVERIFY(!holders(nullptr).contains("work.lock"));
    lock.unlock();
    QVERIFY(!Run_Lock_Held(path));
    // The object refused before can be used again: after the unlock, and with the programs run
    // under the lock ended, the lock is free.
    QVERIFY(other.tryLock());
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"

namespace {
// A loop of `rows` rows reporting each; returns the rows done before a cancel stopped it.
qint64 countRows(Progress& p, qint64 rows) {
    // Rows count from 1, so the number returned after a cancel is the row whose report was
    // refused: a cancel at 40 gives 40.
    for (qint64 i = 1; i <= rows; ++i)
        if (!p.setValue(i)) return i;
    return rows;
}
}  // namespace

void TestPlatform::progressUnderScriptIsRecordedAndCancelled() {
    Fixture fx(Fixture::Empty);
    int started = 0, ended = 0;
    setProgressHooks([&] { ++started; }, [&] { ++ended; });
    Script::cancelProgressAt(40);
    QList<qint64> seen;
    Script::duringProgress([&](const ProgressRecord& r) { seen << r.value; });
    {
        // Work that cannot be stopped ignores the cancel; the next one that can takes it.
        Progress fixed("Backup", "Copying", ProgressUnit::Bytes, 100, false);
        // The cancel waits at 40, yet this loop reaches 100, because the progress was made as not
        // cancellable. The request is kept for the next one.
        QCOMPARE(countRows(fixed, 100), qint64(100));
        Progress inner("Restore", "Tables", ProgressUnit::Rows, 100, true);
        QCOMPARE(countRows(inner, 100), qint64(40));
        QVERIFY(inner.cancelled());
        inner.setLabel("Mending");
        inner.setCancellable(false);
        QVERIFY(!inner.setValue(50));  // a cancel stays
    }
    // The hooks hold references to started and ended, so they must be removed before this test
    // returns. The block above has ended by now, which finished both progresses, the inner one
    // first.
    setProgressHooks({}, {});
    // Nested progress is one stretch of long work for the hooks.
    QCOMPARE(started, 1);
    QCOMPARE(ended, 1);
    const auto& recs = Script::progress();
    QCOMPARE(recs.size(), 2);
    QCOMPARE(recs[0].title, QString("Backup"));
    QCOMPARE(recs[0].unit, ProgressUnit::Bytes);
    QCOMPARE(recs[0].value, qint64(100));
    QVERIFY(!recs[0].cancelled && recs[0].finished);
    QCOMPARE(recs[1].labels, QStringList({"Tables", "Mending"}));
    QVERIFY(recs[1].cancelled && recs[1].everCancellable && !recs[1].cancellable && recs[1].finished);
    QCOMPARE(recs[1].total, qint64(100));
    // 143 reports: 100 from the first loop, 40 from the second including the refused one, and
    // three more around them.
    QCOMPARE(seen.size(), 100 + 40 + 3);
    QCOMPARE(progressCountText(ProgressUnit::Rows, 1200, 5000), QString("1,200 of 5,000 rows"));
    // 3 << 20 is 3 times 1024 times 1024 bytes. With a total of 0 the text gives the count alone,
    // without the "of" part.
    QCOMPARE(progressCountText(ProgressUnit::Bytes, 3 << 20, 0), QString("3.0 MB"));
}

void TestPlatform::progressDialogShowsAfterASecondAndCancels() {
    Fixture fx(Fixture::Empty);
    // Scripting is switched off so that a real dialog window appears. It must be switched on again
    // at the end of the test.
    Script::end();
    QWidget window;
    window.show();
    int ticks = 0;
    // Its ticks show that events are handled while setValue is called in a loop. In 300 ms about
    // 15 are possible; more than 3 are asked for, which leaves room for a slow machine.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    auto shownDialog = [] () -> QProgressDialog* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) return d;
        return nullptr;
    };
    {
        // Short work shows nothing, yet events run (the windows repaint).
        Progress p("Short", "Quick work", ProgressUnit::Rows, 1000, true);
        QElapsedTimer t;
        t.start();
        for (qint64 i = 0; t.elapsed() < 300; ++i) QVERIFY(p.setValue(i % 1000));
        QVERIFY(!shownDialog());
        QVERIFY(ticks > 3);
    }
    {
        Progress p("Long", "Long work", ProgressUnit::Rows, 1000, true);
        QElapsedTimer t;
        t.start();
        bool cancelled = false;
        // The value stays at 500 throughout, so the dialog has to appear by the time passed and
        // not by a change of value. The click is seen by a later setValue, which returns false and
        // ends the loop.
        for (qint64 i = 0; t.elapsed() < 5000 && !cancelled; ++i) {
            cancelled = !p.setValue(500);
            if (QProgressDialog* d = shownDialog(); d && !cancelled) {
                QVERIFY(t.elapsed() >= kProgressShowAfterMs);
                QCOMPARE(d->windowTitle(), QString("Long"));
                QCOMPARE(d->labelText(), QString("Long work\n500 of 1,000 rows"));
                QCOMPARE(d->windowModality(), Qt::ApplicationModal);
                auto* cancel = d->findChild<QPushButton*>();
                QVERIFY(cancel && cancel->isVisible());
                QTest::mouseClick(cancel, Qt::LeftButton);
            }
        }
        QVERIFY(cancelled);
        QVERIFY(t.elapsed() < 5000);
    }
    // The block has ended, and the destroyed progress must have taken its dialog along.
    QVERIFY(!shownDialog());
    {
        // Work that cannot be stopped shows no Cancel button; work that can be stopped for a while
        // shows it only then.
        Progress p("Fixed", "Fixed work", ProgressUnit::None, 0, false);
        QElapsedTimer t;
        t.start();
        // The pointer found by the loop is used for the rest of the block. There is no count to
        // report, so keepAlive gives the dialog its chance to appear.
        QProgressDialog* d = nullptr;
        while (!(d = shownDialog()) && t.elapsed() < 5000) p.keepAlive();
        QVERIFY(d);
        // The button is looked up anew at each call, so the check holds whether the dialog hides
        // its button or has none.
        const auto cancelShown = [&] {
            auto* b = d->findChild<QPushButton*>();
            return b && b->isVisible();
        };
        QVERIFY(!cancelShown());
        p.setCancellable(true);
        QVERIFY(cancelShown());
        p.setCancellable(false);
        QVERIFY(!cancelShown());
    }
    QVERIFY(!shownDialog());
    Script::begin();
}
