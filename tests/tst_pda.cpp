// The exchange with the patrol PDA: the device stand-in and its paths, the link, the block copies
// with their progress and error texts, the checks before a download, download and upload through
// the converters, and what is kept when any of it fails.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "monitoring/fmComm.h"
#include "shared/Controls.h"
#include "pda/Module2.h"
#include "pda/Transfer.h"
#include "pda/TransferTexts.h"
#include "pda/fmTransfer.h"
#include "platform/Handheld.h"
#include "platform/Process.h"
#include "platform/Progress.h"
#include "platform/Registry.h"
#include "platform/System.h"
#include "records/fmGeneral_Record.h"
#include "registration/fmRegistration.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/LongWork.h"
#include "shared/Patrol.h"
#include "shared/Texts.h"
#include "shell/MDIForm1.h"
#include "shell/Screens.h"
#include "support/Fixture.h"

using Platform::Answer;
using Platform::Icon;
using Platform::Script::answer;
namespace Rapi = Platform::Rapi;
namespace Handheld = Platform::Handheld;

namespace {

const QString kMain = "\\Program Files\\Tallowin\\system_data.sdf";
const QString kCard = "\\SDMMC\\Tallowin\\system_data.sdf";

// A device folder for the test, with the converters and the PC file in the program folder.
struct Device {
    QTemporaryDir dir;
    explicit Device(Fixture& fx, bool programFiles = true) {
        Handheld::reset();
        Handheld::setFolder(dir.path());
        if (programFiles) QDir(dir.path()).mkpath("Program Files/Tallowin");
        for (const char* c : {"mdb2sdf", "sdf2mdb"}) {
            QDir(fx.folder()).mkpath(c);
            const QString to = fx.path(QString(c) + "/ConvertDB");
            QFile::copy(QStringLiteral(PROGRAM_DIR) + "/" + c + "/ConvertDB", to);
        }
        QFile::copy(QStringLiteral(PROGRAM_DIR) + "/system_data.sdf", fx.path("system_data.sdf"));
        Set_Converter_Time_Limit_Ms(20000);
    }
    ~Device() {
        Handheld::reset();
        Handheld::setFolder({});
        Set_Converter_Time_Limit_Ms(0);
    }
    QString file(const QString& devicePath) const { return Handheld::localPath(devicePath); }
    void unplug() { Handheld::setFolder(dir.path() + "/unplugged"); }
};

QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

QByteArray pattern(int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[i] = char(i * 7 + 3);
    return b;
}

// A converter that does what the script says instead of the real one.
void fakeConverter(Fixture& fx, const QString& which, const QByteArray& script) {
    const QString path = fx.path(which + "/ConvertDB");
    QFile::remove(path);
    writeFile(path, "#!/bin/sh\n" + script + "\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}

// The progress texts a copy shows, in order.
struct Shown {
    QString text = "Bytes Copied: 0";
    QStringList all;
    Copy_Progress progress() {
        return {[this] { return text; },
                [this](const QString& t) {
                    text = t;
                    all << t;
                }};
    }
};

void addInService(Fixture& fx, const QString& serial, int autoId) {
    fx.addLubricator(serial, autoId);
    fx.sql("update kv_ref set current_interval=1000, current_replenishing=5 where serial_no=?", {serial});
}

void addHistory(Fixture& fx, const QString& serial, int cause = 11, const QString& causeText = "Nil") {
    fx.sql("insert into kv_history(serial_no, index_of_cause, cause_of_issues, maintenance_date) "
           "values(?, ?, ?, '2026/02/01 10:00:00')",
           {serial, cause, causeText});
}

// Statements on another SQLite file (the device's database).
void onFile(const QString& path, const QStringList& statements) {
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "other");
        d.setDatabaseName(path);
        QVERIFY(d.open());
        for (const QString& s : statements) {
            QSqlQuery q(d);
            QVERIFY2(q.exec(s), qPrintable(q.lastError().text()));
        }
    }
    QSqlDatabase::removeDatabase("other");
}

// What an upload must not change when it fails, read through the fixture's own connection.
QString content(Fixture& fx) {
    // The fixture's connection may still hold a file that an upload replaced: read afresh.
    if (QSqlDatabase::contains("fixture")) QSqlDatabase::database("fixture", false).close();
    QStringList parts;
    for (const char* t : {"kv_ref", "kv_history", "kv_history_pda", "connect_status", "user_ref"})
        for (const QSqlRecord& r : fx.rows(QString("select * from %1 order by rowid").arg(t))) {
            QStringList cells;
            for (int i = 0; i < r.count(); ++i) cells << r.value(i).toString();
            parts << cells.join('|');
        }
    return parts.join('\n');
}

// A program with a site record and the given lubricators in service, on its home page.
MDIForm1* startWith(Fixture& fx, const QStringList& serials) {
    fx.addSiteRecord();
    int id = 1;
    for (const QString& s : serials) addInService(fx, s, id++);
    return fx.start();
}

fmTransfer* openTransfer() { return Screens::bringToFrontAs<fmTransfer>(ScreenCode::Transfer); }

QString lastText(Fixture& fx) { return fx.dialogs().isEmpty() ? QString() : fx.dialogs().last().text; }

}  // namespace

class TestPda : public QObject {
    Q_OBJECT
private slots:
    // The device stand-in.
    void devicePaths_data();
    void devicePaths();
    void shareModeAndHandles();

    // The link.
    void connect_data();
    void connect();
    void deviceThatStopsAnswering();

    // The block copies.
    void copyFromDevice_data();
    void copyFromDevice();
    void copyFromMissingDeviceFile();
    void copyToDevice_data();
    void copyToDevice();
    void deviceFileCannotBeCreated_data();
    void deviceFileCannotBeCreated();
    void copyStopsMidway_data();
    void copyStopsMidway();
    void deviceFileKeptWhenMoveFails_data();
    void deviceFileKeptWhenMoveFails();
    void fileExists_data();
    void fileExists();

    // The transfer screen.
    void programFilesFolder_data();
    void programFilesFolder();
    void screenConnectsAndChoosesPath_data();
    void screenConnectsAndChoosesPath();
    void downloadChecks_data();
    void downloadChecks();
    void downloadRecordsBaseline();
    void downloadConverterFails_data();
    void downloadConverterFails();
    void uploadFails_data();
    void uploadFails();
    void uploadRunsInitialSettings();
    void patrolEndToEnd();
    void uploadWhoseSettingsFail();
    void keptCopyThatCannotBeRemoved();
    void partLeftByStoppedCopyIsRemoved();
    void uploadHandlesNoOtherEvents_data();
    void uploadHandlesNoOtherEvents();
    void exchangeShowsProgress_data();
    void exchangeShowsProgress();
    void cancelLosesNothing_data();
    void cancelLosesNothing();
    void eventsDuringUploadProgressWait_data();
    void eventsDuringUploadProgressWait();
    void killedUploadLeavesOldDatabase_data();
    void killedUploadLeavesOldDatabase();
    void backClosesAndDisconnects();
    void linksNeverLeadOut_data();
    void linksNeverLeadOut();

    // The patrol baseline where history rows are deleted.
    void baselineRecountedByUpgrade_data();
    void baselineRecountedByUpgrade();

    // The registration screen's hidden RFID button.
    void rfidButtonReadsCardFile();
};

// ---- the device stand-in ------------------------------------------------------------------------

void TestPda::devicePaths_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("local");  // below the device folder; "" = refused
    QTest::newRow("program files") << kMain << "Program Files/Tallowin/system_data.sdf";
    QTest::newRow("other letter case finds the folder") << "\\PROGRAM FILES\\tallowin\\x.sdf"
                                                        << "Program Files/Tallowin/x.sdf";
    QTest::newRow("storage card") << kCard << "SDMMC/Tallowin/system_data.sdf";
    QTest::newRow("up one level") << "\\..\\secret" << "";
    QTest::newRow("up inside the path") << "\\Program Files\\..\\..\\secret" << "";
    QTest::newRow("this folder") << "\\Program Files\\.\\x" << "";
    QTest::newRow("relative") << "Program Files\\x" << "";
    QTest::newRow("drive") << "C:\\Windows\\x" << "";
    QTest::newRow("drive inside") << "\\C:\\x" << "";
    QTest::newRow("absolute PC path") << "/etc/passwd" << "";
    QTest::newRow("forward slash inside") << "\\a/../../x" << "";
    QTest::newRow("network share") << "\\\\server\\x" << "";
    QTest::newRow("empty element") << "\\a\\\\x" << "";
    QTest::newRow("trailing dot") << "\\x." << "";
    QTest::newRow("a link that leads out") << "\\Program Files\\Tallowin\\out\\secret" << "";
}

