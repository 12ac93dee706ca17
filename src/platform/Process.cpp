#include "platform/Process.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif
#ifndef Q_OS_UNIX
#include <QLockFile>
#endif

#include "platform/System.h"

namespace Platform {

// ---- run lock -----------------------------------------------------------------------------------
// On Unix a lock on the open file (flock): the programs run under it get their own handle of the
// same open file, so the lock stays held while any of them lives. Elsewhere a lock file of this
// program only.

Run_Lock::Run_Lock(const QString& path) : m_path(path) {}

Run_Lock::~Run_Lock() { unlock(); }

#ifdef Q_OS_UNIX

bool Run_Lock::tryLock() {
    if (m_handle >= 0) return true;
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_handle = fd;
    return true;
}

void Run_Lock::unlock() {
    if (m_handle < 0) return;
    // Closing gives up this handle only: a program run under the lock still holds it.
    ::close(m_handle);
    m_handle = -1;
}

#else

bool Run_Lock::tryLock() {
    if (m_handle >= 0) return true;
    auto* f = new QLockFile(m_path);
    f->setStaleLockTime(0);
    if (!f->tryLock()) {
        delete f;
        return false;
    }
    m_file = f;
    m_handle = 0;
    return true;
}

void Run_Lock::unlock() {
    delete static_cast<QLockFile*>(m_file);
    m_file = nullptr;
    m_handle = -1;
}

#endif

bool Run_Lock_Held(const QString& path) {
    if (!QFileInfo::exists(path)) return false;
    Run_Lock probe(path);
    return !probe.tryLock();
}

// ---- programs -----------------------------------------------------------------------------------

Program_Run Run_Program(const QString& program, const QStringList& arguments, const QString& workingFolder,
                        int timeLimitMs, const Run_Lock* lock, const std::function<bool()>& waiting) {
    Program_Run r;
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setWorkingDirectory(workingFolder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    const pid_t parent = ::getpid();
    const int inherited = lock && lock->locked() ? lock->handle() : -1;
    // In the new process, before the program starts: a process group of its own (so that what it
    // starts can be ended with it), its end tied to ours, and the lock handed on.
    p.setChildProcessModifier([parent, inherited] {
        ::setpgid(0, 0);
#ifdef Q_OS_LINUX
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
#endif
        if (inherited >= 0) ::fcntl(inherited, F_SETFD, ::fcntl(inherited, F_GETFD) & ~FD_CLOEXEC);
    });
#else
    Q_UNUSED(lock);
#endif
    p.start();
    if (!p.waitForStarted(qMax(timeLimitMs, 1000))) {
        r.error = p.errorString();
        return r;
    }
    r.started = true;
#ifdef Q_OS_UNIX
    const pid_t group = pid_t(p.processId());
#endif
    // Waited for in steps when the caller follows the wait.
    constexpr qint64 kStepMs = 50;
    QElapsedTimer waited;
    waited.start();
    bool finished = false;
    for (;;) {
        // A negative limit waits as long as it takes.
        qint64 left = timeLimitMs < 0 ? -1 : timeLimitMs - waited.elapsed();
        if (timeLimitMs >= 0 && left <= 0) break;
        if (waiting) left = left < 0 ? kStepMs : qMin(left, kStepMs);
        if (p.waitForFinished(int(left))) {
            finished = true;
            break;
        }
        if (p.state() == QProcess::NotRunning) break;
        if (waiting && !waiting()) {
            r.stopped = true;
            break;
        }
    }
    if (!finished) {
        r.timedOut = !r.stopped && p.state() != QProcess::NotRunning;
        r.error = p.errorString();
#ifdef Q_OS_UNIX
        if (group > 0) ::kill(-group, SIGKILL);
#endif
        p.kill();
        p.waitForFinished(5000);
    }
#ifdef Q_OS_UNIX
    // Nothing the program started outlives it.
    if (group > 0) ::kill(-group, SIGKILL);
#endif
    r.output = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (r.timedOut || r.stopped) return r;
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
