#pragma once
// Starting another program of the installation (the updaters): the program's path and its
// arguments go as a list, never through a shell, so blanks or quotes in a folder name stay part of
// the argument.
#include <QString>
#include <QStringList>

namespace Platform {

// Starts `program` with `arguments` in its own folder and does not wait for it. False (with the
// reason) when the file is missing, is not a program, or could not be started.
bool Start_Program(const QString& program, const QStringList& arguments, QString* why = nullptr);

}  // namespace Platform
