#pragma once
// The check for newer PC and handheld software on the update server, and the start of the
// updater programs that lie in the program folder.
#include <QString>

struct Version {
    qint16 major = 0;  // 0: no version was read
    qint16 minor = 0;
};

// The update server's base address (setting UpdateServer); "" when none is set.
QString Update_Server();

// The offered version in the text of a version file: a label, ":", major, ".", minor. The label is
// ignored; major 0 when the text holds no version (no ".", or a "." before the ":").
Version Parse_Version_File(const QString& text);

// Fetches the version file of `kind` ("PC" or "PDA") from the update server; major 0 when none
// could be read (no reply within the time limit, a failed request, a malformed file).
Version Get_Update_Version(const QString& kind);

// An installed version text (registry): "1.0" when empty or blank; a text without "." is its major.
Version Installed_Version(const QString& text);
// The installed version text of a registry value (PCVersion, PDAVersion), "1.0" when empty.
QString Installed_Version_Text(const QString& valueName);

// The offered version is newer than the installed one.
bool Is_Newer(const Version& offered, const Version& installed);

// Starts the updater `program` (pcUpdate.exe, pdaUpdate.exe) from the program folder with the
// folder as its only argument. False when it is missing or could not be started; the user has then
// been told.
bool Start_Updater(const QString& program);
