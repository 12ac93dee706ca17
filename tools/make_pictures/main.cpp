// Draws the program's pictures into a program folder: the home page's banners and tiles
// (Files\), the guidebook picture and the logo strips (Logo\), the calculator's dial pictures
// (Logo\Dial\) and the handheld transfer screen's pictures (Files\), in every language where the
// file name carries a language tag.
//
//   make_pictures <folder of the picture sources> <program folder>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <cstdio>

#include "Drawings.h"
#include "Gif.h"

namespace {

const char* kTags[4] = {"eng", "tw", "cn", "sp"};

// The extension picks the format, and a path that does not end in lower-case .gif is written as
// BMP.
bool save(const QImage& img, const QString& path) {
    const bool ok = path.endsWith(".gif") ? Write_Gif(img, path) : img.save(path, "BMP");
    if (!ok) std::fprintf(stderr, "make_pictures: cannot write %s\n", qPrintable(path));
    return ok;
}

// Always returns four entries. One stays empty if the file cannot be opened or has no line for its
// tag; if a tag is repeated, the last line wins.
QStringList copyrightLines(const QString& file) {
    QStringList lines(4);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return lines;
    // Expects a tag, one space and a quoted text. The match is greedy up to the final quote, so
    // quotes inside the text are kept. Trimming beforehand removes the carriage return of Windows
    // line ends.
    static const QRegularExpression line(R"re(^(\w+) "(.*)"$)re");
    for (const QString& l : QString::fromUtf8(f.readAll()).split('\n')) {
        const auto m = line.match(l.trimmed());
        if (!m.hasMatch()) continue;
        for (int i = 0; i < 4; ++i)
            if (m.captured(1) == kTags[i]) lines[i] = m.captured(2);
    }
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    // Must exist before any drawing, since Qt needs it for fonts when painting text.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_pictures <picture sources> <program folder>\n");
        return 2;
    }
    const QString sources = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (!out.mkpath("Files") || !out.mkpath("Logo/Dial")) {
        std::fprintf(stderr, "make_pictures: cannot make the picture folders\n");
        return 1;
    }
    // Has to come before the drawing calls below, which use these texts.
    Drawings::setCopyrightLines(copyrightLines(sources + "/copyright.txt"));

    struct Tile {
        const char* name;
        QSize size;
    };
    // Each name serves both as the kind given to homeTile and as the file name stem.
    const Tile tiles[] = {{"guidebook", {209, 161}},      {"registration", {185, 161}}, {"pre_warning", {185, 161}},
                          {"progress_report", {209, 161}}, {"calculation", {209, 169}},  {"backup", {185, 169}},
                          {"help", {209, 169}}};
    bool ok = true;
    int written = 0;
    const auto write = [&](const QImage& img, const QString& relative) {
        // save stands on the left of && so that one failure does not stop the remaining pictures
        // from being written.
        ok = save(img, out.filePath(relative)) && ok;
        ++written;
    };
    for (int lang = 0; lang < 4; ++lang) {
        const QString tag = kTags[lang];
        write(Drawings::homeBannerTop(lang), "Files/home_page_up_" + tag + "(tallowin).bmp");
        write(Drawings::homeBannerBottom(lang), "Files/home_page_down_" + tag + "(tallowin).bmp");
        for (const Tile& t : tiles)
            write(Drawings::homeTile(t.name, lang, t.size), QString("Files/%1_%2.bmp").arg(t.name, tag));
        write(Drawings::guidebook(lang), "Logo/operating system_" + tag + "(tallowin).bmp");
        write(Drawings::logoStrip(lang, {735, 13}), "Logo/copyright_" + tag + "(tallowin).bmp");
        write(Drawings::logoStrip(lang, {485, 14}), "Logo/copyright_small_" + tag + "(tallowin).bmp");
    }
    for (int m = 0; m <= 12; ++m) write(Drawings::dial(m), QString("Logo/Dial/Dial-%1.gif").arg(m));
    write(Drawings::transfer(true), "Files/pc_to_pda.gif");
    write(Drawings::transfer(false), "Files/pda_to_pc.gif");
    // The count includes failed attempts, but is printed only when there were none: 4 languages
    // with 12 pictures, 13 dials and 2 transfer pictures make 63.
    if (ok) std::printf("make_pictures: %d pictures\n", written);
    return ok ? 0 : 1;
}
