// The block copy of a 50 MB database to the handheld's folder and back (2,048-byte blocks, the
// progress shown in the transfer screen's label) beside a plain file copy of the same file there
// and back, in one run.
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "pda/Module2.h"
#include "pda/fmTransfer.h"
#include "platform/Dialogs.h"
#include "platform/Handheld.h"
#include "platform/System.h"
#include "support/Generate.h"
#include "support/Timing.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Platform::setTestMode(true);
    Platform::setProgramFolder(dir.path());
    Platform::Script::begin();
    const QString db = dir.filePath("system_data.sdf");
    // 9,999 lubricators and as many history rows as make the file 50 MB.
    if (!Generate_Large_Database(db, {9999, 128000})) return 1;
    const qint64 size = QFileInfo(db).size();

    const QString device = dir.filePath("Handheld");
    QDir().mkpath(device + "/Program Files/Tallowin");
    Platform::Handheld::setFolder(device);
    const QString devicePath = "\\Program Files\\Tallowin\\system_data.sdf";
    const QString onDevice = Platform::Handheld::localPath(devicePath);
    const QString back = dir.filePath("back.sdf");

    // The transfer screen's own progress label.
    fmTransfer screen;
    screen.resize(1024, 768);
    screen.show();
    const Copy_Progress progress = screen.Progress();
    if (!Connect_PDA()) return 1;
    const int runs = 5;
    bool same = true;
    const double blocks = bestOf(runs, [&] {
        qint16 failed = 0;
        Copy_PC_To_PDA(db, devicePath, failed, progress);
        Copy_PDA_To_PC(devicePath, back, failed, progress);
        same = same && failed == 0 && QFileInfo(back).size() == size;
    });
    const double plain = bestOf(runs, [&] {
        QFile::remove(onDevice);
        QFile::remove(back);
        QFile::copy(db, onDevice);
        QFile::copy(onDevice, back);
    });
    const int failures = int(Platform::Script::shown().size()) + (same ? 0 : 1);

    std::printf("copy of a %.1f MB database to the handheld's folder and back (best of %d):\n", size / 1048576.0,
                runs);
    std::printf("  plain file copy there and back                       : %8.2f ms\n", plain);
    std::printf("  Copy_PC_To_PDA and Copy_PDA_To_PC, 2,048-byte blocks  : %8.2f ms  (%.2f x plain, limit 2 x)\n",
                blocks, blocks / plain);
    if (failures) std::printf("  the copies reported %d failure(s)\n", failures);
    return failures ? 1 : 0;
}
