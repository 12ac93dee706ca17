// The software update check: the version files fetched from an update server that the test runs
// on the loopback address, the comparison with the installed versions, and the start of the
// updaters (a stand-in that writes down its arguments).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "platform/Http.h"
#include "platform/Registry.h"
#include "platform/System.h"
#include "shell/MDIForm1.h"
#include "shell/Update.h"
#include "support/Fixture.h"

using Platform::Answer;
using Platform::Script::answer;

namespace {

// A tiny HTTP server on 127.0.0.1: each path answers with a status and a body, or not at all.
class Update_Server_Stub : public QObject {
public:
    struct Reply {
        // The defaults let QMap create an empty Reply, and the constructor allows the short form
        // {200, body}; silent and location keep their defaults unless they are set afterwards.
        Reply(int status = 200, const QByteArray& body = {}) : status(status), body(body) {}
        int status;
        QByteArray body;
        bool silent = false;  // reads the request and never answers
        QByteArray location;  // sent as the Location header (a redirect)
    };

    // Port 0 lets the system choose a free port, so parallel test runs don't collide; base() then
    // reports the port chosen. The stub has no thread of its own and answers only while an event
    // loop runs in the test's thread.
    Update_Server_Stub() {
        if (!m_server.listen(QHostAddress::LocalHost, 0)) qFatal("no loopback port");
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                // With the stub as parent, a socket is deleted along with it, also one that was
                // left without an answer.
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // Looked up by exact path; a path not listed gets 404. The paths asked for are noted in
    // requested in order of arrival, silent ones included.
    QMap<QString, Reply> replies;
    QStringList requested;

private:
    void serve(QTcpSocket* s) {
        m_buffer[s] += s->readAll();
        // A request may arrive in pieces. They are collected per socket until the blank line that
        // ends the header, and nothing is answered before that.
        if (!m_buffer[s].contains("\r\n\r\n")) return;
        // The first line reads like "GET /download/versionPC HTTP/1.1", so the path is the second
        // part; a line without a blank gives an empty path and thus 404.
        const QList<QByteArray> line = m_buffer[s].left(m_buffer[s].indexOf("\r\n")).split(' ');
        const QString path = line.size() > 1 ? QString::fromLatin1(line[1]) : QString();
        requested << path;
        const Reply r = replies.value(path, Reply{404, "not found"});
        if (r.silent) return;
        const QByteArray location = r.location.isEmpty() ? QByteArray() : "Location: " + r.location + "\r\n";
        s->write("HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Type: text/plain\r\n" + location +
                 "Content-Length: " + QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n\r\n" + r.body);
        // Qt closes the socket once the written bytes have gone out, so the reply isn't cut off.
        s->disconnectFromHost();
    }
    QTcpServer m_server;
    QMap<QTcpSocket*, QByteArray> m_buffer;
};

// The test platform keeps the registry in an INI file. The local QSettings object writes it out
// when it is destroyed, so the value is on disk when this function returns. The tests call it
// after the start, which works because the update check reads its settings when it runs.
void writeRegistry(const QString& name, const QString& value) {
    QSettings ini(Platform::registryFile(), QSettings::IniFormat);
    ini.setValue("Software/Kestrom/Tallowin/" + name, value);
}

// Puts the updater stand-in into the program folder under `name`.
void installUpdater(const QString& name) {
    const QString target = Platform::programFolder() + "/" + name;
    // QFile::copy() doesn't overwrite an existing file, so an older copy has to go first.
    QFile::remove(target);
    if (!QFile::copy(TEST_HELPER, target)) qFatal("cannot copy the updater stand-in");
}

// The arguments the stand-in `name` was started with; waits a little for the child to write them.
QStringList updaterArguments(const QString& name) {
    const QString file = Platform::programFolder() + "/" + name + ".args";
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(file) && t.elapsed() < 10000) QTest::qWait(20);
    // The file can exist before its content is complete, so there is a short extra wait after it
    // appears.
    QTest::qWait(50);
    QFile f(file);
    // If the updater never ran, the list is empty after ten seconds and the caller's comparison
    // fails.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList args = QString::fromUtf8(f.readAll()).split('\n');
    // The line end after the last argument makes split() give one empty part too many. Just this
    // one is removed, so an empty argument before it would still show.
    if (!args.isEmpty() && args.last().isEmpty()) args.removeLast();
    return args;
}

// The site record and the lubricator must be in place before the start, so that it runs through to
// the end with the full menu.
MDIForm1* startProgram(Fixture& fx) {
    fx.addSiteRecord();
    fx.addLubricator("S1", 1);
    return fx.start();
}

const QString kPCQuestion = "The Quorvane Software (%1) is the latest version. Are you sure to continue reinstalling?";

}  // namespace

class TestUpdate : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests. The limit of 1.5 seconds keeps the rows with a server that never
    // answers short, well below the ten seconds that noVersion() allows.
    void initTestCase() { Platform::setHttpTimeLimit(1500); }
    void versionFile_data();
    void versionFile();
    void pcUpdate_data();
    void pcUpdate();
    void pdaUpdate_data();
    void pdaUpdate();
    void noVersion_data();
    void noVersion();
    void noServerSet();
    void updaterMissing();
    void folderWithBlanksIsOneArgument();
    void redirects_data();
    void redirects();
};

