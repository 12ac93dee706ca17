// The pictures drawn at build time into the program folder, and the GIF writer behind the dials.
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include "Gif.h"

namespace {

// PROGRAM_DIR has to be a string literal set by the build, because QStringLiteral takes its text
// at compile time. The relative path comes without a leading slash.
QString programFile(const QString& relative) { return QStringLiteral(PROGRAM_DIR) + "/" + relative; }

// Counts distinct ARGB values, so two pixels that differ in alpha alone count as two colours. A
// null image has no pixels and gives 0.
int colourCount(const QImage& img) {
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) colours.insert(img.pixel(x, y));
    return int(colours.size());
}

// Round trip through Encode_Gif and Qt's GIF reader. Data the reader refuses ends as a null image,
// whose size is 0 by 0. The conversion to ARGB32 matters because QImage's == also compares the
// format, and the callers draw in ARGB32.
QImage decoded(const QImage& img) {
    QImage back = QImage::fromData(Encode_Gif(img), "GIF");
    return back.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void gifKeepsFewColoursExactly_data();
    void gifKeepsFewColoursExactly();
    void gifReducesManyColours();
    void gifTransparency();
    void programFolderHoldsEveryPicture_data();
    void programFolderHoldsEveryPicture();
    void picturesFollowTheLanguage();
};

void TestPictures::gifKeepsFewColoursExactly_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("colours");
    QTest::newRow("one pixel") << QSize(1, 1) << 1;
    QTest::newRow("two colours") << QSize(9, 5) << 2;
    QTest::newRow("sixteen colours") << QSize(33, 17) << 16;
    // Enough different runs to fill the code table several times over.
    QTest::newRow("255 colours of noise") << QSize(320, 240) << 255;
}

void TestPictures::gifKeepsFewColoursExactly() {
    QFETCH(QSize, size);
    QFETCH(int, colours);
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    QList<QRgb> palette;
    // The colours must differ, or a row would test fewer than it promises. 37 is odd, so i * 37 %
    // 256 takes a new value for each i below 256: i = 7 gives red 259 - 256 = 3, green 637 - 512 =
    // 125 and blue 131.
    for (int i = 0; i < colours; ++i) palette.append(qRgb(i * 37 % 256, i * 91 % 256, (i * 13 + 40) % 256));
    QImage img(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) img.setPixel(x, y, palette[int(random.bounded(colours))]);
    const QImage back = decoded(img);
    QCOMPARE(back.size(), size);
    QCOMPARE(back, img);
}

// 256 by 64 pixels, each of its own colour, make 16384 colours, far beyond the 256 a GIF colour
// table holds. The writer has to merge them, and the test limits how far a pixel may drift.
void TestPictures::gifReducesManyColours() {
    QImage img(256, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) img.setPixel(x, y, qRgb(x, y * 4, 255 - x));
    const QImage back = decoded(img);
    QCOMPARE(back.size(), img.size());
    QVERIFY(colourCount(back) <= 256);
    int worst = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) {
            const QRgb a = img.pixel(x, y), b = back.pixel(x, y);
            // The largest difference in a single channel, not a sum: a pixel off by 3, 20 and 7
            // counts as 20.
            worst = qMax(worst, qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b)))));
        }
    QVERIFY2(worst <= 24, qPrintable(QString::number(worst)));
}

void TestPictures::gifTransparency() {
    QImage img(20, 10, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int x = 5; x < 15; ++x) img.setPixel(x, 4, qRgb(200, 10, 10));
    const QImage back = decoded(img);
    // Just the alpha is compared, since a fully transparent pixel has no visible colour to keep.
    // The next check reads x = 7, inside the red run from 5 to 14.
    QCOMPARE(qAlpha(back.pixel(0, 0)), 0);
    QCOMPARE(back.pixel(7, 4), qRgb(200, 10, 10));
}

