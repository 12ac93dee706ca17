#include <QApplication>

#include "shell/MDIForm1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("Tallowin");
    MDIForm1 w;
    if (!w.MDIForm_Load()) return 1;
    w.showMaximized();
    return app.exec();
}
