#include "shell/Backup.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString gCopy_From;
QString gCopy_To;

bool Copy_Database(const QString& from, const QString& to, QString* why) {
    const QFileInfo source(from), target(to);
    if (target.exists() && source.canonicalFilePath() == target.canonicalFilePath()) return true;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        if (why) *why = in.errorString();
        return false;
    }
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly)) {
        if (why) *why = out.errorString();
        return false;
    }
    QByteArray block;
    while (!(block = in.read(1 << 20)).isEmpty()) {
        if (out.write(block) != block.size()) break;
    }
    if (in.error() != QFileDevice::NoError || !in.atEnd()) {
        if (why) *why = in.errorString();
        out.cancelWriting();
        out.commit();
        return false;
    }
    if (!out.commit()) {
        if (why) *why = out.errorString();
        return false;
    }
    return true;
}
