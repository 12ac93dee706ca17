/*
 * Gives a test a temporary program folder, brings the platform layer and the program's globals
 * into a known state, and takes it all down again in the destructor. The helpers sql(), value()
 * and rows() go through run(), which reaches the folder's system_data.mdb over a named connection
 * kept apart from gConn. start() closes that connection before it creates and loads the main
 * window, and the next helper call opens it anew. A step that cannot be done here ends the whole
 * test program through qFatal. Two free functions stand apart: a text dump of a database file and
 * a process check through /proc.
 */
#include "support/Fixture.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

#include "monitoring/fmComm.h"
#include "platform/Report.h"
#include "platform/System.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shell/MDIForm1.h"
#include "shell/Screens.h"

namespace {
const char* kOwn = "fixture";

// Reuses the one named connection and reopens it only when the path differs or it was closed. The
// false given to database() keeps Qt from opening it before the path has been compared.
QSqlDatabase own(const QString& path) {
    QSqlDatabase d = QSqlDatabase::contains(kOwn) ? QSqlDatabase::database(kOwn, false)
                                                  : QSqlDatabase::addDatabase("QSQLITE", kOwn);
    if (d.databaseName() != path || !d.isOpen()) {
        d.close();
        d.setDatabaseName(path);
        if (!d.open()) qFatal("fixture cannot open %s", qPrintable(path));
    }
    return d;
}

// Binds by position from zero and returns the executed query standing before its first record, so
// callers must call next(). The query must be gone before closeOwnConnection() removes the
// connection it runs on.
QSqlQuery run(const QString& path, const QString& statement, const QVariantList& binds) {
    QSqlQuery q(own(path));
    if (!q.prepare(statement)) qFatal("fixture: %s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
    for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds[i]);
    if (!q.exec()) qFatal("fixture: %s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
    return q;
}
}  // namespace

Fixture::Fixture(Setup setup) {
    if (!m_dir.isValid()) qFatal("no temporary folder");
    Platform::setTestMode(true);
    // The user's own data folders (the default handheld folder among them) stay out of reach.
    QStandardPaths::setTestModeEnabled(true);
    Platform::setProgramFolder(m_dir.path());
    Platform::setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 30, 0)));
    Platform::setSystemDefaultLangId(1033);
    Platform::releaseInstance();
    Platform::clearProgramEnded();
    Platform::clearShellOpened();
    Platform::Script::begin();
    // State is shared by all tests of one process, so the connection and globals an earlier test
    // may have used are reset before templates are copied.
    gConn.close();
    fmComm::unload();
    Reset_Globals();
    // Templates keeps both files under their own names, while Database stores the copy under the
    // name the SQL helpers open. With Empty nothing is copied, and SQLite then treats the missing
    // file as a new database without tables.
    if (setup == Templates) {
        copyTemplate("empty_data.mdb");
        copyTemplate("empty_data_CHT.mdb");
    } else if (setup == Database) {
        copyTemplate("empty_data.mdb", "system_data.mdb");
    }
}

Fixture::~Fixture() {
    // qFail records the failure without leaving the destructor, so the teardown below still runs.
    if (Platform::Script::unexpected() > 0)
        QTest::qFail("a dialog was shown that the test did not expect", __FILE__, __LINE__);
    delete m_window;
    Screens::unloadAll();
    Platform::Report::closePreviews();
    Platform::Report::clearLastShown();
    // Objects released with deleteLater() normally wait for an event loop. They are deleted here,
    // while the connection is still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Connections are closed in the body because m_dir, a member, removes the folder only after
    // the body has ended.
    gConn.close();
    fmComm::unload();
    closeOwnConnection();
    Platform::releaseInstance();
    Platform::Script::end();
    Reset_Globals();
}

void Fixture::closeOwnConnection() {
    if (QSqlDatabase::contains(kOwn)) {
        // The temporary handle dies at the end of this statement, so none is held when the
        // connection is removed.
        QSqlDatabase::database(kOwn, false).close();
        QSqlDatabase::removeDatabase(kOwn);
    }
}

QString Fixture::templatePath(const QString& name) { return QStringLiteral(TEMPLATE_DIR) + "/" + name; }