void TestPda::devicePaths() {
    QFETCH(QString, path);
    QFETCH(QString, local);
    Fixture fx;
    Device dev(fx);
    QTemporaryDir outside;
    QVERIFY(QFile::link(outside.path(), dev.dir.filePath("Program Files/Tallowin/out")));
    const QString got = Handheld::localPath(path);
    QCOMPARE(got, local.isEmpty() ? QString() : dev.dir.filePath(local));
    // A refused path is an invalid parameter for the device, and no file appears anywhere.
    QVERIFY(Connect_PDA());
    const Rapi::HANDLE h = Open_PDA_File(path, 2, true, 128);
    if (local.isEmpty()) {
        QCOMPARE(h, Rapi::INVALID_HANDLE_VALUE);
        QCOMPARE(Rapi::CeGetLastError(), Rapi::ERROR_INVALID_PARAMETER);
        QVERIFY(!QFileInfo::exists(QDir(dev.dir.path()).absoluteFilePath("../secret")));
        QVERIFY(!QFileInfo::exists(outside.filePath("secret")));
    } else if (QFileInfo(got).dir().exists()) {
        QVERIFY(h != Rapi::INVALID_HANDLE_VALUE);
        Rapi::CeCloseHandle(h);
        QVERIFY(QFileInfo(got).isFile());
    }
    QCOMPARE(Handheld::openHandles(), 0);
}

void TestPda::shareModeAndHandles() {
    Fixture fx;
    Device dev(fx);
    writeFile(dev.file(kMain), "abc");
    QVERIFY(Connect_PDA());
    const Rapi::HANDLE a = Open_PDA_File(kMain, 1, false, 128);
    QVERIFY(a != Rapi::INVALID_HANDLE_VALUE);
    // No sharing: a second open waits for the first to close.
    QCOMPARE(Open_PDA_File(kMain, 1, false, 128), Rapi::INVALID_HANDLE_VALUE);
    QCOMPARE(Rapi::CeGetLastError(), Rapi::ERROR_SHARING_VIOLATION);
    // A file opened for reading cannot be written.
    quint32 written = 0;
    QVERIFY(!Rapi::CeWriteFile(a, "x", 1, &written, nullptr));
    QVERIFY(Rapi::CeCloseHandle(a));
    // Missing file and missing folder.
    QCOMPARE(Open_PDA_File("\\Program Files\\Tallowin\\none", 1, false, 128), Rapi::INVALID_HANDLE_VALUE);
    QCOMPARE(Rapi::CeGetLastError(), Rapi::ERROR_FILE_NOT_FOUND);
    QCOMPARE(Open_PDA_File("\\Nowhere\\x", 2, true, 128), Rapi::INVALID_HANDLE_VALUE);
    QCOMPARE(Rapi::CeGetLastError(), Rapi::ERROR_PATH_NOT_FOUND);
    // Disconnecting gives up every open file.
    QVERIFY(Open_PDA_File(kMain, 1, false, 128) != Rapi::INVALID_HANDLE_VALUE);
    Disconnect_PDA();
    QCOMPARE(Handheld::openHandles(), 0);
}

// ---- the link -------------------------------------------------------------------------------------

void TestPda::connect_data() {
    QTest::addColumn<int>("state");  // 0 plugged in, 1 no device folder, 2 library missing, 3 start fails
    QTest::addColumn<bool>("connected");
    QTest::newRow("device attached") << 0 << true;
    QTest::newRow("no device") << 1 << false;
    QTest::newRow("remote-file library missing") << 2 << false;
    QTest::newRow("start reports a failure") << 3 << false;
}

void TestPda::connect() {
    QFETCH(int, state);
    QFETCH(bool, connected);
    Fixture fx;
    Device dev(fx);
    if (state == 1) dev.unplug();
    if (state == 2) Handheld::setLibraryMissing(true);
    if (state == 3) Handheld::failCall(Handheld::Call::Init, 0, 5);
    QCOMPARE(Connect_PDA(), connected);
    // A start that failed or timed out leaves no connection behind.
    QCOMPARE(Handheld::connected(), connected);
    QCOMPARE(Is_PDA_Connected(), connected);
    QCOMPARE(Get_PDA_Version().isEmpty(), !connected);
    Disconnect_PDA();
    QVERIFY(!Is_PDA_Connected());
}

void TestPda::deviceThatStopsAnswering() {
    Fixture fx;
    Device dev(fx);
    QVERIFY(Connect_PDA());
    QVERIFY(Is_PDA_Connected());
    Handheld::stopAnsweringAfter(Handheld::Call::Version, 0);
    // Asked each time, never remembered: no disconnect was made.
    QVERIFY(!Is_PDA_Connected());
    QVERIFY(Handheld::connected());
    // Unplugging (the folder goes) does the same.
    Handheld::reset();
    QVERIFY(Connect_PDA());
    dev.unplug();
    QVERIFY(!Is_PDA_Connected());
}

// ---- the block copies -----------------------------------------------------------------------------

void TestPda::copyFromDevice_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("shown");
    const QString done = Res_Text(297, 0);
    QTest::newRow("5,000 bytes") << 5000
                                 << QStringList{"Bytes Copied:2048 Upload.", "Bytes Copied:4096 Upload.",
                                                "Bytes Copied:5000 Upload.", "Bytes Copied:5000 Upload." + done};
    QTest::newRow("one block") << 2048 << QStringList{"Bytes Copied:2048 Upload.", "Bytes Copied:2048 Upload." + done};
    QTest::newRow("empty file keeps the label") << 0 << QStringList{"Bytes Copied: 0" + done};
}

void TestPda::copyFromDevice() {
    QFETCH(int, size);
    QFETCH(QStringList, shown);
    Fixture fx;
    Device dev(fx);
    writeFile(dev.file(kMain), pattern(size));
    const QString pc = fx.path("system_data.sdf");
    writeFile(pc, pattern(9000));  // longer than what comes
    QVERIFY(Connect_PDA());
    Shown label;
    qint16 failed = 7;
    Copy_PDA_To_PC(kMain, pc, failed, label.progress());
    QCOMPARE(failed, qint16(0));
    QCOMPARE(label.all, shown);
    QCOMPARE(bytes(pc), pattern(size));
    QCOMPARE(Handheld::openHandles(), 0);
    QCOMPARE(fx.dialogs().size(), 0);
}

void TestPda::copyFromMissingDeviceFile() {
    Fixture fx;
    Device dev(fx);
    const QString pc = fx.path("Card.txt");
    writeFile(pc, "old card");
    QVERIFY(Connect_PDA());
    Shown label;
    qint16 failed = 0;
    answer(Answer::OK);
    Copy_PDA_To_PC(kMain, pc, failed, label.progress());
    QCOMPARE(failed, qint16(1));
    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(fx.dialogs()[0].text, QString("Device File Does Not Exist Or Is Empty (0 Bytes)!"));
    QCOMPARE(fx.dialogs()[0].icon, Icon::None);
    QCOMPARE(fx.dialogs()[0].title, QString("Tallowin"));
    QCOMPARE(bytes(pc), QByteArray("old card"));
    QVERIFY(label.all.isEmpty());
    // The quiet copy of the RFID button does the same without any label.
    answer(Answer::OK);
    QVERIFY(!Copy_PDA_To_PC_Quiet(kMain, pc));
    QCOMPARE(bytes(pc), QByteArray("old card"));
}

void TestPda::copyToDevice_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("shown");
    const QString done = " " + Res_Text(297, 0);
    QTest::newRow("one block") << 2048
                               << QStringList{"Bytes Copied: 2048 Down.", "Bytes Copied: 2048 Down." + done};
    QTest::newRow("one block and a byte")
        << 2049 << QStringList{"Bytes Copied: 2048 Download.", "Bytes Copied: 2049 Down.", "Bytes Copied: 2049 Down." + done};
    QTest::newRow("two blocks: the last one goes alone")
        << 4096 << QStringList{"Bytes Copied: 2048 Download.", "Bytes Copied: 4096 Down.", "Bytes Copied: 4096 Down." + done};
    QTest::newRow("empty file") << 0 << QStringList{"Bytes Copied: 0 Down.", "Bytes Copied: 0 Down." + done};
}

void TestPda::copyToDevice() {
    QFETCH(int, size);
    QFETCH(QStringList, shown);
    Fixture fx;
    Device dev(fx);
    writeFile(dev.file(kMain), pattern(10000));
    const QString pc = fx.path("system_data.sdf");
    writeFile(pc, pattern(size));
    QVERIFY(Connect_PDA());
    Shown label;
    qint16 failed = 7;
    Copy_PC_To_PDA(pc, kMain, failed, label.progress());
    QCOMPARE(failed, qint16(0));
    QCOMPARE(label.all, shown);
    QCOMPARE(bytes(dev.file(kMain)), pattern(size));
    QVERIFY(!QFileInfo::exists(dev.file(kMain + ".tmp")));
    QCOMPARE(Handheld::openHandles(), 0);
}

void TestPda::deviceFileCannotBeCreated_data() {
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("80") << 80u << "A file already exists with the specified name.";
    QTest::newRow("87") << 87u << "A parameter was invalid.";
    QTest::newRow("112") << 112u << "Disk if Full.";
    QTest::newRow("5") << 5u << "An unknown error occurred.";
}

