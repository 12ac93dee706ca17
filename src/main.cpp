#include <QApplication>
#include <QScreen>

#include "shell/MDIForm1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("Tallowin");
    MDIForm1 w;
    if (!w.MDIForm_Load()) return 1;
    // Filling the screen also where no window manager maximises the window.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) w.setGeometry(screen->availableGeometry());
    w.showMaximized();
    return app.exec();
}
