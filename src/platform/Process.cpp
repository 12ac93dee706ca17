#include "platform/Process.h"

#include <QFileInfo>
#include <QProcess>

#include "platform/System.h"

namespace Platform {

Program_Run Run_Program(const QString& program, const QStringList& arguments, const QString& workingFolder,
                        int timeLimitMs) {
    Program_Run r;
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setWorkingDirectory(workingFolder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted(qMax(timeLimitMs, 1000))) {
        r.error = p.errorString();
        return r;
    }
    r.started = true;
    if (!p.waitForFinished(timeLimitMs)) {
        r.timedOut = p.state() != QProcess::NotRunning;
        r.error = p.errorString();
        p.kill();
        p.waitForFinished(5000);
    }
    r.output = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (r.timedOut) return r;
    r.crashed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = p.exitCode();
    return r;
}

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

QString Program_File(const QString& relative) {
#ifdef Q_OS_WIN
    return programPath(relative + ".exe");
#else
    return programPath(relative);
#endif
}

}  // namespace Platform