void TestPda::deviceFileCannotBeCreated() {
    QFETCH(quint32, code);
    QFETCH(QString, message);
    Fixture fx;
    Device dev(fx);
    writeFile(dev.file(kMain), "the patrol's data");
    writeFile(fx.path("system_data.sdf"), pattern(3000));
    QVERIFY(Connect_PDA());
    Handheld::failCall(Handheld::Call::Create, 0, code);
    Shown label;
    qint16 failed = 0;
    answer(Answer::OK);
    Copy_PC_To_PDA(fx.path("system_data.sdf"), kMain, failed, label.progress());
    QCOMPARE(failed, qint16(1));
    QCOMPARE(lastText(fx), message);
    QCOMPARE(fx.dialogs().last().icon, Icon::None);
    QVERIFY(label.all.isEmpty());
    QCOMPARE(bytes(dev.file(kMain)), QByteArray("the patrol's data"));
}

void TestPda::copyStopsMidway_data() {
    QTest::addColumn<bool>("toDevice");
    QTest::addColumn<int>("fault");  // 0 a call fails, 1 the device stops answering, 2 a short write
    QTest::addColumn<int>("copied");
    QTest::newRow("to the PDA: second write fails") << true << 0 << 2048;
    QTest::newRow("to the PDA: device stops answering") << true << 1 << 2048;
    QTest::newRow("to the PDA: short write") << true << 2 << 3072;
    QTest::newRow("from the PDA: second read fails") << false << 0 << 2048;
    QTest::newRow("from the PDA: device stops answering") << false << 1 << 2048;
}

void TestPda::copyStopsMidway() {
    QFETCH(bool, toDevice);
    QFETCH(int, fault);
    QFETCH(int, copied);
    Fixture fx;
    Device dev(fx);
    const QString pc = fx.path("system_data.sdf");
    writeFile(dev.file(kMain), toDevice ? QByteArray("the patrol's data") : pattern(7000));
    writeFile(pc, toDevice ? pattern(7000) : QByteArray("the PC's file"));
    QVERIFY(Connect_PDA());
    const Handheld::Call call = toDevice ? Handheld::Call::Write : Handheld::Call::Read;
    if (fault == 0) Handheld::failCall(call, 1, 5);
    if (fault == 1) Handheld::stopAnsweringAfter(call, 1);
    if (fault == 2) Handheld::shortWriteAfter(1);
    Shown label;
    qint16 failed = 0;
    answer(Answer::OK);
    if (toDevice)
        Copy_PC_To_PDA(pc, kMain, failed, label.progress());
    else
        Copy_PDA_To_PC(kMain, pc, failed, label.progress());
    QCOMPARE(failed, qint16(1));
    // The user is told, and the file on the other side is as it was.
    const Transfer_Message m = toDevice ? Transfer_Message::Copy_To_Stopped : Transfer_Message::Copy_From_Stopped;
    QCOMPARE(lastText(fx), Transfer_Text(m, QString::number(copied)));
    if (toDevice) {
        QCOMPARE(bytes(dev.file(kMain)), QByteArray("the patrol's data"));
        if (fault != 1) QVERIFY(!QFileInfo::exists(dev.file(kMain + ".tmp")));
    } else {
        QCOMPARE(bytes(pc), QByteArray("the PC's file"));
    }
    QVERIFY(label.all.isEmpty() || !label.all.last().contains(Res_Text(297, 0)));
    QCOMPARE(Handheld::openHandles(), 0);
}

void TestPda::deviceFileKeptWhenMoveFails_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("copied");
    // The moves of a copy to the device: 0 puts back a file an earlier copy set aside, 1 sets the
    // old file aside, 2 puts the new one in its place, 3 puts the old one back. Its removals: 0 of
    // a new file an earlier copy left, 1 of the old file once the new one is in place.
    QTest::newRow("setting the old file aside fails") << 0 << false;
    QTest::newRow("putting the new file in place fails") << 1 << false;
    QTest::newRow("device stops answering once the old file is aside") << 2 << false;
    QTest::newRow("removing the old file fails") << 3 << true;
}

void TestPda::deviceFileKeptWhenMoveFails() {
    QFETCH(int, fault);
    QFETCH(bool, copied);
    Fixture fx;
    Device dev(fx);
    writeFile(dev.file(kMain), "the patrol's data");
    const QString pc = fx.path("system_data.sdf");
    writeFile(pc, pattern(5000));
    QVERIFY(Connect_PDA());
    if (fault == 0) Handheld::failCall(Handheld::Call::Move, 1, 5);
    if (fault == 1) Handheld::failCall(Handheld::Call::Move, 2, 5);
    if (fault == 2) Handheld::stopAnsweringAfter(Handheld::Call::Move, 2);
    if (fault == 3) Handheld::failCall(Handheld::Call::Delete, 1, 5);
    Shown label;
    qint16 failed = 0;
    if (!copied) answer(Answer::OK);
    Copy_PC_To_PDA(pc, kMain, failed, label.progress());
    QCOMPARE(failed, qint16(copied ? 0 : 1));
    QCOMPARE(Handheld::openHandles(), 0);
    if (copied) {
        QCOMPARE(bytes(dev.file(kMain)), pattern(5000));
    } else {
        QCOMPARE(lastText(fx), Transfer_Text(Transfer_Message::Copy_To_Stopped, "5000"));
        if (fault != 2) QCOMPARE(bytes(dev.file(kMain)), QByteArray("the patrol's data"));
    }
    // The next copy finds the device as it was, or puts back what the stopped one set aside, and
    // leaves nothing of either copy beside the device file.
    Handheld::reset();
    QVERIFY(Connect_PDA());
    Handheld::failCall(Handheld::Call::Create, 0, 112);
    answer(Answer::OK);
    Copy_PC_To_PDA(pc, kMain, failed, label.progress());
    QCOMPARE(failed, qint16(1));
    QCOMPARE(bytes(dev.file(kMain)), copied ? pattern(5000) : QByteArray("the patrol's data"));
    QCOMPARE(QDir(QFileInfo(dev.file(kMain)).absolutePath()).entryList(QDir::Files), QStringList{"system_data.sdf"});
}

void TestPda::fileExists_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::newRow("a file") << "system_data.mdb" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "   " << false;
    QTest::newRow("a folder") << "Folder" << false;
    QTest::newRow("hidden") << ".hidden" << false;
    QTest::newRow("missing") << "none.sdf" << false;
}

void TestPda::fileExists() {
    QFETCH(QString, name);
    QFETCH(bool, exists);
    Fixture fx;
    QDir(fx.folder()).mkpath("Folder");
    writeFile(fx.path(".hidden"), "x");
    QCOMPARE(File_Exists(name.trimmed().isEmpty() ? name : fx.path(name)), exists);
}

// ---- the transfer screen ------------------------------------------------------------------------

void TestPda::programFilesFolder_data() {
    QTest::addColumn<QString>("value");  // ProgramFilesDir; "-" = none
    QTest::addColumn<QString>("devicePath");
    QTest::addColumn<bool>("refused");
    QTest::newRow("C:\\Program Files") << "C:\\Program Files" << kMain << false;
    QTest::newRow("another name") << "D:\\Programme" << "\\Programme\\Tallowin\\system_data.sdf" << false;
    QTest::newRow("no value") << "-" << kMain << false;
    QTest::newRow("no second element") << "C:" << kMain << false;
    // A value that would lead out of the device's folder names no file there.
    QTest::newRow("up one level") << "C:\\..\\x" << "\\..\\Tallowin\\system_data.sdf" << true;
}

void TestPda::programFilesFolder() {
    QFETCH(QString, value);
    QFETCH(QString, devicePath);
    QFETCH(bool, refused);
    Fixture fx;
    Device dev(fx);
    if (value != "-") {
        QSettings ini(Platform::registryFile(), QSettings::IniFormat);
        ini.setValue("Software/Microsoft/Windows/CurrentVersion/ProgramFilesDir", value);
    }
    QDir(dev.dir.path()).mkpath("Programme/Tallowin");
    startWith(fx, {"S1"});
    addHistory(fx, "S1");
    fmTransfer* t = openTransfer();
    QCOMPARE(t->Text2->text(), devicePath);
    QCOMPARE(t->Text3->text(), devicePath);
    if (refused) answer(Answer::OK);
    t->Command3->click();
    if (refused) {
        QCOMPARE(lastText(fx), QString("A parameter was invalid."));
        QVERIFY(!QFileInfo::exists(dev.dir.filePath("../Tallowin")));
    } else {
        QCOMPARE(fx.dialogs().size(), 0);
        QVERIFY(Is_Program_Database(dev.file(devicePath)));
    }
}

void TestPda::screenConnectsAndChoosesPath_data() {
    QTest::addColumn<bool>("onMain");
    QTest::addColumn<bool>("onCard");
    QTest::addColumn<bool>("plugged");
    QTest::addColumn<QString>("devicePath");
    QTest::newRow("program files") << true << true << true << kMain;
    QTest::newRow("only on the storage card") << false << true << true << kCard;
    QTest::newRow("on neither") << false << false << true << kMain;
    QTest::newRow("not plugged in") << false << true << false << kMain;
}

