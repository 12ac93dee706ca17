#include "platform/Handheld.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QThread>
#include <array>
#include <map>
#include <memory>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#endif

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
    quint64 device = 0;  // the file's identity on the PC (device and file number)
    quint64 inode = 0;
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

HANDLE keep(OpenFile f) {
    const HANDLE h = dev().next++;
    dev().files.emplace(h, std::move(f));
    return h;
}

#ifdef Q_OS_UNIX

// Every element of a device path is looked at below the device folder when the file is used, one
// folder opened within the last without following a symbolic link: no link, whether it leads
// anywhere or nowhere, takes a read or a write out of the folder. Links met on the way are
// refused as invalid parameters, like any other path that would leave the folder.
struct Walk {
    int dir = -1;        // the folder that holds the last element, or -1 when refused
    QByteArray name;     // the last element as it is spelled in that folder
    quint32 error = 0;   // the reason when refused
    Walk() = default;
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    ~Walk() {
        if (dir >= 0) ::close(dir);
    }
};

bool statAt(int dir, const QByteArray& name, struct stat* st) {
    return ::fstatat(dir, name.constData(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

// The name of `element` in the folder: its own spelling when that exists, else an entry that
// differs from it in letter case only, as the device's file system matches names.
QByteArray spelled(int dir, const QString& element) {
    const QByteArray own = QFile::encodeName(element);
    struct stat st;
    if (statAt(dir, own, &st)) return own;
    const int copy = ::dup(dir);
    if (copy < 0) return own;
    DIR* d = ::fdopendir(copy);
    if (!d) {
        ::close(copy);
        return own;
    }
    QByteArray found = own;
    while (const dirent* e = ::readdir(d)) {
        if (QFile::decodeName(e->d_name).compare(element, Qt::CaseInsensitive) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

void walk(const QString& devicePath, Walk& w) {
    const QString root = Platform::Handheld::folder();
    if (root.isEmpty() || !devicePath.startsWith('\\')) {
        w.error = ERROR_INVALID_PARAMETER;
        return;
    }
    const QStringList elements = devicePath.mid(1).split('\\');
    for (const QString& e : elements)
        if (!validElement(e)) {
            w.error = ERROR_INVALID_PARAMETER;
            return;
        }
    int dir = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        w.error = ERROR_PATH_NOT_FOUND;
        return;
    }
    for (qsizetype i = 0; i + 1 < elements.size(); ++i) {
        const QByteArray name = spelled(dir, elements[i]);
        const int next = ::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            struct stat st;
            const bool link = statAt(dir, name, &st) && S_ISLNK(st.st_mode);
            w.error = link ? ERROR_INVALID_PARAMETER : ERROR_PATH_NOT_FOUND;
            ::close(dir);
            return;
        }
        ::close(dir);
        dir = next;
    }
    w.dir = dir;
    w.name = spelled(dir, elements.last());
}

#endif

bool openElsewhere(quint64 device, quint64 inode) {
    for (const auto& [h, f] : dev().files)
        if (f.device == device && f.inode == inode) return true;
    return false;
}

#ifdef Q_OS_UNIX
// Why the last element of a walked path cannot be removed or renamed (0 when it can): it must be
// an ordinary file, not a link, that no handle holds.
quint32 notMovable(const Walk& w) {
    struct stat st;
    if (!statAt(w.dir, w.name, &st)) return ERROR_FILE_NOT_FOUND;
    if (S_ISLNK(st.st_mode)) return ERROR_INVALID_PARAMETER;
    if (!S_ISREG(st.st_mode)) return ERROR_ACCESS_DENIED;
    if (openElsewhere(quint64(st.st_dev), quint64(st.st_ino))) return ERROR_SHARING_VIOLATION;
    return 0;
}
#endif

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
    if (creation != CREATE_ALWAYS && creation != OPEN_EXISTING) return fails(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;
    OpenFile f;
    f.read = access & GENERIC_READ;
    f.write = access & GENERIC_WRITE;
    f.file = std::make_unique<QFile>();
#ifdef Q_OS_UNIX
    Walk w;
    walk(devicePath, w);
    if (w.dir < 0) return fails(w.error), INVALID_HANDLE_VALUE;
    struct stat st;
    const bool exists = statAt(w.dir, w.name, &st);
    if (exists && S_ISLNK(st.st_mode)) return fails(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;
    if (exists && S_ISDIR(st.st_mode)) return fails(ERROR_ACCESS_DENIED), INVALID_HANDLE_VALUE;
    if (creation == OPEN_EXISTING && !exists) return fails(ERROR_FILE_NOT_FOUND), INVALID_HANDLE_VALUE;
    // Opened without following a link and without waiting on a pipe; emptied only once it is known
    // to be an ordinary file that no other handle holds.
    int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    flags |= (f.write || creation == CREATE_ALWAYS) ? O_RDWR : O_RDONLY;
    if (creation == CREATE_ALWAYS) flags |= O_CREAT;
    const int fd = ::openat(w.dir, w.name.constData(), flags, 0644);
    if (fd < 0) return fails(errno == ELOOP ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED), INVALID_HANDLE_VALUE;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fails(ERROR_ACCESS_DENIED), INVALID_HANDLE_VALUE;
    }
    f.device = quint64(st.st_dev);
    f.inode = quint64(st.st_ino);
    if (shareMode == 0 && openElsewhere(f.device, f.inode)) {
        ::close(fd);
        return fails(ERROR_SHARING_VIOLATION), INVALID_HANDLE_VALUE;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (creation == CREATE_ALWAYS && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return fails(ERROR_ACCESS_DENIED), INVALID_HANDLE_VALUE;
    }
    const QIODevice::OpenMode mode = (flags & O_RDWR) ? QIODevice::ReadWrite : QIODevice::ReadOnly;
    if (!f.file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fails(ERROR_ACCESS_DENIED), INVALID_HANDLE_VALUE;
    }
#else
    const QString local = Platform::Handheld::localPath(devicePath);
    if (local.isEmpty()) return fails(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;
    const QFileInfo info(local);
    if (!info.dir().exists()) return fails(ERROR_PATH_NOT_FOUND), INVALID_HANDLE_VALUE;
    if (info.isDir()) return fails(ERROR_ACCESS_DENIED), INVALID_HANDLE_VALUE;
    if (creation == OPEN_EXISTING && !info.isFile()) return fails(ERROR_FILE_NOT_FOUND), INVALID_HANDLE_VALUE;
    f.device = qHash(info.absoluteFilePath().toLower());
    if (shareMode == 0 && openElsewhere(f.device, 0)) return fails(ERROR_SHARING_VIOLATION), INVALID_HANDLE_VALUE;
    f.file->setFileName(local);
    QIODevice::OpenMode mode = f.write ? QIODevice::ReadWrite : QIODevice::ReadOnly;
    if (creation == CREATE_ALWAYS) mode = QIODevice::ReadWrite | QIODevice::Truncate;
    if (!f.file->open(mode)) return fails(ERROR_ACCESS_DENIED), INVALID_HANDLE_VALUE;
#endif
    return keep(std::move(f));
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
#ifdef Q_OS_UNIX
    Walk w;
    walk(devicePath, w);
    if (w.dir < 0) return fails(w.error);
    if (const quint32 error = notMovable(w)) return fails(error);
    return ::unlinkat(w.dir, w.name.constData(), 0) == 0 ? true : fails(ERROR_ACCESS_DENIED);
#else
    const QString local = Platform::Handheld::localPath(devicePath);
    if (local.isEmpty()) return fails(ERROR_INVALID_PARAMETER);
    if (!QFileInfo(local).isFile()) return fails(ERROR_FILE_NOT_FOUND);
    if (openElsewhere(qHash(QFileInfo(local).absoluteFilePath().toLower()), 0)) return fails(ERROR_SHARING_VIOLATION);
    return QFile::remove(local) ? true : fails(ERROR_ACCESS_DENIED);
#endif
}

bool CeMoveFile(const QString& from, const QString& to) {
    if (faulted(Call::Move)) return false;
#ifdef Q_OS_UNIX
    Walk a, b;
    walk(from, a);
    walk(to, b);
    if (a.dir < 0) return fails(a.error);
    if (b.dir < 0) return fails(b.error);
    if (const quint32 error = notMovable(a)) return fails(error);
    // The target must not exist, not even as a link that leads nowhere; the rename itself never
    // replaces anything.
    struct stat target;
    if (statAt(b.dir, b.name, &target)) return fails(S_ISLNK(target.st_mode) ? ERROR_INVALID_PARAMETER : ERROR_FILE_EXISTS);
#ifdef RENAME_NOREPLACE
    if (::renameat2(a.dir, a.name.constData(), b.dir, b.name.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return fails(ERROR_FILE_EXISTS);
    if (errno != EINVAL && errno != ENOSYS) return fails(ERROR_ACCESS_DENIED);
#endif
    // Without a rename that refuses to replace: a second name first, which refuses an existing one.
    if (::linkat(a.dir, a.name.constData(), b.dir, b.name.constData(), 0) != 0)
        return fails(errno == EEXIST ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
    ::unlinkat(a.dir, a.name.constData(), 0);
    return true;
#else
    const QString a = Platform::Handheld::localPath(from);
    const QString b = Platform::Handheld::localPath(to);
    if (a.isEmpty() || b.isEmpty()) return fails(ERROR_INVALID_PARAMETER);
    if (!QFileInfo(a).isFile()) return fails(ERROR_FILE_NOT_FOUND);
    if (QFileInfo::exists(b) || QFileInfo(b).isSymLink()) return fails(ERROR_FILE_EXISTS);
    if (openElsewhere(qHash(QFileInfo(a).absoluteFilePath().toLower()), 0)) return fails(ERROR_SHARING_VIOLATION);
    return QFile::rename(a, b) ? true : fails(ERROR_ACCESS_DENIED);
#endif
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
    // No element below the folder is a link, whether it leads anywhere or nowhere.
    QString probe = QFileInfo(root).absoluteFilePath();
    for (const QString& e : path.mid(root.size() + 1).split('/')) {
        probe += '/' + e;
        if (QFileInfo(probe).isSymLink() || QFileInfo(probe).isJunction()) return {};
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
