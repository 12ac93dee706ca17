/*
 * Answers the program's questions to the operating system from file-wide state that tests can
 * preset: a folder, a fixed clock, a language id and a test flag are looked at first, and the real
 * system is asked otherwise. The test flag also turns waits, shell opens and the program's end
 * into no-ops or plain records. That state has no locking, so calls from several threads would
 * need their own.
 */
#include "platform/System.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QThread>
#include <QStandardPaths>
#include <QUrl>

namespace Platform {

namespace {
bool gTest = false;
QString gFolder;
bool gClockFixed = false;
QDateTime gFixedNow;
int gLangId = 0;
QStringList gOpened;
std::unique_ptr<QLockFile> gLock;
bool gEnded = false;
}  // namespace

void setTestMode(bool on) { gTest = on; }
bool testMode() { return gTest; }

QString programFolder() {
    if (!gFolder.isEmpty()) return gFolder;
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString& folder) { gFolder = folder; }

QString programPath(const QString& relative) { return resolvePath(programFolder(), relative); }

QString resolvePath(const QString& base, const QString& relative) {
    QString rel = relative;
    rel.replace('\\', '/');
    QString path = base;
    for (const QString& part : rel.split('/', Qt::SkipEmptyParts)) {
        // An exact match wins; only a missing element is looked up in its parent's listing. With
        // "Data\Log.txt" and a folder "data" on disk, the path goes on through "data". An element
        // found in neither way keeps its given spelling, so a path for a new file still comes out.
        QString next = path + '/' + part;
        if (!QFileInfo::exists(next)) {
            const QDir dir(path);
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            for (const QString& e : entries)
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    next = path + '/' + e;
                    break;
                }
        }
        path = next;
    }
    return path;
}

QDateTime now() {
    if (gClockFixed) return gFixedNow;
    return QDateTime::currentDateTime();
}

QDate today() { return now().date(); }

void setNow(const QDateTime& t) {
    gClockFixed = true;
    gFixedNow = t;
}

void advanceClock(qint64 seconds) {
    // A running clock is first frozen at the present moment, so after this call time moves only by
    // further calls until resetClock().
    if (!gClockFixed) setNow(QDateTime::currentDateTime());
    gFixedNow = gFixedNow.addSecs(seconds);
}

void resetClock() { gClockFixed = false; }

void Sleep(int ms) {
    if (gTest || ms <= 0) {
        DoEvents();
        return;
    }
    QElapsedTimer t;
    t.start();
    // One processEvents call may return early, so the loop repeats with the time that remains.
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, int(ms - t.elapsed()));
}

void DoEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void Pause(int ms) {
    if (gTest || ms <= 0) return;
    QThread::msleep(ulong(ms));
}

int systemDefaultLangId() {
    // Zero means no override, so 0 cannot itself be forced as an id.
    if (gLangId != 0) return gLangId;
    const QLocale loc = QLocale::system();
    if (loc.language() == QLocale::Chinese) {
        switch (loc.territory()) {
            case QLocale::Taiwan: return 1028;
            case QLocale::HongKong: return 3076;
            case QLocale::Macau: return 5124;
            case QLocale::Singapore: return 4100;
            default: return loc.script() == QLocale::TraditionalChineseScript ? 1028 : 2052;
        }
    }
    if (loc.language() == QLocale::Spanish) return 13322;
    return 1033;
}

void setSystemDefaultLangId(int id) { gLangId = id; }

void ShellOpen(const QString& target) {
    if (gTest) {
        gOpened.append(target);
        return;
    }
    const QUrl url = target.contains(QStringLiteral("://")) || target.startsWith("mailto:")
                         ? QUrl(target)
                         : QUrl::fromLocalFile(target);
    QDesktopServices::openUrl(url);
}

QStringList shellOpened() { return gOpened; }
void clearShellOpened() { gOpened.clear(); }

bool claimInstance() {
    // A repeated call in the same process succeeds without trying the lock again.
    if (gLock) return true;
    // The canonical path resolves links and relative parts, so one folder reached by two routes
    // gives one lock name.
    const QByteArray key =
        QCryptographicHash::hash(QDir(programFolder()).canonicalPath().toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    const QString path = QDir::tempPath() + "/tallowin-" + QString::fromLatin1(key) + ".lock";
    auto lock = std::make_unique<QLockFile>(path);
    // Turns off expiry by age: a copy that runs for hours must not lose its claim to a later one.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return false;
    gLock = std::move(lock);
    return true;
}

void releaseInstance() { gLock.reset(); }

void endProgram(int code) {
    gEnded = true;
    if (gTest) return;
    QCoreApplication::exit(code);
}

bool programEnded() { return gEnded; }
void clearProgramEnded() { gEnded = false; }

}  // namespace Platform