void TestPda::screenConnectsAndChoosesPath() {
    QFETCH(bool, onMain);
    QFETCH(bool, onCard);
    QFETCH(bool, plugged);
    QFETCH(QString, devicePath);
    Fixture fx;
    Device dev(fx);
    if (onMain) writeFile(dev.file(kMain), "x");
    if (onCard) writeFile(dev.dir.filePath("SDMMC/Tallowin/system_data.sdf"), "x");
    if (!plugged) dev.unplug();
    startWith(fx, {"S1"});
    fmTransfer* t = openTransfer();
    QVERIFY(t);
    QCOMPARE(t->windowTitle(), QString("DB Transfer"));
    QCOMPARE(t->Label5->text(), Res_Text(plugged ? 293 : 292, 0));
    QCOMPARE(t->Command1->isEnabled(), !plugged);
    QCOMPARE(t->Command2->isEnabled(), plugged);
    QCOMPARE(t->Text2->text(), devicePath);
    QCOMPARE(t->Text3->text(), devicePath);
    QCOMPARE(t->Text1->text(), QDir::toNativeSeparators(fx.path("system_data.sdf")));
    QCOMPARE(t->Text4->text(), t->Text1->text());
    QCOMPARE(t->Label6->text(), QString("Bytes Copied: 0"));
    QCOMPARE(t->Label8->text(), gContact_Line);
    for (QLineEdit* box : {t->Text1, t->Text2, t->Text3, t->Text4}) QVERIFY(!box->isEnabled());
    QVERIFY(Screens::isOpen(ScreenCode::Transfer));
    QVERIFY(!Screens::isOpen(ScreenCode::Home_Page));
    QCOMPARE(Handheld::openHandles(), 0);
    // Disconnect, and closing the screen disconnects as well.
    if (plugged) {
        t->Command2->click();
        QCOMPARE(t->Label5->text(), Res_Text(292, 0));
        QVERIFY(!Handheld::connected());
        t->Command1->click();
        QVERIFY(Handheld::connected());
    }
    Screens::bringToFront(ScreenCode::Home_Page);
    QVERIFY(!Handheld::connected());
}

namespace {
enum Setup {
    No_Calculation,
    Repeater_Only,
    Partly_Out_Of_Service,
    Reports_And_Unpatrolled,
    Low_Level_Above_Baseline,
    Nothing_Above_Baseline,
    Disconnected,
    PC_File_Missing,
};
}  // namespace

void TestPda::downloadChecks_data() {
    QTest::addColumn<int>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    const QString pending = Res_Text(314, 0) + "\r\n" + Res_Text(304, 0) + ":%1\r\n" + Res_Text(305, 0) + ":%2";
    QTest::newRow("a lubricator without calculation") << int(No_Calculation) << Res_Text(316, 0) << int(Icon::None);
    // A repeater never has a calculation: it does not stop the download, the next check does.
    QTest::newRow("a repeater does not need a calculation") << int(Repeater_Only) << Res_Text(294, 0) << int(Icon::None);
    // Out of service (one of the two is 0): no calculation missing, and no miss-out point either.
    QTest::newRow("out of service is not a miss-out point") << int(Partly_Out_Of_Service) << Res_Text(294, 0)
                                                            << int(Icon::None);
    QTest::newRow("one report, two unpatrolled") << int(Reports_And_Unpatrolled) << pending.arg(1).arg(2)
                                                 << int(Icon::None);
    QTest::newRow("a low-level warning since the download counts as patrolled")
        << int(Low_Level_Above_Baseline) << Res_Text(294, 0) << int(Icon::None);
    QTest::newRow("history only below the baseline") << int(Nothing_Above_Baseline) << pending.arg(0).arg(1)
                                                     << int(Icon::None);
    QTest::newRow("device disconnected") << int(Disconnected) << Res_Text(294, 0) << int(Icon::None);
    QTest::newRow("PC file missing") << int(PC_File_Missing) << Res_Text(295, 0) << int(Icon::Information);
}

void TestPda::downloadChecks() {
    QFETCH(int, setup);
    QFETCH(QString, message);
    QFETCH(int, icon);
    Fixture fx;
    Device dev(fx);
    fx.addSiteRecord();
    addInService(fx, "S1", 1);
    addHistory(fx, "S1");
    switch (setup) {
        case No_Calculation: fx.addLubricator("S2", 2); break;
        case Repeater_Only:
            fx.addLubricator("R1", 2, 0, Equipment_Type::Repeater);
            dev.unplug();
            break;
        case Partly_Out_Of_Service:
            fx.addLubricator("S2", 2);
            fx.sql("update kv_ref set current_interval=1000 where serial_no='S2'");
            dev.unplug();
            break;
        case Reports_And_Unpatrolled:
            addInService(fx, "S2", 2);
            addInService(fx, "S3", 3);
            addInService(fx, "S4", 4);
            fx.sql("insert into kv_history_pda(serial_no) values('S2')");
            fx.sql("insert into kv_history_pda(serial_no) values('GONE')");  // lubricator deleted since
            break;
        case Low_Level_Above_Baseline:
            // S1's first row is the baseline; since then S1 has a record and S2 only a warning.
            fx.sql("update patrol_time set kv_history_record_num=1");
            addInService(fx, "S2", 2);
            addHistory(fx, "S2", 12, "Low level");
            addHistory(fx, "S1");
            dev.unplug();
            break;
        case Nothing_Above_Baseline: fx.sql("update patrol_time set kv_history_record_num=1"); break;
        case Disconnected: dev.unplug(); break;
        case PC_File_Missing: QFile::remove(fx.path("system_data.sdf")); break;
    }
    fx.start();
    fmTransfer* t = openTransfer();
    QVERIFY(t);
    fx.sql("update kv_ref set patrolled=1");
    const QString before = content(fx);
    const qint64 baseline = fx.value("select kv_history_record_num from patrol_time").toLongLong();
    const int shown = fx.dialogs().size();
    answer(Answer::OK);
    t->Command3->click();
    QCOMPARE(fx.dialogs().size(), shown + 1);
    QCOMPARE(lastText(fx), message);
    QCOMPARE(int(fx.dialogs().last().icon), icon);
    QCOMPARE(fx.dialogs().last().title, QString("Tallowin"));
    // Refused: nothing written, nothing copied.
    QCOMPARE(fx.value("select kv_history_record_num from patrol_time").toLongLong(), baseline);
    QVERIFY(fx.value("select download_time from patrol_time").isNull());
    QCOMPARE(content(fx), before);
    QVERIFY(!QFileInfo::exists(dev.file(kMain)));
    // Without a calculation the registration screen takes the transfer screen's place.
    QCOMPARE(Screens::isOpen(ScreenCode::Registration), setup == No_Calculation);
    QCOMPARE(Screens::isOpen(ScreenCode::Transfer), setup != No_Calculation);
}

void TestPda::downloadRecordsBaseline() {
    Fixture fx;
    Device dev(fx);
    startWith(fx, {"S1", "S2"});
    addHistory(fx, "S1");
    addHistory(fx, "S2");
    addHistory(fx, "S2");
    fx.sql("update kv_ref set patrolled=1");
    fmTransfer* t = openTransfer();
    QVERIFY(t);
    t->Command3->click();
    QCOMPARE(fx.dialogs().size(), 0);
    // The device holds the database as it is, at the path chosen at connect.
    QVERIFY(Is_Program_Database(dev.file(kMain)));
    QCOMPARE(bytes(dev.file(kMain)), bytes(fx.path("system_data.sdf")));
    const qint64 rows = fx.value("select count(*) from kv_history").toLongLong();
    QCOMPARE(fx.value("select kv_history_record_num from patrol_time").toLongLong(), rows);
    QCOMPARE(fx.value("select count(*) from kv_ref where patrolled<>0").toInt(), 0);
    QVERIFY(fx.value("select download_time from patrol_time").toString().contains(QRegularExpression(
        "^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$")));
    QVERIFY(t->Label6->text().endsWith(" Down. " + Res_Text(297, 0)));
    // A second download at once: every lubricator counts as not patrolled.
    answer(Answer::OK);
    t->Command3->click();
    QCOMPARE(lastText(fx), Pending_Patrol_Message(0, 2));
}

void TestPda::downloadConverterFails_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("reason");
    QTest::newRow("exits with an error") << QByteArray("echo cannot read the database >&2\nexit 4")
                                         << Transfer_Text(Transfer_Message::Reason_Exit,
                                                          "cannot read the database; exit code 4");
    QTest::newRow("hangs past the time limit") << QByteArray("sleep 20")
                                               << Transfer_Text(Transfer_Message::Reason_Time_Limit, "1");
    QTest::newRow("leaves no file") << QByteArray("exit 0") << Transfer_Text(Transfer_Message::Reason_No_File);
    QTest::newRow("leaves a damaged file") << QByteArray("echo garbage > \"$2\"")
                                           << Transfer_Text(Transfer_Message::Reason_No_File);
    QTest::newRow("missing") << QByteArray() << QString();
}