// A version of 0.0 stands for "none". A file that can't be read as a version must give this and
// not a half-read number.
void TestUpdate::versionFile_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::newRow("label and version") << "PC:1.5" << 1 << 5;
    // The part after the dot is a whole number of its own, 10 here, and not a decimal fraction
    // equal to 1.1.
    QTest::newRow("minor of two digits") << "PDA:1.10" << 1 << 10;
    QTest::newRow("no label, no colon") << "1.5" << 1 << 5;
    QTest::newRow("blanks and a line end") << "Version : 2 . 3\r\n" << 2 << 3;
    // The minor number is dropped as well: the result is 0.0 and not 0.9, so that a test of the
    // major number is enough to know whether there is a version.
    QTest::newRow("major 0 means none") << "PC:0.9" << 0 << 0;
    QTest::newRow("no dot") << "PC:15" << 0 << 0;
    // What counts is the text after the colon, here "3", which has no dot. The 1.2 in the label
    // must not be picked up.
    QTest::newRow("dot before the colon") << "v1.2:3" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
    QTest::newRow("an error page") << "<html>Not here</html>" << 0 << 0;
    // A number beyond the range gives no version at all, and not one cut down to fit.
    QTest::newRow("a major too large") << "PC:99999.1" << 0 << 0;
}

void TestUpdate::versionFile() {
    QFETCH(QString, text);
    QFETCH(int, major);
    QFETCH(int, minor);
    const Version v = Parse_Version_File(text);
    QCOMPARE(int(v.major), major);
    QCOMPARE(int(v.minor), minor);
}

// A newer version starts the updater without asking; the same or an older one asks first, and then
// the answer decides. This is why the question column is empty exactly in the rows with a newer
// file.
void TestUpdate::pcUpdate_data() {
    QTest::addColumn<QString>("reply");      // body of /download/versionPC; "silent", "404", "down"
    QTest::addColumn<QString>("installed");  // PCVersion; "" none
    QTest::addColumn<QString>("question");   // the reinstall question shown, "" none
    QTest::addColumn<bool>("yes");           // its answer
    QTest::addColumn<bool>("started");
    QTest::newRow("newer minor") << "PC:1.5" << "1.4" << "" << false << true;
    QTest::newRow("newer major, nothing installed") << "PC:2.0" << "" << "" << false << true;
    // As texts "1.10" would come before "1.9"; compared by number, 10 is above 9 and the updater
    // starts.
    QTest::newRow("newer, numbers not texts") << "PC:1.10" << "1.9" << "" << false << true;
    QTest::newRow("no label") << "1.5" << "1.4" << "" << false << true;
    QTest::newRow("same, No") << "PC:1.5" << "1.5" << kPCQuestion.arg("1.5") << false << false;
    QTest::newRow("same, Yes") << "PC:1.5" << "1.5" << kPCQuestion.arg("1.5") << true << true;
    // The question names the installed version, 1.4, and not the 1.3 that the server offers.
    QTest::newRow("older, No") << "PC:1.3" << "1.4" << kPCQuestion.arg("1.4") << false << false;
    QTest::newRow("installed text without a dot") << "PC:2.1" << "2" << "" << false << true;
}

