#include "platform/Handheld.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <array>
#include <map>
#include <memory>

#include "platform/Registry.h"
#include "platform/System.h"

namespace {

using namespace Platform::Rapi;
using Platform::Handheld::Call;

struct Fault {
    bool armed = false;
    int after = 0;
    quint32 error = 0;
};

struct OpenFile {
    std::unique_ptr<QFile> file;
    bool read = false;
    bool write = false;
};

struct Device {
    QString testFolder;
    bool testFolderSet = false;
    bool starting = false;
    bool started = false;
    bool answering = true;
    bool libraryMissing = false;
    RAPIINIT* pending = nullptr;
    std::map<HANDLE, OpenFile> files;
    HANDLE next = 1;
    quint32 lastError = 0;
    std::array<Fault, 8> fail{};
    std::array<int, 8> stopAfter{-1, -1, -1, -1, -1, -1, -1, -1};
    int shortAfter = -1;
    int generation = 0;  // counts the folders tests named
};

Device& dev() {
    static Device d;
    return d;
}

// Whether the device is plugged in (its folder is there): the setting and the folder are looked at
// again after 100 ms at most, and at once when a test names another folder.
bool folderPresent() {
    static int seenGeneration = -1;
    static bool seenPresent = false;
    static QElapsedTimer seenAt;
    if (seenGeneration != dev().generation || !seenAt.isValid() || seenAt.elapsed() > 100) {
        const QString f = Platform::Handheld::folder();
        seenGeneration = dev().generation;
        seenPresent = !f.isEmpty() && QFileInfo(f).isDir();
        seenAt.start();
    }
    return seenPresent;
}

// Counts the call against the faults a test set; true when it is to fail (the last error is set).
bool faulted(Call c) {
    Device& d = dev();
    const auto i = size_t(c);
    if (d.stopAfter[i] >= 0 && d.stopAfter[i]-- == 0) d.answering = false;
    if (c != Call::Init && (!d.started || !d.answering || !folderPresent())) {
        d.lastError = ERROR_NOT_CONNECTED;
        return true;
    }
    if (d.fail[i].armed && d.fail[i].after-- == 0) {
        d.fail[i].armed = false;
        d.lastError = d.fail[i].error;
        return true;
    }
    return false;
}

bool fails(quint32 error) {
    dev().lastError = error;
    return false;
}

// Device paths are absolute: "\" then elements separated by "\".
bool validElement(const QString& e) {
    if (e.isEmpty() || e == "." || e == "..") return false;
    for (const QChar c : e)
        if (c.unicode() < 0x20 || QStringLiteral("/:*?\"<>|").contains(c)) return false;
    // Trailing dots and blanks would name another file on the device's file system.
    return !e.endsWith('.') && !e.endsWith(' ');
}

OpenFile* handleOf(HANDLE h) {
    auto it = dev().files.find(h);
    return it == dev().files.end() ? nullptr : &it->second;
}

bool openElsewhere(const QString& local) {
    const QString key = QFileInfo(local).absoluteFilePath();
    for (const auto& [h, f] : dev().files)
        if (QFileInfo(f.file->fileName()).absoluteFilePath().compare(key, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void closeAll() {
    for (auto& [h, f] : dev().files) f.file->close();
    dev().files.clear();
}

}  // namespace

namespace Platform::Rapi {

qint32 CeRapiInitEx(RAPIINIT* init) {
    Device& d = dev();
    if (d.libraryMissing || !init || init->cbSize != sizeof(quint32) * 3) return -1;
    d.starting = true;
    d.pending = init;
    init->heRapiInit = 1;
    init->hrRapiInit = 0;
    return 0;
}

quint32 WaitForSingleObject(quintptr event, quint32 ms) {
    Device& d = dev();
    if (!d.starting || event != 1) return WAIT_TIMEOUT;
    // The start finishes when a device is plugged in; this waits for it without handling events.
    QElapsedTimer t;
    t.start();
    while (!folderPresent()) {
        if (Platform::testMode() || t.elapsed() >= qint64(ms)) return WAIT_TIMEOUT;
        QThread::msleep(100);
    }
    d.starting = false;
    d.answering = true;
    if (faulted(Call::Init)) {
        if (d.pending) d.pending->hrRapiInit = -1;
        return WAIT_OBJECT_0;
    }
    d.started = true;
    if (d.pending) d.pending->hrRapiInit = 0;
    return WAIT_OBJECT_0;
}

qint32 CeRapiUninit() {
    Device& d = dev();
    closeAll();
    d.started = d.starting = false;
    d.pending = nullptr;
    return 0;
}

bool CeGetVersionEx(CEOSVERSIONINFO* info) {
    if (!info || faulted(Call::Version)) return false;
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 2;
    info->dwBuildNumber = 1235;
    info->dwPlatformId = 3;
    info->szCSDVersion[0] = 0;
    return true;
}

HANDLE CeCreateFile(const QString& devicePath, quint32 access, quint32 shareMode, void*, quint32 creation,
                    quint32, HANDLE) {
    if (faulted(Call::Create)) return INVALID_HANDLE_VALUE;
    const QString local = Platform::Handheld::localPath(devicePath);
    if (local.isEmpty() || (creation != CREATE_ALWAYS && creation != OPEN_EXISTING)) {
        fails(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const QFileInfo info(local);
    if (!info.dir().exists()) return fails(ERROR_PATH_NOT_FOUND), INVALID_HANDLE_VALUE;
    if (info.isDir()) return fails(ERROR_ACCESS_DENIED), INVALID_HANDLE_VALUE;
    if (creation == OPEN_EXISTING && !info.isFile()) return fails(ERROR_FILE_NOT_FOUND), INVALID_HANDLE_VALUE;
    if (shareMode == 0 && openElsewhere(local)) return fails(ERROR_SHARING_VIOLATION), INVALID_HANDLE_VALUE;
    OpenFile f;
    f.read = access & GENERIC_READ;
    f.write = access & GENERIC_WRITE;
    f.file = std::make_unique<QFile>(local);
    QIODevice::OpenMode mode = f.write ? QIODevice::ReadWrite : QIODevice::ReadOnly;
    if (creation == CREATE_ALWAYS) mode = QIODevice::ReadWrite | QIODevice::Truncate;
    if (!f.file->open(mode)) return fails(ERROR_ACCESS_DENIED), INVALID_HANDLE_VALUE;
    const HANDLE h = dev().next++;
    dev().files.emplace(h, std::move(f));
    return h;
}

bool CeReadFile(HANDLE h, void* buffer, quint32 count, quint32* read, void*) {
    if (read) *read = 0;
    if (faulted(Call::Read)) return false;
    OpenFile* f = handleOf(h);
    if (!f) return fails(ERROR_INVALID_HANDLE);
    if (!f->read) return fails(ERROR_ACCESS_DENIED);
    const qint64 n = f->file->read(static_cast<char*>(buffer), count);
    if (n < 0) return fails(ERROR_ACCESS_DENIED);
    if (read) *read = quint32(n);
    return true;
}

bool CeWriteFile(HANDLE h, const void* buffer, quint32 count, quint32* written, void*) {
    if (written) *written = 0;
    if (faulted(Call::Write)) return false;
    OpenFile* f = handleOf(h);
    if (!f) return fails(ERROR_INVALID_HANDLE);
    if (!f->write) return fails(ERROR_ACCESS_DENIED);
    Device& d = dev();
    quint32 take = count;
    if (d.shortAfter >= 0 && d.shortAfter-- == 0) take = count / 2;
    const qint64 n = f->file->write(static_cast<const char*>(buffer), take);
    if (n < 0) return fails(ERROR_DISK_FULL);
    if (written) *written = quint32(n);
    return true;
}

bool CeCloseHandle(HANDLE h) {
    // The handle is given up on the PC side whatever the device says.
    auto it = dev().files.find(h);
    const bool known = it != dev().files.end();
    bool written = true;
    if (known) {
        written = it->second.file->flush();
        it->second.file->close();
        dev().files.erase(it);
    }
    if (faulted(Call::Close)) return false;
    if (!known) return fails(ERROR_INVALID_HANDLE);
    return written ? true : fails(ERROR_DISK_FULL);
}

bool CeDeleteFile(const QString& devicePath) {
    if (faulted(Call::Delete)) return false;
    const QString local = Platform::Handheld::localPath(devicePath);
    if (local.isEmpty()) return fails(ERROR_INVALID_PARAMETER);
    if (!QFileInfo(local).isFile()) return fails(ERROR_FILE_NOT_FOUND);
    if (openElsewhere(local)) return fails(ERROR_SHARING_VIOLATION);
    return QFile::remove(local) ? true : fails(ERROR_ACCESS_DENIED);
}

bool CeMoveFile(const QString& from, const QString& to) {
    if (faulted(Call::Move)) return false;
    const QString a = Platform::Handheld::localPath(from);
    const QString b = Platform::Handheld::localPath(to);
    if (a.isEmpty() || b.isEmpty()) return fails(ERROR_INVALID_PARAMETER);
    if (!QFileInfo(a).isFile()) return fails(ERROR_FILE_NOT_FOUND);
    if (QFileInfo::exists(b)) return fails(ERROR_FILE_EXISTS);
    if (openElsewhere(a)) return fails(ERROR_SHARING_VIOLATION);
    return QFile::rename(a, b) ? true : fails(ERROR_ACCESS_DENIED);
}

quint32 CeGetLastError() { return dev().lastError; }

}  // namespace Platform::Rapi

namespace Platform::Handheld {

QString defaultFolder() {
    if (Platform::testMode()) return {};
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Handheld";
}

QString folder() {
    if (dev().testFolderSet) return dev().testFolder;
    return Platform::setting("HandheldFolder", defaultFolder());
}

void setFolder(const QString& f) {
    dev().testFolder = f;
    dev().testFolderSet = !f.isEmpty();
    ++dev().generation;
}

QString localPath(const QString& devicePath) {
    const QString root = folder();
    if (root.isEmpty() || !devicePath.startsWith('\\')) return {};
    const QStringList elements = devicePath.mid(1).split('\\');
    for (const QString& e : elements)
        if (!validElement(e)) return {};
    const QString path = Platform::resolvePath(root, elements.join('/'));
    // The deepest part of the path that exists lies inside the device folder: a link in the folder
    // does not lead out of it either.
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    if (!realRoot.isEmpty()) {
        QString probe = QFileInfo(path).absoluteFilePath();
        while (!QFileInfo::exists(probe)) probe = QFileInfo(probe).absolutePath();
        const QString real = QFileInfo(probe).canonicalFilePath();
        if (real != realRoot && !real.startsWith(realRoot + '/')) return {};
    }
    return path;
}

void failCall(Call call, int after, quint32 error) { dev().fail[size_t(call)] = {true, after, error}; }
void stopAnsweringAfter(Call call, int after) { dev().stopAfter[size_t(call)] = after; }
void shortWriteAfter(int after) { dev().shortAfter = after; }
void setLibraryMissing(bool missing) { dev().libraryMissing = missing; }

void reset() {
    Rapi::CeRapiUninit();
    Device& d = dev();
    d.fail = {};
    d.stopAfter.fill(-1);
    d.shortAfter = -1;
    d.libraryMissing = false;
    d.answering = true;
    d.lastError = 0;
}

bool connected() { return dev().started; }
int openHandles() { return int(dev().files.size()); }

}  // namespace Platform::Handheld