void TestPda::downloadConverterFails() {
    QFETCH(QByteArray, script);
    QFETCH(QString, reason);
    Fixture fx;
    Device dev(fx);
    startWith(fx, {"S1"});
    addHistory(fx, "S1");
    const QString program = fx.path("mdb2sdf/ConvertDB");
    if (script.isEmpty()) {
        QFile::remove(program);
        reason = Transfer_Text(Transfer_Message::Reason_Not_Started, QDir::toNativeSeparators(program));
    } else {
        fakeConverter(fx, "mdb2sdf", script);
    }
    Set_Converter_Time_Limit_Ms(1000);
    writeFile(dev.file(kMain), "the patrol's data");
    const QByteArray oldPcFile = bytes(fx.path("system_data.sdf"));
    fmTransfer* t = openTransfer();
    answer(Answer::OK);
    t->Command3->click();
    QCOMPARE(lastText(fx), Transfer_Text(Transfer_Message::Prepare_Failed, reason));
    // The program's words first, the reason on a line of its own after them.
    QCOMPARE(lastText(fx), "The database could not be prepared for the PDA. Nothing was copied to the PDA.\n" + reason);
    // Nothing was sent; the baseline stays; the PC file of the last download is back.
    QCOMPARE(bytes(dev.file(kMain)), QByteArray("the patrol's data"));
    QCOMPARE(fx.value("select kv_history_record_num from patrol_time").toInt(), 0);
    QCOMPARE(bytes(fx.path("system_data.sdf")), oldPcFile);
    QVERIFY(Screens::isOpen(ScreenCode::Transfer));
}

void TestPda::uploadFails_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    // 0 no device file, 1 damaged file, 2 a database of another program, 3 the converter hangs,
    // 4 the converter damages the database and says it succeeded, 5 the copy stops midway,
    // 6 disconnected, 7 the converter cannot be started
    const auto failed = [](const QString& reason) { return Transfer_Text(Transfer_Message::Upload_Failed, reason); };
    QTest::newRow("no file on the PDA") << 0 << Res_Text(298, 0);
    QTest::newRow("damaged file on the PDA") << 1 << QString("<bad file>");
    QTest::newRow("foreign database on the PDA") << 2 << QString("<bad file>");
    QTest::newRow("converter hangs") << 3 << failed(Transfer_Text(Transfer_Message::Reason_Time_Limit, "1"));
    QTest::newRow("converter breaks the database") << 4 << QString("damaged or not a database");
    QTest::newRow("copy stops midway") << 5 << Transfer_Text(Transfer_Message::Copy_From_Stopped, "2048");
    QTest::newRow("disconnected") << 6 << Res_Text(294, 0);
    QTest::newRow("converter missing") << 7 << QString("sdf2mdb");
}

void TestPda::uploadFails() {
    QFETCH(int, fault);
    QFETCH(QString, message);
    Fixture fx;
    Device dev(fx);
    startWith(fx, {"S1", "S2"});
    addHistory(fx, "S1");
    // A patrol file that would bring a report.
    QVERIFY(QFile::copy(fx.path("system_data.mdb"), dev.file(kMain)));
    onFile(dev.file(kMain), {"insert into kv_history_pda(serial_no) values('S1')"});
    switch (fault) {
        case 0: QFile::remove(dev.file(kMain)); break;
        case 1: {
            QByteArray b = bytes(dev.file(kMain));
            for (int i = 100; i < b.size(); i += 7) b[i] = char(0x5a);
            writeFile(dev.file(kMain), b);
            break;
        }
        case 2:
            QFile::remove(dev.file(kMain));
            onFile(dev.file(kMain), {"create table other(x)"});
            break;
        case 3: fakeConverter(fx, "sdf2mdb", "sleep 20"); break;
        case 4: fakeConverter(fx, "sdf2mdb", "head -c 3000 /dev/zero > \"$2\""); break;
        case 5: Handheld::stopAnsweringAfter(Handheld::Call::Read, 1); break;
        case 7: QFile::remove(fx.path("sdf2mdb/ConvertDB")); break;
    }
    if (message == "<bad file>")
        message = Transfer_Text(Transfer_Message::Upload_Failed,
                                Transfer_Text(Transfer_Message::Reason_Bad_File, PC_Transfer_File()));
    Set_Converter_Time_Limit_Ms(1000);
    fmTransfer* t = openTransfer();
    if (fault == 6) dev.unplug();
    const QString before = content(fx);
    answer(Answer::OK);
    t->Command4->click();
    QVERIFY2(lastText(fx).contains(message), qPrintable(lastText(fx)));
    QVERIFY(fx.dialogs().last().text.size() > 0);
    // The database is whole and as it was, open for the program; the screen stays.
    QVERIFY(gConn.isOpen());
    QCOMPARE(gConn.path(), fx.path("system_data.mdb"));
    QVERIFY(Is_Program_Database(fx.path("system_data.mdb")));
    QCOMPARE(content(fx), before);
    QVERIFY(!QFileInfo::exists(Kept_Database_Path()));
    QVERIFY(Screens::isOpen(ScreenCode::Transfer));
    QCOMPARE(fx.value("select upload_time from patrol_time").isNull(), fault == 6);
}

void TestPda::uploadRunsInitialSettings() {
    Fixture fx;
    Device dev(fx);
    startWith(fx, {"S1"});
    addHistory(fx, "S1");
    QVERIFY(fmComm::instance()->Timer2.enabled());
    fmTransfer* t = openTransfer();
    t->Command3->click();
    QCOMPARE(fx.dialogs().size(), 0);
    onFile(dev.file(kMain), {"insert into kv_history_pda(serial_no, maintenance) values('S1', 'Patrol')",
                             "update kv_ref set patrolled=1"});
    fx.sql("insert into kv_tmp(serial_no) values('S9')");
    t->Command4->click();
    QCOMPARE(fx.dialogs().size(), 0);
    QCOMPARE(fx.value("select maintenance from kv_history_pda").toString(), QString("Patrol"));
    QVERIFY(!fx.value("select upload_time from patrol_time").isNull());
    // The initial settings ran again (the waiting calculation is dropped), the home page is in
    // front, the transfer screen closed and the PDA disconnected; monitoring goes on.
    QCOMPARE(fx.value("select count(*) from kv_tmp").toInt(), 0);
    QVERIFY(Screens::isOpen(ScreenCode::Home_Page));
    QVERIFY(!Screens::isOpen(ScreenCode::Transfer));
    QVERIFY(!Handheld::connected());
    QVERIFY(fmComm::instance()->Timer2.enabled());
    QVERIFY(!QFileInfo::exists(Kept_Database_Path()));
}

void TestPda::patrolEndToEnd() {
    Fixture fx;
    Device dev(fx);
    startWith(fx, {"S1", "S2", "S3", "S4", "S5"});
    for (const char* s : {"S1", "S2", "S3", "S4", "S5"}) addHistory(fx, s);
    fx.sql("update kv_ref set patrolled=1");
    fmTransfer* t = openTransfer();
    t->Command3->click();
    QCOMPARE(fx.dialogs().size(), 0);
    // The download: the database on the device at the program-files path, the baseline, the time.
    QVERIFY(Is_Program_Database(dev.file(kMain)));
    QCOMPARE(fx.value("select kv_history_record_num from patrol_time").toInt(), 5);
    QVERIFY(!fx.value("select download_time from patrol_time").toString().isEmpty());
    QCOMPARE(fx.value("select count(*) from kv_ref where patrolled<>0").toInt(), 0);

    // The patrol: reports for S1 and S2 made on the device.
    onFile(dev.file(kMain),
           {"insert into kv_history_pda(serial_no, index_of_cause, index_of_maintain, maintenance, "
            "maintenance_date, description) values('S1', 13, 15, 'Patroller', '2026/03/11', 'clogged')",
            "insert into kv_history_pda(serial_no, index_of_cause, index_of_maintain, maintenance, "
            "maintenance_date) values('S2', 11, 11, 'Patroller', '2026/03/11')",
            "update kv_ref set patrolled=1 where serial_no in ('S1','S2')"});
    // Meanwhile on the PC: S3 gets a record, S4 only an automatic low-level warning.
    addHistory(fx, "S3");
    fx.sql("insert into kv_history(serial_no, index_of_cause, cause_of_issues, maintain_properly, warning_date, "
           "maintenance_date) values('S4', 12, 'Low level', 'Pre-Warning', '2026/03/10', '2026/03/10')");

    t->Command4->click();
    QCOMPARE(fx.dialogs().size(), 0);
    QVERIFY(Screens::isOpen(ScreenCode::Home_Page));

    // The general record screen lists the reports as error reports and the rest as miss-out points.
    auto* records = Screens::bringToFrontAs<fmGeneral_Record>(ScreenCode::General_Record);
    QVERIFY(records);
    QCOMPARE(records->Label1->text(), Res_Text(304, 0) + "(2)");
    QCOMPARE(records->Label2->text(), Res_Text(305, 0) + "(2)");
    const auto listed = [&] {
        QStringList items;
        for (int i = 0; i < records->cobSerial_No->count(); ++i) items << records->cobSerial_No->itemText(i);
        return items;
    };
    Select_Option(records->opError);
    QCOMPARE(listed(), QStringList({"S1", "S2"}));
    Select_Option(records->opMiss);
    QCOMPARE(listed(), QStringList({"S4", "S5"}));
    // Until they are dealt with, the next download is refused; its own count takes S4's warning
    // for work done since the download.
    answer(Answer::OK);
    Screens::bringToFrontAs<fmTransfer>(ScreenCode::Transfer)->Command3->click();
    QCOMPARE(lastText(fx), Pending_Patrol_Message(2, 1));
}