void TestPictures::programFolderHoldsEveryPicture_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    for (const char* tag : {"eng", "tw", "cn", "sp"}) {
        // Made a QString first, because a string literal and a char pointer cannot be joined with
        // +.
        const QString t = tag;
        QTest::newRow(qPrintable("banner up " + t)) << "Files/home_page_up_" + t + "(tallowin).bmp" << QSize(785, 150);
        QTest::newRow(qPrintable("banner down " + t)) << "Files/home_page_down_" + t + "(tallowin).bmp" << QSize(785, 60);
        QTest::newRow(qPrintable("guidebook tile " + t)) << "Files/guidebook_" + t + ".bmp" << QSize(209, 161);
        QTest::newRow(qPrintable("registration tile " + t)) << "Files/registration_" + t + ".bmp" << QSize(185, 161);
        QTest::newRow(qPrintable("pre-warning tile " + t)) << "Files/pre_warning_" + t + ".bmp" << QSize(185, 161);
        QTest::newRow(qPrintable("progress report tile " + t)) << "Files/progress_report_" + t + ".bmp" << QSize(209, 161);
        QTest::newRow(qPrintable("calculation tile " + t)) << "Files/calculation_" + t + ".bmp" << QSize(209, 169);
        QTest::newRow(qPrintable("backup tile " + t)) << "Files/backup_" + t + ".bmp" << QSize(185, 169);
        QTest::newRow(qPrintable("contact tile " + t)) << "Files/help_" + t + ".bmp" << QSize(209, 169);
        QTest::newRow(qPrintable("guidebook " + t)) << "Logo/operating system_" + t + "(tallowin).bmp" << QSize(750, 439);
        QTest::newRow(qPrintable("logo strip " + t)) << "Logo/copyright_" + t + "(tallowin).bmp" << QSize(735, 13);
        QTest::newRow(qPrintable("small logo strip " + t)) << "Logo/copyright_small_" + t + "(tallowin).bmp" << QSize(485, 14);
    }
    // Dials 0 to 12 are 13 rows; with 12 pictures for each of the four tags and the two handheld
    // pictures the table has 63.
    for (int m = 0; m <= 12; ++m)
        QTest::newRow(qPrintable(QString("dial %1").arg(m))) << QString("Logo/Dial/Dial-%1.gif").arg(m) << QSize(120, 120);
    QTest::newRow("to the handheld") << "Files/pc_to_pda.gif" << QSize(300, 80);
    QTest::newRow("from the handheld") << "Files/pda_to_pc.gif" << QSize(300, 80);
}

void TestPictures::programFolderHoldsEveryPicture() {
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QImage img(programFile(file));
    // A missing file and one that cannot be decoded both give a null image, so the message names
    // the file.
    QVERIFY2(!img.isNull(), qPrintable(file));
    QCOMPARE(img.size(), size);
    QVERIFY(colourCount(img) > 20);  // a drawing, not a plain fill
    // The file is what its name says.
    QFile f(programFile(file));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const bool gif = file.endsWith(".gif");
    // Loading can succeed by content whatever the suffix says, so the signature is compared as
    // well. A file shorter than the signature returns fewer bytes and fails here.
    QCOMPARE(f.read(gif ? 6 : 2), QByteArray(gif ? "GIF89a" : "BM"));
}

void TestPictures::picturesFollowTheLanguage() {
    for (const char* name : {"Files/registration_%1.bmp", "Files/home_page_up_%1(tallowin).bmp",
                                "Logo/operating system_%1(tallowin).bmp", "Logo/copyright_%1(tallowin).bmp"}) {
        // A fresh set for each picture name. It reaches 4 just when the four language files differ
        // from one another in their bytes; two equal files would collapse into one entry.
        QSet<QByteArray> seen;
        for (const char* tag : {"eng", "tw", "cn", "sp"}) {
            QFile f(programFile(QString(name).arg(tag)));
            QVERIFY(f.open(QIODevice::ReadOnly));
            seen.insert(f.readAll());
        }
        QCOMPARE(seen.size(), 4);
    }
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