void Fixture::copyTemplate(const QString& name, const QString& as) {
    const QString target = path(as.isEmpty() ? name : as);
    // QFile::copy() refuses to overwrite, so an earlier copy has to go first. The copy also takes
    // over the template's permissions, hence the owner's write permission added below.
    QFile::remove(target);
    if (!QFile::copy(templatePath(name), target)) qFatal("cannot copy template %s", qPrintable(name));
    QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
}

void Fixture::sql(const QString& statement, const QVariantList& binds) {
    run(path("system_data.mdb"), statement, binds);
}

// First column of the first row, or an invalid QVariant when the query gives no row.
QVariant Fixture::value(const QString& query, const QVariantList& binds) {
    QSqlQuery q = run(path("system_data.mdb"), query, binds);
    return q.next() ? q.value(0) : QVariant();
}

QList<QSqlRecord> Fixture::rows(const QString& query, const QVariantList& binds) {
    QSqlQuery q = run(path("system_data.mdb"), query, binds);
    QList<QSqlRecord> out;
    while (q.next()) out.append(q.record());
    return out;
}

void Fixture::addSiteRecord(const QString& supplier, const QString& tel, const QString& fax, const QString& email) {
    sql("insert into user_ref(u_company_name, u_operating_director_0, u_password_0, u_password_1, "
        "c_supplier, c_tel, c_fax, c_email) values('Plant', 'Manager', '', '', ?, ?, ?, ?)",
        {supplier, tel, fax, email});
}

// Type 1 gets a balance of 250 and a capacity of 25000, any other type 150 and 15000. A null etr
// is stored as SQL NULL, while an empty string that is not null is stored as text.
void Fixture::addLubricator(const QString& serial, int autoId, int lubricatorType, int equType, const QString& etr) {
    sql("insert into kv_ref(serial_no, install_date, auto_id, lubricator_type, equ_type, initial_setting, "
        "active_setting, balance, inspection_capacity, date_of_inspection, etr) "
        "values(?, '2026/01/01 00:00:00', ?, ?, ?, 6, 6, ?, ?, '2026/01/01', ?)",
        {serial, autoId, lubricatorType, equType, lubricatorType == 1 ? 250 : 150,
         lubricatorType == 1 ? 25000 : 15000, etr.isNull() ? QVariant() : QVariant(etr)});
}

// A second call deletes the earlier window, so pointers to it or into it must not be kept across
// calls.
MDIForm1* Fixture::start() {
    closeOwnConnection();
    delete m_window;
    m_window = new MDIForm1;
    m_window->MDIForm_Load();
    return m_window;
}

// The inner block ends the lives of the database handle and its queries before removeDatabase(),
// which needs the connection unused. Any failure to read clears the text, so a partial dump is not
// returned.
QString Database_Dump(const QString& path) {
    const QString name = "dump";
    QString out;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", name);
        d.setDatabaseName(path);
        // Read-only opening also keeps SQLite from creating a missing file; the open fails and the
        // result stays empty.
        d.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (d.open()) {
            QSqlQuery q(d);
            QStringList tables;
            if (q.exec("select type, name, sql from sqlite_master order by type, name")) {
                while (q.next()) {
                    out += q.value(2).toString() + ";\n";
                    if (q.value(0).toString() == "table") tables << q.value(1).toString();
                }
            } else {
                out.clear();
            }
            for (const QString& t : tables) {
                QSqlQuery cols(d);
                QStringList quoted;
                // Columns a and b of table t give select quote("a")||','||quote("b") from "t".
                // Without quote() a single NULL would turn the whole joined row into NULL.
                if (cols.exec("pragma table_info(\"" + t + "\")"))
                    while (cols.next()) quoted << "quote(\"" + cols.value(1).toString() + "\")";
                QSqlQuery rows(d);
                if (!rows.exec("select " + quoted.join("||','||") + " from \"" + t + "\" order by rowid")) {
                    out.clear();
                    break;
                }
                out += "-- " + t + "\n";
                while (rows.next()) out += rows.value(0).toString() + "\n";
            }
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

const QList<Platform::DialogRecord>& Fixture::dialogs() const { return Platform::Script::shown(); }

// The command name in the stat line stands in parentheses and may itself contain one, so the last
// is searched for. In "7 (sh) Z 1" it is at index 5 and the state at index 7; Z marks a process
// that ended but was not reaped. A file that cannot be opened means no such process.
bool Process_Running(const QString& pid) {
    QFile stat("/proc/" + pid.trimmed() + "/stat");
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end > 0 && line.size() > end + 2 && line[end + 2] != 'Z';
}
