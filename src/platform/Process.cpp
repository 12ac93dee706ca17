#include "platform/Process.h"

#include <QFileInfo>
#include <QProcess>

namespace Platform {

bool Start_Program(const QString& program, const QStringList& arguments, QString* why) {
    const QFileInfo file(program);
    if (!file.isFile()) {
        if (why) *why = "no such file";
        return false;
    }
    if (!file.isExecutable()) {
        if (why) *why = "not a program";
        return false;
    }
    QProcess p;
    p.setProgram(file.absoluteFilePath());
    p.setArguments(arguments);
    p.setWorkingDirectory(file.absolutePath());
    p.setStandardInputFile(QProcess::nullDevice());
    if (!p.startDetached()) {
        if (why) *why = p.errorString();
        return false;
    }
    return true;
}

}  // namespace Platform
