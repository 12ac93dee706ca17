#include "pda/Module2.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>

#include "pda/TransferTexts.h"
#include "platform/Dialogs.h"
#include "platform/Progress.h"
#include "shared/Texts.h"

using namespace Platform::Rapi;

namespace {

constexpr quint32 kBlock = 2048;

void tell(const QString& text) { Platform::MsgBox(text, Platform::Buttons::OK, Platform::Icon::None); }

void show(const Copy_Progress* p, const QString& text) {
    if (p && p->show) p->show(text);
}

QString current(const Copy_Progress* p) { return p && p->text ? p->text() : QString(); }

Platform::Progress* workOf(const Copy_Progress* p) { return p ? p->work : nullptr; }

// The copy counts in bytes from here; `total` 0 when not known.
void startCount(Platform::Progress* work, qint64 total) {
    if (!work) return;
    work->setUnit(Platform::ProgressUnit::Bytes);
    work->setTotal(total);
    work->setValue(0);
    work->setCancellable(true);
}

// The bytes copied so far; false once the user has cancelled.
bool counted(Platform::Progress* work, qint64 done) { return !work || work->setValue(done); }

// The file on the other side is about to be replaced: from here the copy goes to its end.
void noMoreCancel(Platform::Progress* work) {
    if (work) work->setCancellable(false);
}

// The name under which a copy to the device keeps the old device file until the new one is in place.
QString Aside_Path(const QString& devicePath) { return devicePath + ".old"; }

// A copy to the device that was stopped after it had set the old device file aside (the device
// unplugged, the program ended) put it back: the device file is there again, or the file aside
// is no longer needed.
void Restore_Set_Aside(const QString& devicePath) {
    const QString aside = Aside_Path(devicePath);
    if (!CeMoveFile(aside, devicePath) && CeGetLastError() == ERROR_FILE_EXISTS) CeDeleteFile(aside);
}

// The copy from the device, with or without progress; true when complete.
bool copyFromDevice(const QString& devicePath, const QString& pcPath, const Copy_Progress* progress) {
    Restore_Set_Aside(devicePath);
    // What a copy that was stopped left behind goes first, also when this one cannot start.
    QFile::remove(pcPath + ".part");
    const HANDLE h = Open_PDA_File(devicePath, 1, false, FILE_ATTRIBUTE_NORMAL);
    if (h == INVALID_HANDLE_VALUE) {
        tell(Get_Res_Text(298));
        return false;
    }
    // Written under a name of its own and put in the PC file's place when complete.
    QFile out(pcPath + ".part");
    qint64 total = 0;
    bool cancelled = false;
    Platform::Progress* work = workOf(progress);
    startCount(work, 0);
    bool complete = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    char buffer[kBlock];
    while (complete) {
        quint32 read = 0;
        if (!CeReadFile(h, buffer, kBlock, &read, nullptr)) {
            complete = false;
            break;
        }
        if (read == 0) break;
        if (out.write(buffer, read) != qint64(read)) {
            complete = false;
            break;
        }
        total += read;
        show(progress, "Bytes Copied:" + QString::number(total) + " Upload.");
        if (!counted(work, total)) {
            complete = false;
            cancelled = true;
        }
    }
    CeCloseHandle(h);
    if (complete) complete = out.flush();
    out.close();
    if (complete) {
        noMoreCancel(work);
        std::error_code ec;
        std::filesystem::rename(QFileInfo(out).filesystemAbsoluteFilePath(), QFileInfo(pcPath).filesystemAbsoluteFilePath(), ec);
        complete = !ec;
    }
    if (!complete) {
        out.remove();
        if (!cancelled) tell(Transfer_Text(Transfer_Message::Copy_From_Stopped, QString::number(total)));
        return false;
    }
    show(progress, current(progress) + Get_Res_Text(297));
    return true;
}

}  // namespace

bool Connect_PDA() {
    RAPIINIT init;
    init.cbSize = 12;
    const qint32 started = CeRapiInitEx(&init);
    if (started < 0) return false;
    if (WaitForSingleObject(init.heRapiInit, 10000) == WAIT_OBJECT_0 && init.hrRapiInit >= 0) return true;
    CeRapiUninit();
    return false;
}

void Disconnect_PDA() { CeRapiUninit(); }

QString Get_PDA_Version() {
    CEOSVERSIONINFO v;
    v.dwOSVersionInfoSize = sizeof v;
    if (!CeGetVersionEx(&v)) return {};
    int n = 0;
    while (n < 128 && v.szCSDVersion[n]) ++n;
    return QStringLiteral("%1.%2.%3 ").arg(v.dwMajorVersion).arg(v.dwMinorVersion).arg(v.dwBuildNumber) +
           QString::fromUtf16(v.szCSDVersion, n);
}

