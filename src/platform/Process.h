#pragma once
// Other programs the program starts (the database converters, the updaters): a program path and its
// arguments as a list, never through a shell, so blanks or quotes in a folder name stay part of
// the argument.
#include <QString>
#include <QStringList>
#include <functional>

namespace Platform {

struct Program_Run {
    bool started = false;   // the program could be started at all
    bool timedOut = false;  // it did not end within the time limit and was stopped
    bool stopped = false;   // the caller's wait asked for its end, and it was stopped
    bool crashed = false;   // it ended abnormally (killed, crashed)
    int exitCode = -1;
    QString output;         // what it wrote (standard output and errors)
    QString error;          // why it could not be started or waited for
    bool ok() const { return started && !timedOut && !crashed && exitCode == 0; }
};

// A lock on a file that the programs run under it hold as well: it stays held while the program
// that took it or any program it ran under it (and what those started) still runs, also when the
// program that took it was killed. Taken by one process at a time; let go when the object ends.
class Run_Lock {
public:
    explicit Run_Lock(const QString& path);
    ~Run_Lock();
    Run_Lock(const Run_Lock&) = delete;
    Run_Lock& operator=(const Run_Lock&) = delete;
    // False when another process holds it (or the file cannot be made).
    bool tryLock();
    void unlock();
    bool locked() const { return m_handle >= 0; }
    int handle() const { return m_handle; }

private:
    QString m_path;
    int m_handle = -1;
#ifndef Q_OS_UNIX
    void* m_file = nullptr;
#endif
};

// True when some process holds the lock of that file.
bool Run_Lock_Held(const QString& path);

// Runs `program` with `arguments` in `workingFolder` and waits for its end, at most `timeLimitMs`
// milliseconds, without handling the program's own events meanwhile. A program still running at
// the limit is killed together with what it started. The program does not outlive this one: it
// ends when this program ends, however that happens (on Linux). Under `lock` (taken) the program
// holds the lock too. `waiting`, when given, is called about every 50 ms while the program runs (the
// caller shows that it waits); when it returns false the program is stopped like one past its limit.
Program_Run Run_Program(const QString& program, const QStringList& arguments, const QString& workingFolder,
                        int timeLimitMs, const Run_Lock* lock = nullptr,
                        const std::function<bool()>& waiting = {});

// Starts `program` with `arguments` in its own folder and does not wait for it. False (with the
// reason) when the file is missing, is not a program, or could not be started.
bool Start_Program(const QString& program, const QStringList& arguments, QString* why = nullptr);

// The file of a program in the program folder ("mdb2sdf/ConvertDB"), with the system's suffix for
// programs.
QString Program_File(const QString& relative);

}  // namespace Platform