void TestPda::uploadWhoseSettingsFail() {
    Fixture fx;
    Device dev(fx);
    startWith(fx, {"S1"});
    QVERIFY(QFile::copy(fx.path("system_data.mdb"), dev.file(kMain)));
    const QString before = content(fx);
    // The converter leaves a database that reads whole but that the initial settings cannot use.
    fakeConverter(fx, "sdf2mdb",
                  "sqlite3 \"$2\" \"delete from cause_of_issues; create trigger refuse before insert on cause_of_issues "
                  "begin select raise(abort, 'refused'); end\"");
    fmTransfer* t = openTransfer();
    answer(Answer::OK);
    answer(Answer::OK);
    t->Command4->click();
    // The program ends with the database error, the old database already back in place and the
    // user told so.
    QVERIFY(Platform::programEnded());
    QVERIFY(!QFileInfo::exists(Kept_Database_Path()));
    QCOMPARE(lastText(fx), Transfer_Text(Transfer_Message::Interrupted_Upload));
    QCOMPARE(content(fx), before);
    // Its next start finds nothing to put back.
    Platform::clearProgramEnded();
    const qsizetype shown = fx.dialogs().size();
    fx.start();
    QCOMPARE(fx.dialogs().size(), shown);
    QCOMPARE(content(fx), before);
    QCOMPARE(fx.value("select count(*) from cause_of_issues").toInt(), 16);
}

void TestPda::keptCopyThatCannotBeRemoved() {
    Fixture fx;
    Device dev(fx);
    startWith(fx, {"S1"});
    QVERIFY(QFile::copy(fx.path("system_data.mdb"), dev.file(kMain)));
    onFile(dev.file(kMain), {"insert into kv_history_pda(serial_no, maintenance) values('S1', 'Patrol')"});
    // The converter works, and something puts a folder where the kept copy was.
    const QByteArray kept = Kept_Database_Path().toUtf8();
    fakeConverter(fx, "sdf2mdb",
                  "rm -f '" + kept + "' && mkdir '" + kept + "' && touch '" + kept + "/x' && '" +
                      QByteArray(PROGRAM_DIR) + "/sdf2mdb/ConvertDB' \"$1\" \"$2\"");
    fmTransfer* t = openTransfer();
    answer(Answer::OK);
    t->Command4->click();
    QCOMPARE(lastText(fx), Transfer_Text(Transfer_Message::Kept_Not_Removed, QDir::toNativeSeparators(Kept_Database_Path())));
    QCOMPARE(fx.dialogs().last().icon, Icon::Exclamation);
    // The upload itself stands.
    QCOMPARE(fx.value("select maintenance from kv_history_pda").toString(), QString("Patrol"));
    QVERIFY(Screens::isOpen(ScreenCode::Home_Page));
}

void TestPda::partLeftByStoppedCopyIsRemoved() {
    Fixture fx;
    Device dev(fx);
    fx.addSiteRecord();
    addInService(fx, "S1", 1);
    // A copy from the device that was stopped left its half of the file, for the upload and for
    // the card file: the next start removes them.
    writeFile(fx.path("system_data.sdf.part"), pattern(3000));
    writeFile(fx.path("Card.txt.part"), "E200");
    // A download stopped while its converter ran left the file of the last download aside.
    QVERIFY(QFile::rename(fx.path("system_data.sdf"), fx.path("system_data.sdf.old")));
    const QByteArray last = bytes(fx.path("system_data.sdf.old"));
    fx.start();
    QVERIFY(!QFileInfo::exists(fx.path("system_data.sdf.part")));
    QVERIFY(!QFileInfo::exists(fx.path("Card.txt.part")));
    QVERIFY(!QFileInfo::exists(fx.path("system_data.sdf.old")));
    QCOMPARE(bytes(fx.path("system_data.sdf")), last);
    // So does the next exchange, also one that finds no file on the device.
    writeFile(fx.path("system_data.sdf.part"), pattern(3000));
    fmTransfer* t = openTransfer();
    answer(Answer::OK);
    t->Command4->click();
    QCOMPARE(lastText(fx), Res_Text(298, 0));
    QVERIFY(!QFileInfo::exists(fx.path("system_data.sdf.part")));
}

void TestPda::uploadHandlesNoOtherEvents_data() {
    QTest::addColumn<bool>("gateway");  // a gateway event, else a tick of the daily check
    QTest::newRow("gateway event") << true;
    QTest::newRow("daily check") << false;
}

void TestPda::uploadHandlesNoOtherEvents() {
    QFETCH(bool, gateway);
    Fixture fx;
    Device dev(fx);
    startWith(fx, {"S1"});
    // S1's node lost its link; the gateway is about to say it is back.
    fx.sql("update kv_ref set zb_node=7 where serial_no='S1'");
    fx.sql("insert into kv_history(serial_no, index_of_cause, index_of_maintain, cause_of_issues, warning_date) "
           "values('S1', 4, 0, 'Link lost', '2026/03/09 10:00:00')");
    QVERIFY(QFile::copy(fx.path("system_data.mdb"), dev.file(kMain)));
    onFile(dev.file(kMain), {"insert into kv_history_pda(serial_no, maintenance) values('S1', 'Patrol')"});
    fmTransfer* t = openTransfer();
    fmComm* comm = fmComm::instance();
    Platform::advanceClock(86400);
    // Events that wait while the upload runs: they must come after it, on the new database.
    bool uploading = false;
    bool ran = false;
    bool ranDuringUpload = false;
    bool ticked = false;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            ran = true;
            ranDuringUpload = uploading;
            if (gateway)
                comm->IPLink1.raiseNodeStatus(7, 0xEE);
            else
                ticked = comm->Timer2.fire();
        },
        Qt::QueuedConnection);
    uploading = true;
    t->Command4->click();
    uploading = false;
    QCOMPARE(fx.dialogs().size(), 0);
    QVERIFY(!ranDuringUpload);
    QTRY_VERIFY(ran);
    QCOMPARE(fx.value("select maintenance from kv_history_pda").toString(), QString("Patrol"));
    if (gateway)
        QVERIFY(!fx.value("select maintenance_date from kv_history where index_of_cause=4").toString().isEmpty());
    else
        QVERIFY(ticked);
}

// The progress of the exchange itself (under the screen's caption), as it ended.
Platform::ProgressRecord exchangeProgress() {
    Platform::ProgressRecord found;
    int n = 0;
    for (const Platform::ProgressRecord& r : Platform::Script::progress())
        if (r.title == Res_Text(283, 0)) {
            found = r;
            ++n;
        }
    if (n != 1) qWarning("%d progresses of the exchange", n);
    return found;
}

void TestPda::exchangeShowsProgress_data() {
    QTest::addColumn<bool>("upload");
    QTest::newRow("download") << false;
    QTest::newRow("upload") << true;
}

void TestPda::exchangeShowsProgress() {
    QFETCH(bool, upload);
    Fixture fx;
    Device dev(fx);
    startWith(fx, {"S1"});
    addHistory(fx, "S1");
    if (upload) {
        QVERIFY(QFile::copy(fx.path("system_data.mdb"), dev.file(kMain)));
        onFile(dev.file(kMain), {"insert into kv_history_pda(serial_no, maintenance) values('S1', 'Patrol')"});
    }
    const qint64 deviceSize = QFileInfo(dev.file(kMain)).size();
    fmTransfer* t = openTransfer();
    QList<Platform::ProgressRecord> seen;
    Platform::Script::duringProgress([&](const Platform::ProgressRecord& r) { seen << r; });
    const QString copying = Transfer_Text(upload ? Transfer_Message::Work_From_PDA : Transfer_Message::Work_To_PDA);
    const QString bringing = Transfer_Text(Transfer_Message::Work_Bringing_In);
    // A cancel asked for while the database is being replaced is not taken.
    if (upload) Platform::Script::cancelProgressAt(0, bringing);
    (upload ? t->Command4 : t->Command3)->click();
    Platform::Script::duringProgress({});
    QCOMPARE(fx.dialogs().size(), 0);
    if (upload) {
        QCOMPARE(fx.value("select maintenance from kv_history_pda").toString(), QString("Patrol"));
        QVERIFY(Screens::isOpen(ScreenCode::Home_Page));
    } else {
        QCOMPARE(bytes(dev.file(kMain)), bytes(fx.path("system_data.sdf")));
    }
    const qint64 size = upload ? deviceSize : QFileInfo(dev.file(kMain)).size();
    QVERIFY(size > 2 * 2048);
    const Platform::ProgressRecord whole = exchangeProgress();
    QVERIFY(whole.finished);
    QVERIFY(!whole.cancelled);
    QVERIFY(whole.labels.contains(copying));
    // The copy counts its bytes block by block up to the file's size, and can be cancelled until
    // the file on the other side is replaced.
    QList<qint64> counts;
    for (const Platform::ProgressRecord& r : seen) {
        if (r.label != copying || r.value == 0) continue;
        QCOMPARE(r.unit, Platform::ProgressUnit::Bytes);
        QCOMPARE(r.total, upload ? 0 : size);  // the device does not tell a file's size
        QVERIFY(r.cancellable || r.value == size);
        if (counts.isEmpty() || counts.last() != r.value) counts << r.value;
    }
    QVERIFY(counts.size() >= 2);
    QCOMPARE(counts.first(), qint64(2048));
    QCOMPARE(counts.last(), size);
    // Once the database is being replaced, nothing can be cancelled.
    if (upload) {
        int replacing = 0;
        for (const Platform::ProgressRecord& r : seen)
            if (r.label == bringing) {
                ++replacing;
                QVERIFY(!r.cancellable);
            }
        QVERIFY(replacing > 0);
    }
}

