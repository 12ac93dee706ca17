#pragma once
// Other programs the program starts (the database converters, the updaters): a program path and its
// arguments as a list, never through a shell, so blanks or quotes in a folder name stay part of
// the argument.
#include <QString>
#include <QStringList>

namespace Platform {

struct Program_Run {
    bool started = false;   // the program could be started at all
    bool timedOut = false;  // it did not end within the time limit and was stopped
    bool crashed = false;   // it ended abnormally (killed, crashed)
    int exitCode = -1;
    QString output;         // what it wrote (standard output and errors)
    QString error;          // why it could not be started or waited for
    bool ok() const { return started && !timedOut && !crashed && exitCode == 0; }
};

// Runs `program` with `arguments` in `workingFolder` and waits for its end, at most `timeLimitMs`
// milliseconds, without handling the program's own events meanwhile. A program still running at
// the limit is killed.
Program_Run Run_Program(const QString& program, const QStringList& arguments, const QString& workingFolder,
                        int timeLimitMs);

// Starts `program` with `arguments` in its own folder and does not wait for it. False (with the
// reason) when the file is missing, is not a program, or could not be started.
bool Start_Program(const QString& program, const QStringList& arguments, QString* why = nullptr);

// The file of a program in the program folder ("mdb2sdf/ConvertDB"), with the system's suffix for
// programs.
QString Program_File(const QString& relative);

}  // namespace Platform
