/*
 * Turns a document number or the web page setting into something the desktop can open.
 * Document_File joins a base path from gDoc_Paths, the tag of gLanguage and an extension, so
 * MDIForm_Load has to fill the paths and tags first.
 */
#include "shell/Documents.h"

#include "platform/Registry.h"
#include "platform/System.h"
#include "shared/Globals.h"
#include "shared/Picture.h"
#include "shell/Screens.h"

QString Document_File(int i) {
    if (i < 0 || i >= int(gDoc_Paths.size())) return {};
    const QString file = gDoc_Paths[size_t(i)] + gLanguage_Tags[gLanguage] + (i == 0 ? ".pps" : ".pdf");
    const QString folder = Platform::programFolder();
    // The folder and its slash are cut off before programPath gets the rest: document 6 in
    // language 0 is passed as "Files/FAQ_eng.pdf".
    if (file.startsWith(folder + '/')) return Platform::programPath(file.mid(folder.size() + 1));
    return file;
}

void Open_Document(int i) {
    const QString file = Document_File(i);
    if (gDoc_From_Menu) Screens::bringToFront(ScreenCode::Home_Page);
    Platform::ShellOpen(file);
    gDoc_From_Menu = false;
}

QString Web_Page_Address() { return Platform::setting("WebPage", QStringLiteral("https://www.kestrom.com/")); }

void Open_Web_Page() { Platform::ShellOpen(Web_Page_Address()); }

PictureBox* Make_Logo_Strip(QWidget* parent, const QString& name, bool small) {
    auto* strip = new PictureBox(parent, name, true);
    strip->setPictureFile(QString("\\Logo\\copyright_%1%2(tallowin).bmp")
                              .arg(small ? "small_" : "", gLanguage_Tags[gLanguage]));
    strip->setAccessibleName(Web_Page_Address());
    QObject::connect(strip, &PictureBox::clicked, strip, [] { Open_Web_Page(); });
    return strip;
}