bool Is_PDA_Connected() { return !Get_PDA_Version().isEmpty(); }

HANDLE Open_PDA_File(const QString& devicePath, qint16 mode, bool create, quint32 attributes) {
    quint32 access = 0;
    if (mode == 1) access = GENERIC_READ;
    if (mode == 2) access = GENERIC_WRITE;
    if (mode == 3) access = GENERIC_READ | GENERIC_WRITE;
    return CeCreateFile(devicePath, access, 0, nullptr, create ? CREATE_ALWAYS : OPEN_EXISTING, attributes, 0);
}

bool File_Exists(const QString& pcPath) {
    if (pcPath.trimmed().isEmpty()) return false;
    const QFileInfo f(pcPath);
    return f.isFile() && !f.isHidden();
}

void Copy_PDA_To_PC(const QString& devicePath, const QString& pcPath, qint16& failed, const Copy_Progress& progress) {
    failed = 0;
    if (!copyFromDevice(devicePath, pcPath, &progress)) failed = 1;
}

bool Copy_PDA_To_PC_Quiet(const QString& devicePath, const QString& pcPath) {
    return copyFromDevice(devicePath, pcPath, nullptr);
}

QString Device_Error_Text(quint32 code) {
    switch (code) {
        case ERROR_FILE_EXISTS: return "A file already exists with the specified name.";
        case ERROR_INVALID_PARAMETER: return "A parameter was invalid.";
        case ERROR_DISK_FULL: return "Disk if Full.";
        default: return "An unknown error occurred.";
    }
}

void Copy_PC_To_PDA(const QString& pcPath, const QString& devicePath, qint16& failed, const Copy_Progress& progress) {
    failed = 0;
    Restore_Set_Aside(devicePath);
    const QString partial = devicePath + ".tmp";
    CeDeleteFile(partial);
    QByteArray data;
    {
        QFile in(pcPath);
        if (!in.open(QIODevice::ReadOnly)) {
            tell(Get_Res_Text(295));
            failed = 1;
            return;
        }
        data = in.readAll();
        if (in.error() != QFileDevice::NoError) {
            tell(Get_Res_Text(295));
            failed = 1;
            return;
        }
    }
    const HANDLE h = Open_PDA_File(partial, 2, true, FILE_ATTRIBUTE_NORMAL);
    if (h == INVALID_HANDLE_VALUE) {
        tell(Device_Error_Text(CeGetLastError()));
        failed = 1;
        return;
    }
    qint64 sent = 0;
    bool complete = true;
    bool cancelled = false;
    startCount(progress.work, data.size());
    const auto send = [&](qint64 n) {
        quint32 written = 0;
        if (!CeWriteFile(h, data.constData() + sent, quint32(n), &written, nullptr) || written != quint32(n)) {
            sent += written;
            return false;
        }
        sent += written;
        return true;
    };
    // A cancel stops it between two blocks, the old device file untouched.
    const auto go_on = [&] {
        if (counted(progress.work, sent)) return true;
        cancelled = true;
        return false;
    };
    while (complete && data.size() - sent > qint64(kBlock)) {
        complete = send(kBlock);
        if (complete) show(&progress, "Bytes Copied: " + QString::number(sent) + " Download.");
        complete = complete && go_on();
    }
    if (complete && data.size() - sent > 0) complete = send(data.size() - sent) && go_on();
    if (!CeCloseHandle(h)) complete = false;
    // The finished file takes the place of the old one only now. The old one goes aside first and
    // is removed only once the new one is in place; it comes back when that fails.
    if (complete) {
        noMoreCancel(progress.work);
        const QString aside = Aside_Path(devicePath);
        const bool movedAside = CeMoveFile(devicePath, aside);
        if (!movedAside && CeGetLastError() != ERROR_FILE_NOT_FOUND) {
            complete = false;
        } else if (!CeMoveFile(partial, devicePath)) {
            complete = false;
            if (movedAside) CeMoveFile(aside, devicePath);
        } else if (movedAside) {
            CeDeleteFile(aside);
        }
    }
    if (!complete) {
        CeDeleteFile(partial);
        if (!cancelled) tell(Transfer_Text(Transfer_Message::Copy_To_Stopped, QString::number(sent)));
        failed = 1;
        return;
    }
    show(&progress, "Bytes Copied: " + QString::number(sent) + " Down.");
    show(&progress, current(&progress) + " " + Get_Res_Text(297));
}
