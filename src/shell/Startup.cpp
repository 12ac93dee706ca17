#include "shell/Startup.h"

#include <QFile>
#include <QFileInfo>

#include "platform/System.h"

QString Database_Path() { return Platform::programFolder() + "/system_data.mdb"; }

bool Create_Database_From_Template(const QString& folder, int systemLangId) {
    const QString target = folder + "/system_data.mdb";
    if (QFileInfo::exists(target)) return true;
    const QString chosen = folder + (systemLangId == 1028 ? "/empty_data_CHT.mdb" : "/empty_data.mdb");
    if (!QFileInfo(chosen).isFile()) return true;  // nothing to copy; the start ends at the connection

    // Copy under a temporary name and rename, so that no half-written database is ever left.
    const QString partial = target + ".partial";
    QFile::remove(partial);
    bool ok = QFile::copy(chosen, partial) && QFileInfo(partial).size() == QFileInfo(chosen).size();
    // A template installed read-only must not give a read-only database.
    ok = ok && QFile::setPermissions(partial, QFile::permissions(partial) | QFile::WriteOwner | QFile::ReadOwner);
    if (!ok || !QFile::rename(partial, target)) {
        QFile::remove(partial);
        return false;
    }
    QFile::remove(folder + "/empty_data_CHT.mdb");
    QFile::remove(folder + "/empty_data.mdb");
    return true;
}

bool Ensure_Process_Log(const QString& path) {
    if (QFileInfo::exists(path)) return true;
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}