void TestUpdate::pcUpdate() {
    QFETCH(QString, reply);
    QFETCH(QString, installed);
    QFETCH(QString, question);
    QFETCH(bool, yes);
    QFETCH(bool, started);
    Fixture fx;
    MDIForm1* w = startProgram(fx);
    Update_Server_Stub server;
    server.replies["/download/versionPC"] = {200, reply.toLatin1()};
    // The address is set with a slash at its end here and without one in pdaUpdate(). Both must
    // lead to the same path, with no double slash in the request.
    writeRegistry("UpdateServer", server.base() + "/");
    if (!installed.isEmpty()) writeRegistry("PCVersion", installed);
    installUpdater("pcUpdate.exe");
    // An answer is scripted only where a question is expected. The function passed along runs
    // while the question is open, which is the one moment to see the item's state during the
    // check.
    if (!question.isEmpty())
        answer(yes ? Answer::Yes : Answer::No, [w](const Platform::DialogRecord&) {
            // The item stays disabled while the check runs.
            QVERIFY(!w->mPCUpdate->isEnabled());
        });
    // trigger() returns when the whole check is over, with its download and question, so the
    // results can be tested right after it.
    w->mPCUpdate->trigger();
    QCOMPARE(server.requested, QStringList{"/download/versionPC"});
    if (question.isEmpty()) {
        QCOMPARE(fx.dialogs().size(), 0);
    } else {
        QCOMPARE(fx.dialogs().size(), 1);
        const auto& q = fx.dialogs()[0];
        QCOMPARE(q.text, question);
        QCOMPARE(q.buttons, Platform::Buttons::YesNo);
        QCOMPARE(q.def, Platform::DefaultButton::First);
        QCOMPARE(q.icon, Platform::Icon::None);
        QCOMPARE(q.title, QString("Tallowin"));
    }
    // Started: the program ends (without the backup question of Exit); else it goes on.
    QCOMPARE(Platform::programEnded(), started);
    if (started) {
        // One argument is expected, the program folder with the separators of the platform.
        QCOMPARE(updaterArguments("pcUpdate.exe"), QStringList{QDir::toNativeSeparators(fx.folder())});
    } else {
        // After a No the item must be usable again, or the check couldn't be repeated without a
        // restart.
        QVERIFY(w->mPCUpdate->isEnabled());
        QVERIFY(!QFile::exists(fx.path("pcUpdate.exe.args")));
    }
}

void TestUpdate::pdaUpdate_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("started");
    const QString older = "The installed version (%1) is newer than the update file (%2). "
                          "Do you want to install older version!?";
    QTest::newRow("newer: 10 above 9") << "PDA:1.10" << "1.9" << "" << false << true;
    // The same version is handled like an older one and gets the same question, with 1.5 in both
    // places.
    QTest::newRow("same, Yes") << "PDA:1.5" << "1.5" << older.arg("1.5", "1.5") << true << true;
    QTest::newRow("older, No") << "PDA:1.0" << "1.3" << older.arg("1.3", "1.0") << false << false;
    // With no PDAVersion stored, 1.0 is taken as installed, so an offered 1.0 isn't newer and the
    // question appears.
    QTest::newRow("same as nothing installed, No") << "PDA:1.0" << "" << older.arg("1.0", "1.0") << false << false;
}

void TestUpdate::pdaUpdate() {
    QFETCH(QString, reply);
    QFETCH(QString, installed);
    QFETCH(QString, question);
    QFETCH(bool, yes);
    QFETCH(bool, started);
    Fixture fx;
    MDIForm1* w = startProgram(fx);
    Update_Server_Stub server;
    server.replies["/download/versionPDA"] = {200, reply.toLatin1()};
    writeRegistry("UpdateServer", server.base());
    if (!installed.isEmpty()) writeRegistry("PDAVersion", installed);
    installUpdater("pdaUpdate.exe");
    // Answers are used in the order in which they are scripted: this OK is for the reminder, which
    // comes before any question.
    answer(Answer::OK);
    if (!question.isEmpty()) answer(yes ? Answer::Yes : Answer::No);
    w->mPDAUpdate->trigger();
    QCOMPARE(server.requested, QStringList{"/download/versionPDA"});
    // The connection reminder comes first whenever a version was read.
    QCOMPARE(fx.dialogs().size(), question.isEmpty() ? 1 : 2);
    const auto& reminder = fx.dialogs()[0];
    QCOMPARE(reminder.text, QString("Please confirm PDA to PC connection."));
    QCOMPARE(reminder.icon, Platform::Icon::Exclamation);
    QCOMPARE(reminder.title, QString("Confirm"));
    if (!question.isEmpty()) {
        QCOMPARE(fx.dialogs()[1].text, question);
        QCOMPARE(fx.dialogs()[1].buttons, Platform::Buttons::YesNo);
        QCOMPARE(fx.dialogs()[1].title, QString("Tallowin"));
    }
    // The program goes on either way.
    QVERIFY(!Platform::programEnded());
    QVERIFY(w->mPDAUpdate->isEnabled());
    if (started)
        QCOMPARE(updaterArguments("pdaUpdate.exe"), QStringList{QDir::toNativeSeparators(fx.folder())});
    else
        QVERIFY(!QFile::exists(fx.path("pdaUpdate.exe.args")));
}

