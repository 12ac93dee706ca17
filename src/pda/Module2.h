#pragma once
// The link to the patrol PDA: connect, disconnect, whether it answers, open a device file, and the
// copy of one whole file to or from the device in blocks of 2,048 bytes with its progress texts.
#include <QString>
#include <functional>

#include "platform/Handheld.h"

namespace Platform {
class Progress;
}

// Where a copy shows its progress: the current text and a way to show a new one at once (the
// transfer screen's progress label). A copy without one shows nothing. With `work` the copy also
// counts its bytes there and can be cancelled there while stopping loses nothing: until the file
// on the other side is about to be replaced. A cancelled copy leaves that file as it was, says
// nothing and sets the failure flag.
struct Copy_Progress {
    std::function<QString()> text;
    std::function<void(const QString&)> show;
    Platform::Progress* work = nullptr;
};

// Starts the connection and waits up to 10 seconds for it. True when the device link is up; a
// start that fails or times out leaves no connection behind.
bool Connect_PDA();
void Disconnect_PDA();
// The device's OS version ("major.minor.build " and its service-pack text); "" when it does not
// answer.
QString Get_PDA_Version();
bool Is_PDA_Connected();

// Access mode 1 read, 2 write, 3 both, else none; `create` replaces or creates the file, else it
// must exist.
Platform::Rapi::HANDLE Open_PDA_File(const QString& devicePath, qint16 mode, bool create, quint32 attributes);

// An ordinary file of the PC (not a folder, not hidden); false for an empty or blank path.
bool File_Exists(const QString& pcPath);

// Device to PC. The PC file is replaced only by a complete copy: after a failure it is as it was.
// `failed` is 0 at the start and 1 after a failure.
void Copy_PDA_To_PC(const QString& devicePath, const QString& pcPath, qint16& failed, const Copy_Progress& progress);
// PC to device. The device file is replaced only by a complete copy: the file is written under a
// name of its own beside it (name.tmp) and takes the device file's place at the end, the old file
// set aside (name.old) meanwhile and put back when the new one cannot take its place. A file set
// aside by a copy that was stopped before it could put it back is put back by the next copy in
// either direction.
void Copy_PC_To_PDA(const QString& pcPath, const QString& devicePath, qint16& failed, const Copy_Progress& progress);
// Device to PC without progress; true when the copy is complete.
bool Copy_PDA_To_PC_Quiet(const QString& devicePath, const QString& pcPath);

// The message shown when a device file cannot be created, by the device's error code.
QString Device_Error_Text(quint32 code);