void TestPda::cancelLosesNothing_data() {
    QTest::addColumn<bool>("upload");
    QTest::addColumn<bool>("converting");  // during the conversion, else during the copy
    QTest::newRow("download: during the conversion") << false << true;
    QTest::newRow("download: during the copy to the PDA") << false << false;
    QTest::newRow("upload: during the copy from the PDA") << true << false;
}

void TestPda::cancelLosesNothing() {
    QFETCH(bool, upload);
    QFETCH(bool, converting);
    Fixture fx;
    Device dev(fx);
    startWith(fx, {"S1"});
    addHistory(fx, "S1");
    // The device holds a patrol file of several blocks.
    QVERIFY(QFile::copy(fx.path("system_data.mdb"), dev.file(kMain)));
    onFile(dev.file(kMain), {"insert into kv_history_pda(serial_no) values('S1')"});
    const QByteArray device = bytes(dev.file(kMain));
    const QByteArray pcFile = bytes(fx.path("system_data.sdf"));
    QVERIFY(device.size() > 2 * 2048);
    // A converter that has begun its file and works on.
    if (converting) fakeConverter(fx, "mdb2sdf", "head -c 5000 /dev/zero > \"$2\"\nsleep 20");
    fmTransfer* t = openTransfer();
    const QString before = content(fx);
    const Transfer_Message step = converting ? Transfer_Message::Work_Preparing
                                  : upload   ? Transfer_Message::Work_From_PDA
                                             : Transfer_Message::Work_To_PDA;
    Platform::Script::cancelProgressAt(converting ? 0 : 2048, Transfer_Text(step));
    (upload ? t->Command4 : t->Command3)->click();
    // Nothing is said, and nothing on either side is replaced.
    QCOMPARE(fx.dialogs().size(), 0);
    QVERIFY(exchangeProgress().cancelled);
    QCOMPARE(bytes(dev.file(kMain)), device);
    QCOMPARE(QDir(QFileInfo(dev.file(kMain)).absolutePath()).entryList(QDir::Files), QStringList{"system_data.sdf"});
    // (A download's copy sends the file its conversion has just made.)
    if (upload || converting) QCOMPARE(bytes(fx.path("system_data.sdf")), pcFile);
    for (const char* left : {"system_data.sdf.part", "system_data.sdf.old"}) QVERIFY(!QFileInfo::exists(fx.path(left)));
    QVERIFY(!QFileInfo::exists(Kept_Database_Path()));
    QCOMPARE(content(fx), before);
    QCOMPARE(fx.value("select kv_history_record_num from patrol_time").toInt(), 0);
    QVERIFY(gConn.isOpen());
    QVERIFY(Screens::isOpen(ScreenCode::Transfer));
    QVERIFY(!t->Label6->text().endsWith(Res_Text(297, 0)));
    QCOMPARE(Handheld::openHandles(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!Platform::Run_Lock_Held(Converter_Lock_Path()), 5000);
    // The next exchange goes through.
    if (converting) {
        QFile::remove(fx.path("mdb2sdf/ConvertDB"));
        QVERIFY(QFile::copy(QStringLiteral(PROGRAM_DIR) + "/mdb2sdf/ConvertDB", fx.path("mdb2sdf/ConvertDB")));
    }
    (upload ? t->Command4 : t->Command3)->click();
    QCOMPARE(fx.dialogs().size(), 0);
    if (!upload) QCOMPARE(bytes(dev.file(kMain)), bytes(fx.path("system_data.sdf")));
    if (upload) QVERIFY(Screens::isOpen(ScreenCode::Home_Page));
}

void TestPda::eventsDuringUploadProgressWait_data() {
    QTest::addColumn<bool>("gateway");  // a gateway event, else a tick of the daily check
    QTest::addColumn<bool>("replacing");  // while the database is replaced, else during the copy
    QTest::newRow("gateway event during the copy") << true << false;
    QTest::newRow("gateway event while the database is replaced") << true << true;
    QTest::newRow("daily check during the copy") << false << false;
    QTest::newRow("daily check while the database is replaced") << false << true;
}

void TestPda::eventsDuringUploadProgressWait() {
    QFETCH(bool, gateway);
    QFETCH(bool, replacing);
    Fixture fx;
    Device dev(fx);
    startWith(fx, {"S1"});
    // S1's node lost its link; the gateway says it is back while the upload shows its progress.
    fx.sql("update kv_ref set zb_node=7 where serial_no='S1'");
    fx.sql("insert into kv_history(serial_no, index_of_cause, index_of_maintain, cause_of_issues, warning_date) "
           "values('S1', 4, 0, 'Link lost', '2026/03/09 10:00:00')");
    QVERIFY(QFile::copy(fx.path("system_data.mdb"), dev.file(kMain)));
    onFile(dev.file(kMain), {"insert into kv_history_pda(serial_no, maintenance) values('S1', 'Patrol')"});
    fmTransfer* t = openTransfer();
    fmComm* comm = fmComm::instance();
    Platform::advanceClock(86400);
    const QString label = Transfer_Text(replacing ? Transfer_Message::Work_Bringing_In : Transfer_Message::Work_From_PDA);
    const QString db = fx.path("system_data.mdb");
    bool fired = false, held = false, untouched = true, ticked = false;
    Platform::Script::duringProgress([&](const Platform::ProgressRecord& r) {
        if (fired || r.label != label || r.title != Res_Text(283, 0)) return;
        fired = true;
        held = Writers_Held();
        const QByteArray file = replacing ? QByteArray() : bytes(db);
        if (gateway)
            comm->IPLink1.raiseNodeStatus(7, 0xEE);
        else
            ticked = comm->Timer2.fire();
        if (!replacing) untouched = bytes(db) == file;
    });
    t->Command4->click();
    Platform::Script::duringProgress({});
    QVERIFY(fired);
    QVERIFY(held);
    QVERIFY(untouched);
    QCOMPARE(fx.dialogs().size(), 0);
    QCOMPARE(fx.value("select maintenance from kv_history_pda").toString(), QString("Patrol"));
    // The event was kept and ran on the new database.
    if (gateway)
        QVERIFY(!fx.value("select maintenance_date from kv_history where index_of_cause=4").toString().isEmpty());
    else
        QVERIFY(ticked);
    QVERIFY(!Writers_Held());
}

void TestPda::killedUploadLeavesOldDatabase_data() {
    QTest::addColumn<bool>("helper");  // the converter started a helper that works on after it
    QTest::newRow("the converter") << false;
    QTest::newRow("a helper the converter started") << true;
}

void TestPda::killedUploadLeavesOldDatabase() {
    QFETCH(bool, helper);
    Fixture fx;
    Device dev(fx);
    fx.addSiteRecord();
    addInService(fx, "S1", 1);
    addHistory(fx, "S1");
    QVERIFY(QFile::copy(fx.path("system_data.mdb"), dev.file(kMain)));
    onFile(dev.file(kMain), {"insert into kv_history_pda(serial_no) values('S1')"});
    // The database as a start of the program leaves it, the program closed again.
    fx.start();
    Screens::unloadAll();
    gConn.close();
    Platform::releaseInstance();
    const QString before = content(fx);
    // The converter overwrites the database, says who it is and works on; the program is killed
    // then. A helper of the converter writes into the database a while later.
    const QString marker = fx.path("converter.pid");
    QByteArray script = "head -c 5000 /dev/urandom > \"$2\"\n";
    if (helper) script += "( sleep 2; printf damaged | dd of=\"$2\" conv=notrunc 2>/dev/null ) &\n";
    script += "echo $$ > '" + marker.toUtf8() + "'\nwhile :; do sleep 0.1; done";
    fakeConverter(fx, "sdf2mdb", script);

    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({"--upload", fx.folder(), dev.dir.path()});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start();
    QVERIFY(child.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(marker).size() > 0, 20000);
    child.kill();
    QVERIFY(child.waitForFinished());
    // The converter ends with the program.
    const QString pid = QString::fromLatin1(bytes(marker));
    QTRY_VERIFY_WITH_TIMEOUT(!Process_Running(pid), 5000);
    QVERIFY(QFileInfo::exists(Kept_Database_Path()));
    QVERIFY(!Is_Program_Database(fx.path("system_data.mdb")));

    if (helper) {
        // While what the converter started still works, a start leaves the database to it.
        QVERIFY(Platform::Run_Lock_Held(Converter_Lock_Path()));
        answer(Answer::OK);
        fx.start();
        QCOMPARE(lastText(fx), Transfer_Text(Transfer_Message::Converter_Still_Running));
        QVERIFY(Platform::programEnded());
        QVERIFY(QFileInfo::exists(Kept_Database_Path()));
        Platform::clearProgramEnded();
        Platform::releaseInstance();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!Platform::Run_Lock_Held(Converter_Lock_Path()), 10000);

    // The next start puts the old database back and says so.
    const qsizetype shown = fx.dialogs().size();
    answer(Answer::OK);
    fx.start();
    QCOMPARE(fx.dialogs().size(), shown + 1);
    QCOMPARE(fx.dialogs().last().text, Transfer_Text(Transfer_Message::Interrupted_Upload));
    QVERIFY(gConn.isOpen());
    QVERIFY(!QFileInfo::exists(Kept_Database_Path()));
    QCOMPARE(content(fx), before);
}

void TestPda::backClosesAndDisconnects() {
    Fixture fx;
    Device dev(fx);
    startWith(fx, {"S1"});
    fmTransfer* t = openTransfer();
    QVERIFY(Handheld::connected());
    gCalc_Serial_No = "S1";
    gReg_Serial_No = "S1";
    t->buBack->click();
    QCOMPARE(gCalc_Serial_No, QString());
    QCOMPARE(gReg_Serial_No, QString());
    QVERIFY(gTransfer_Open.isNull());
    QVERIFY(Screens::isOpen(ScreenCode::Home_Page));
    QVERIFY(!Handheld::connected());
}

void TestPda::linksNeverLeadOut_data() {
    QTest::addColumn<int>("exchange");    // 0 download, 1 upload, 2 the RFID reader's card file
    QTest::addColumn<QString>("element"); // the element of the device path that is a link
    QTest::addColumn<bool>("dangling");   // the link leads nowhere (else to a file or folder outside)
    const QStringList names = {"download", "upload", "card file"};
    for (int exchange = 0; exchange < 3; ++exchange) {
        QStringList elements = {"Program Files", "Program Files/Tallowin",
                                exchange == 2 ? "Program Files/Tallowin/Card.txt" : "Program Files/Tallowin/system_data.sdf"};
        if (exchange == 0) elements << "Program Files/Tallowin/system_data.sdf.tmp";
        for (const QString& e : elements)
            for (bool dangling : {true, false})
                QTest::addRow("%s: %s, %s", qPrintable(names[exchange]), qPrintable(e),
                              dangling ? "dangling" : "live")
                    << exchange << e << dangling;
    }
}

void TestPda::linksNeverLeadOut() {
    QFETCH(int, exchange);
    QFETCH(QString, element);
    QFETCH(bool, dangling);
    Fixture fx;
    Device dev(fx);
    startWith(fx, {"S1"});
    addHistory(fx, "S1");
    // Outside the device folder: what a live link leads to, a database with a report of its own and
    // a card file, or nothing at all for a dangling one.
    QTemporaryDir outside;
    const bool isFile = element.endsWith(".sdf") || element.endsWith(".tmp") || element.endsWith(".txt");
    const QString target = outside.filePath(dangling ? "missing" : isFile ? "file" : "folder");
    if (!dangling) {
        const QString db = isFile ? target : target + (element == "Program Files" ? "/Tallowin" : "") + "/system_data.sdf";
        QDir().mkpath(QFileInfo(db).absolutePath());
        QVERIFY(QFile::copy(fx.path("system_data.mdb"), db));
        onFile(db, {"insert into kv_history_pda(serial_no, maintenance) values('S1', 'from outside')"});
        if (!isFile) writeFile(QFileInfo(db).absolutePath() + "/Card.txt", "E200 OUTSIDE\n");
    }
    const auto snapshot = [&] {
        QStringList all;
        QDirIterator it(outside.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            all << f + ":" + QCryptographicHash::hash(bytes(f), QCryptographicHash::Sha1).toHex();
        }
        all.sort();
        return all;
    };
    const QStringList before = snapshot();
    // The device's own files where no link stands, then the link.
    const QString device = dev.dir.filePath(element);
    if (exchange == 2 && !element.endsWith("Card.txt")) writeFile(dev.dir.filePath("Program Files/Tallowin/Card.txt"), "E200 0001\n");
    QDir(device).removeRecursively();
    QFile::remove(device);
    QVERIFY(QFile::link(target, device));
    const QVariant baseline = fx.value("select kv_history_record_num from patrol_time");
    const QString cardBefore = "typed";

    if (exchange == 2) {
        auto* reg = Screens::bringToFrontAs<fmRegistration>(ScreenCode::Registration);
        QVERIFY(reg);
        reg->txRFID->setText(cardBefore);
        answer(Answer::OK);
        reg->buTake->click();
        // As for a card file that is not there.
        QCOMPARE(reg->txRFID->text(), cardBefore);
        QVERIFY(!QFileInfo::exists(fx.path("Card.txt")));
        QCOMPARE(fx.dialogs().size(), 1);
        QCOMPARE(lastText(fx), Res_Text(298, 0));
    } else {
        fmTransfer* t = openTransfer();
        answer(Answer::OK);
        (exchange == 0 ? t->Command3 : t->Command4)->click();
        // The user is told; a download records no baseline, an upload brings nothing in.
        QCOMPARE(fx.dialogs().size(), 1);
        QVERIFY(Screens::isOpen(ScreenCode::Transfer));
        QCOMPARE(fx.value("select kv_history_record_num from patrol_time"), baseline);
        QCOMPARE(fx.value("select count(*) from kv_history_pda").toInt(), 0);
    }
    // Nothing outside the device folder was created, written or replaced, and the link is as it was.
    QCOMPARE(snapshot(), before);
    QVERIFY(QFileInfo(device).isSymLink());
    QCOMPARE(QFileInfo(device).symLinkTarget(), target);
    QCOMPARE(Handheld::openHandles(), 0);
}

// ---- the patrol baseline --------------------------------------------------------------------------

void TestPda::baselineRecountedByUpgrade_data() {
    QTest::addColumn<QString>("version");
    QTest::newRow("to 3") << "2";
    QTest::newRow("to 4") << "3";
}

void TestPda::baselineRecountedByUpgrade() {
    QFETCH(QString, version);
    Fixture fx;
    fx.addSiteRecord();
    fx.addLubricator("S1", 1, 0, 0, "2026/06/01");
    // Rows 1 to 4 existed at the download; row 2 (a low-level row without a warning date) goes.
    addHistory(fx, "S1");
    addHistory(fx, "S1", 12, "Low level");
    addHistory(fx, "S1");
    addHistory(fx, "S1");
    addHistory(fx, "S1");
    fx.sql("update kv_history set warning_date='2026/01/02' where index_of_cause<>12");
    fx.sql("update patrol_time set kv_history_record_num=4");
    fx.sql("update system_para set para_2=?", {version});
    fx.start();
    QCOMPARE(fx.value("select count(*) from kv_history where auto_serial=2").toInt(), 0);
    // The baseline still ends at row 4.
    QCOMPARE(fx.value("select kv_history_record_num from patrol_time").toInt(), 3);
    QCOMPARE(Patrol_Baseline_Serial(), 4);
}

// ---- the RFID button ------------------------------------------------------------------------------

void TestPda::rfidButtonReadsCardFile() {
    Fixture fx;
    Device dev(fx);
    startWith(fx, {"S1"});
    auto* reg = Screens::bringToFrontAs<fmRegistration>(ScreenCode::Registration);
    QVERIFY(reg);
    QVERIFY(!reg->buTake->isVisible());
    writeFile(dev.file("\\Program Files\\Tallowin\\Card.txt"), "E200 0001\nE200 3412 0C1B\n");
    reg->txRFID->setText("");
    reg->buTake->click();
    QCOMPARE(reg->txRFID->text(), QString("E200 3412 0C1B"));
    QCOMPARE(bytes(fx.path("Card.txt")), QByteArray("E200 0001\nE200 3412 0C1B\n"));
    // Not disconnected afterwards.
    QVERIFY(Handheld::connected());
    // No device: nothing is read, also not an old card file.
    Disconnect_PDA();
    dev.unplug();
    reg->txRFID->setText("typed");
    reg->buTake->click();
    QCOMPARE(reg->txRFID->text(), QString("typed"));
    QCOMPARE(fx.dialogs().size(), 0);
}

// The program itself in a process of its own, for the test that kills it in the middle of an
// upload: it starts on the given program folder and device folder and uploads at once.
static int runUpload(int argc, char** argv) {
    QApplication app(argc, argv);
    Platform::setTestMode(true);
    Platform::setProgramFolder(QString::fromLocal8Bit(argv[2]));
    Platform::setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 30, 0)));
    Handheld::setFolder(QString::fromLocal8Bit(argv[3]));
    Set_Converter_Time_Limit_Ms(60000);
    Platform::Script::begin();
    MDIForm1 w;
    if (!w.MDIForm_Load()) return 1;
    if (fmTransfer* t = Screens::bringToFrontAs<fmTransfer>(ScreenCode::Transfer)) t->Command4_Click();
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 4 && qstrcmp(argv[1], "--upload") == 0) return runUpload(argc, argv);
    QApplication app(argc, argv);
    TestPda t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_pda.moc"