// Every way of not getting a version tells the user to check the connection, for both kinds.
void TestUpdate::noVersion_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("server");
    // Five cases for two kinds give ten rows. "down", "silent" and "404" are markers that the test
    // acts on; the other texts are sent as the body of the version file.
    for (const char* kind : {"PC", "PDA"}) {
        QTest::addRow("%s unreachable", kind) << kind << "down";
        QTest::addRow("%s never answers", kind) << kind << "silent";
        QTest::addRow("%s not found", kind) << kind << "404";
        QTest::addRow("%s malformed file", kind) << kind << "PC 1,5";
        QTest::addRow("%s major 0", kind) << kind << "PC:0.9";
    }
}

void TestUpdate::noVersion() {
    QFETCH(QString, kind);
    QFETCH(QString, server);
    Fixture fx;
    MDIForm1* w = startProgram(fx);
    QString base;
    // Created only where something is to answer; for "down" it stays empty and no server runs.
    std::unique_ptr<Update_Server_Stub> stub;
    if (server == "down") {
        // A port that was just free: nothing listens there.
        QTcpServer probe;
        // The probe listens just to learn a free port. It is destroyed at the end of this block,
        // before the check, so a connection to that port is refused.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        base = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    } else {
        stub = std::make_unique<Update_Server_Stub>();
        Update_Server_Stub::Reply r{200, server.toLatin1()};
        if (server == "silent") r.silent = true;
        // The body would be a valid and newer version. It must be ignored because of the status,
        // so a readable body with an error status doesn't count.
        if (server == "404") r = {404, "PC:9.9"};
        stub->replies["/download/version" + kind] = r;
        base = stub->base();
    }
    writeRegistry("UpdateServer", base);
    // The updater is in place, so if nothing starts, the missing version is the reason and not a
    // missing program.
    installUpdater(kind == "PC" ? "pcUpdate.exe" : "pdaUpdate.exe");
    QAction* item = kind == "PC" ? w->mPCUpdate : w->mPDAUpdate;
    answer(Answer::OK);
    QElapsedTimer t;
    t.start();
    item->trigger();
    // A server that never answers must not hold up the program: the time limit from initTestCase()
    // has to end the wait.
    QVERIFY(t.elapsed() < 10000);
    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(fx.dialogs()[0].text, QString("Please confirm internet connection."));
    QCOMPARE(fx.dialogs()[0].icon, Platform::Icon::Exclamation);
    QCOMPARE(fx.dialogs()[0].title, QString("Error"));
    QVERIFY(item->isEnabled());
    QVERIFY(!Platform::programEnded());
    // A child process started by mistake would need a moment to write its file; without this wait
    // the next check could pass too early.
    QTest::qWait(100);
    QVERIFY(QDir(fx.folder()).entryList({"*.args"}).isEmpty());
}

void TestUpdate::noServerSet() {
    Fixture fx;
    MDIForm1* w = startProgram(fx);
    for (QAction* item : {w->mPCUpdate, w->mPDAUpdate}) {
        // The dialogs shown add up within a test. Clearing them lets both rounds expect exactly
        // one.
        Platform::Script::clearShown();
        answer(Answer::OK);
        item->trigger();
        QCOMPARE(fx.dialogs().size(), 1);
        QCOMPARE(fx.dialogs()[0].text, QString("No update server is set (setting UpdateServer)."));
        QCOMPARE(fx.dialogs()[0].title, QString("Error"));
        QVERIFY(item->isEnabled());
    }
    QVERIFY(!Platform::programEnded());
}

void TestUpdate::updaterMissing() {
    Fixture fx;
    MDIForm1* w = startProgram(fx);
    Update_Server_Stub server;
    // Version 9.0 is above what is installed, so neither kind asks about reinstalling and the
    // missing updater is the next thing met.
    server.replies["/download/versionPC"] = {200, "PC:9.0"};
    server.replies["/download/versionPDA"] = {200, "PDA:9.0"};
    writeRegistry("UpdateServer", server.base());
    answer(Answer::OK);
    w->mPCUpdate->trigger();
    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(fx.dialogs()[0].text, QString("The update program pcUpdate.exe is missing in the program folder."));
    QCOMPARE(fx.dialogs()[0].icon, Platform::Icon::Exclamation);
    // Nothing started: the program goes on and the check can be made again.
    QVERIFY(!Platform::programEnded());
    QVERIFY(w->mPCUpdate->isEnabled());
    // Two answers for the PDA: the connection reminder first, then the message about the missing
    // program.
    answer(Answer::OK);
    answer(Answer::OK);
    w->mPDAUpdate->trigger();
    // The dialog of the PC check is still in the list: one from there and two from here, so the
    // new message is at index 2.
    QCOMPARE(fx.dialogs().size(), 3);
    QCOMPARE(fx.dialogs()[2].text, QString("The update program pdaUpdate.exe is missing in the program folder."));
    QVERIFY(w->mPDAUpdate->isEnabled());
}

