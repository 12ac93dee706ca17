#pragma once
// The handheld's remote file calls: start and end of the connection, the device's version, and
// create / read / write / close of a device file with the device's last error.
//
// No handheld is attached to this machine: the device is a folder that stands for its file system
// (the setting "HandheldFolder", by default the folder "Handheld" in the program's data). A device
// path such as "\Program Files\Tallowin\system_data.sdf" names a file below that folder; a path
// that would leave it (".." or "." elements, a drive, "/" or any other absolute form) is refused
// as an invalid parameter, and so is a symbolic link at any element below the folder, whether it
// leads anywhere or nowhere: each element is looked at when the file is opened, created, removed
// or renamed, never followed. The device answers while its folder exists: removing or renaming the
// folder unplugs it. Tests can make any call fail, or the device stop answering, after a number
// of calls.
#include <QByteArray>
#include <QString>

namespace Platform::Rapi {

struct RAPIINIT {
    quint32 cbSize = 0;
    quintptr heRapiInit = 0;  // signalled when the start has finished
    qint32 hrRapiInit = 0;    // result of the start, negative on failure
};

struct CEOSVERSIONINFO {
    quint32 dwOSVersionInfoSize = 0;
    quint32 dwMajorVersion = 0;
    quint32 dwMinorVersion = 0;
    quint32 dwBuildNumber = 0;
    quint32 dwPlatformId = 0;
    char16_t szCSDVersion[128] = {};
};

using HANDLE = qint32;
constexpr HANDLE INVALID_HANDLE_VALUE = -1;

constexpr quint32 GENERIC_READ = 0x80000000u;
constexpr quint32 GENERIC_WRITE = 0x40000000u;
constexpr quint32 CREATE_ALWAYS = 2;
constexpr quint32 OPEN_EXISTING = 3;
constexpr quint32 FILE_ATTRIBUTE_NORMAL = 128;
constexpr quint32 WAIT_OBJECT_0 = 0;
constexpr quint32 WAIT_TIMEOUT = 258;

// Device error codes.
constexpr quint32 ERROR_FILE_NOT_FOUND = 2;
constexpr quint32 ERROR_PATH_NOT_FOUND = 3;
constexpr quint32 ERROR_ACCESS_DENIED = 5;
constexpr quint32 ERROR_INVALID_HANDLE = 6;
constexpr quint32 ERROR_SHARING_VIOLATION = 32;
constexpr quint32 ERROR_FILE_EXISTS = 80;
constexpr quint32 ERROR_INVALID_PARAMETER = 87;
constexpr quint32 ERROR_DISK_FULL = 112;
constexpr quint32 ERROR_NOT_CONNECTED = 1167;

// Starts the connection; negative when it cannot even be started (no remote-file library).
qint32 CeRapiInitEx(RAPIINIT* init);
// Waits up to `ms` for the start to finish: WAIT_OBJECT_0 when it did, else WAIT_TIMEOUT.
quint32 WaitForSingleObject(quintptr event, quint32 ms);
// Ends the connection (and every file still open on it).
qint32 CeRapiUninit();
// True only when a connected device answers; the record is filled in.
bool CeGetVersionEx(CEOSVERSIONINFO* info);
// Opens or creates a device file; INVALID_HANDLE_VALUE on failure (reason in CeGetLastError).
// Share mode 0: a file open once cannot be opened again until it is closed.
HANDLE CeCreateFile(const QString& devicePath, quint32 access, quint32 shareMode, void* security,
                    quint32 creation, quint32 attributes, HANDLE templateFile);
// Reads up to `count` bytes; success with 0 bytes read is the end of the file.
bool CeReadFile(HANDLE h, void* buffer, quint32 count, quint32* read, void* overlapped);
bool CeWriteFile(HANDLE h, const void* buffer, quint32 count, quint32* written, void* overlapped);
bool CeCloseHandle(HANDLE h);
// Removes a device file; renames one (the target must not exist).
bool CeDeleteFile(const QString& devicePath);
bool CeMoveFile(const QString& from, const QString& to);
// The device's error code of the last failed call.
quint32 CeGetLastError();

}  // namespace Platform::Rapi

namespace Platform::Handheld {

// The folder that stands for the device: a test's folder, else the setting, else the default.
// In test mode there is no default: without a folder set no device is attached.
QString folder();
void setFolder(const QString& folder);  // tests; "" = back to the setting
QString defaultFolder();

// The file below the device folder that a device path names; "" when the path is refused (also
// when an element of it is a link).
QString localPath(const QString& devicePath);

// ---- faults (tests) ---------------------------------------------------------------------------
enum class Call { Init, Version, Create, Read, Write, Close, Delete, Move };
// The call of this kind after `after` successful ones fails with `error` (once).
void failCall(Call call, int after, quint32 error);
// After `after` further calls of this kind the device stops answering: every later call fails,
// its version is not read any more, as when it is unplugged in the middle of a copy.
void stopAnsweringAfter(Call call, int after);
// A write that accepts fewer bytes than it is given (the call after `after` successful ones).
void shortWriteAfter(int after);
// The remote-file library is missing on the PC: the connection cannot be started.
void setLibraryMissing(bool missing);
// Clears every fault and ends the connection.
void reset();

bool connected();  // a started connection that has not been ended
int openHandles();

}  // namespace Platform::Handheld
