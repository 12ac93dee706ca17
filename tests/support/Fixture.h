#pragma once
// A fresh program folder in a temporary directory, with the platform layer in test mode: fixed
// clock, scripted dialogs, timers fired by hand, no real end of the program.
#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <memory>

#include "platform/Dialogs.h"

class MDIForm1;

class Fixture {
public:
    enum Setup { Empty, Templates, Database };
    // Empty: nothing in the folder; Templates: both templates; Database: system_data.mdb from
    // empty_data.mdb (and no templates).
    explicit Fixture(Setup setup = Database);
    ~Fixture();

    QString folder() const { return m_dir.path(); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    static QString templatePath(const QString& name);
    void copyTemplate(const QString& name, const QString& as = {});

    // Statements on the folder's database through a connection of the fixture's own, usable
    // whether or not the program's connection is open.
    void sql(const QString& statement, const QVariantList& binds = {});
    QVariant value(const QString& query, const QVariantList& binds = {});
    QList<QSqlRecord> rows(const QString& query, const QVariantList& binds = {});

    // A site record with the service centre's details.
    void addSiteRecord(const QString& supplier = "Service Co", const QString& tel = "0800",
                       const QString& fax = "0801", const QString& email = "svc@example.com");
    // A registered lubricator (or repeater with equType 2).
    void addLubricator(const QString& serial, int autoId, int lubricatorType = 0, int equType = 0,
                       const QString& etr = QString());

    // Creates the main window and runs its load. The window lives until the fixture ends.
    MDIForm1* start();
    MDIForm1* window() const { return m_window; }

    // The dialogs shown so far.
    const QList<Platform::DialogRecord>& dialogs() const;

private:
    void closeOwnConnection();
    QTemporaryDir m_dir;
    MDIForm1* m_window = nullptr;
};

// The whole content of a database file as text: the schema, then every row of every table in
// storage order, each value with its type (SQLite's quote()). Two files with equal dumps hold the
// same data. "" when the file cannot be read as a database.
QString Database_Dump(const QString& path);

// A process (its id as text) that still runs, not merely waiting to be reaped.
bool Process_Running(const QString& pid);

// Readable values in test failure messages.
namespace Platform {
inline char* toString(Buttons b) { return qstrdup(qPrintable(nameOf(b))); }
inline char* toString(Icon i) { return qstrdup(qPrintable(nameOf(i))); }
inline char* toString(Answer a) { return qstrdup(qPrintable(nameOf(a))); }
}  // namespace Platform