void TestUpdate::folderWithBlanksIsOneArgument() {
    Fixture fx;
    fx.addSiteRecord();
    fx.addLubricator("S1", 1);
    // The whole program folder, database included, under a name with blanks and quotes.
    const QString folder = fx.path("Program Files/Tallowin \"x\" 2");
    QVERIFY(QDir().mkpath(folder));
    // Copied after the site record and the lubricator were added, so the new folder has a complete
    // database.
    QVERIFY(QFile::copy(fx.path("system_data.mdb"), folder + "/system_data.mdb"));
    // Must come before the start and before installUpdater(), since both use the program folder
    // that is set at that time.
    Platform::setProgramFolder(folder);
    MDIForm1* w = fx.start();
    Update_Server_Stub server;
    server.replies["/download/versionPC"] = {200, "PC:3.0"};
    writeRegistry("UpdateServer", server.base());
    installUpdater("pcUpdate.exe");
    w->mPCUpdate->trigger();
    // If the command line were split at blanks or lost its quotes, the list would have several
    // entries or a changed text.
    QCOMPARE(updaterArguments("pcUpdate.exe"), QStringList{QDir::toNativeSeparators(folder)});
    QVERIFY(Platform::programEnded());
}

void TestUpdate::redirects_data() {
    QTest::addColumn<QString>("target");  // where the configured server sends the request
    QTest::addColumn<bool>("followed");
    QTest::newRow("same server, other path") << "same" << true;
    QTest::newRow("same host, other port") << "other port" << false;
    QTest::newRow("other host name, same port") << "localhost" << false;
}

// A redirect is followed only while it stays on the configured server (scheme, host and port).
void TestUpdate::redirects() {
    QFETCH(QString, target);
    QFETCH(bool, followed);
    Fixture fx;
    MDIForm1* w = startProgram(fx);
    Update_Server_Stub server, elsewhere;
    // Both servers offer a valid version under /v, so a redirect followed by mistake would show as
    // a request to the other server or as a started updater.
    elsewhere.replies["/v"] = {200, "PC:9.9"};
    server.replies["/v"] = {200, "PC:9.9"};
    // A path without scheme and host, which the client has to complete with the server it is
    // already talking to.
    QByteArray location = "/v";
    if (target == "other port") location = (elsewhere.base() + "/v").toLatin1();
    if (target == "localhost") location = QString(server.base() + "/v").replace("127.0.0.1", "localhost").toLatin1();
    Update_Server_Stub::Reply moved{302, "moved"};
    moved.location = location;
    server.replies["/download/versionPC"] = moved;
    writeRegistry("UpdateServer", server.base());
    // 9.9 is newer than 1.0, so a followed redirect starts the updater without a question and
    // needs no scripted answer.
    writeRegistry("PCVersion", "1.0");
    installUpdater("pcUpdate.exe");
    // A refused redirect ends like any other failure to get a version, with the connection message
    // to confirm.
    if (!followed) answer(Answer::OK);
    w->mPCUpdate->trigger();
    QVERIFY(elsewhere.requested.isEmpty());
    QCOMPARE(Platform::programEnded(), followed);
    if (followed) {
        // The order matters: first the configured path, then the target of the redirect on the
        // same server.
        QCOMPARE(server.requested, (QStringList{"/download/versionPC", "/v"}));
        QCOMPARE(updaterArguments("pcUpdate.exe"), QStringList{QDir::toNativeSeparators(fx.folder())});
    } else {
        QCOMPARE(server.requested, QStringList{"/download/versionPC"});
        QCOMPARE(fx.dialogs().size(), 1);
        QCOMPARE(fx.dialogs()[0].text, QString("Please confirm internet connection."));
        QVERIFY(w->mPCUpdate->isEnabled());
    }
}

QTEST_MAIN(TestUpdate)
#include "tst_update.moc"
