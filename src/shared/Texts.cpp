/*
 * Serves the program's numbered texts and keeps Qt's own translation in step with the language. A
 * lookup by number parses its language's table on first use and keeps it in memory; Get_Res_Text
 * reads gLanguage at each call, so a switch shows at the next lookup. The Qt translator is global
 * to the application and changes only when Load_Qt_Translations is called.
 */
#include "shared/Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>
#include <QHash>
#include <QStringList>
#include <array>

#include "platform/System.h"
#include "shared/Globals.h"

namespace {

// One line per text: NUMBER "TEXT". The text runs from the first to the last double quote;
// "\n" stands for a line break and "\\" for a backslash.
QString unescape(const QString& s) {
    // Pairs are consumed left to right, so an escaped backslash before an n gives a backslash and
    // an n, not a line break. Other escapes and a lone backslash at the end stay as they are.
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const QChar c = s[i + 1];
            if (c == 'n') {
                out += '\n';
                ++i;
                continue;
            }
            if (c == '\\') {
                out += '\\';
                ++i;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::array<QString, kTextCount + 1> loadTable(int lang) {
    // One slot more than the texts, so that a number is its own index; slot 0 stays empty.
    std::array<QString, kTextCount + 1> table;
    QFile f(":/texts/" + Text_Table_Name(lang) + ".txt");
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning("Text table %s is missing", qPrintable(Text_Table_Name(lang)));
        return table;
    }
    const QString all = QString::fromUtf8(f.readAll());
    for (const QString& line : all.split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        const int space = line.indexOf(' ');
        const int first = line.indexOf('"');
        const int last = line.lastIndexOf('"');
        if (space <= 0 || first < 0 || last <= first) continue;
        bool ok = false;
        const int n = line.left(space).toInt(&ok);
        if (!ok || n < 1 || n > kTextCount) continue;
        // Inner quotes survive: 7 "A "B"" has first 2 and last 8, so five characters from position
        // 3 give A "B". A repeated number keeps its last line.
        table[n] = unescape(line.mid(first + 1, last - first - 1));
    }
    return table;
}

// Expects a lang already checked by the caller, since it indexes both arrays directly.
const std::array<QString, kTextCount + 1>& table(int lang) {
    static std::array<std::array<QString, kTextCount + 1>, kLanguageCount> tables;
    static std::array<bool, kLanguageCount> loaded{};
    if (!loaded[lang]) {
        tables[lang] = loadTable(lang);
        // Set even when the file was missing, so the warning comes once and the texts stay empty.
        loaded[lang] = true;
    }
    return tables[lang];
}

}  // namespace

QString Text_Table_Name(int lang) {
    static const char* names[kLanguageCount] = {"eng", "tw", "cn", "sp"};
    return lang >= 0 && lang < kLanguageCount ? names[lang] : "";
}

QString Res_Text(int n, int lang) {
    if (lang < 0 || lang >= kLanguageCount || n < 1 || n > kTextCount) return {};
    return table(lang)[n];
}

QString Get_Res_Text(int n) { return Res_Text(n, gLanguage); }

QString Qt_Translation_Name(int lang) {
    switch (lang) {
        case 1: return QStringLiteral("zh_TW");
        case 2: return QStringLiteral("zh_CN");
        case 3: return QStringLiteral("es");
        default: return {};
    }
}

void Load_Qt_Translations() {
    static QTranslator* installed = nullptr;
    static QString installedName;
    const QString name = Qt_Translation_Name(gLanguage);
    if (installed && name == installedName) return;
    if (installed) {
        // Taken out before the new one is sought, so a switch to English ends with none installed.
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
        installedName.clear();
    }
    if (name.isEmpty()) return;
    // Qt's own folder of translations, else a "translations" folder beside the program (where an
    // installation without Qt's folder carries them).
    auto* t = new QTranslator;
    const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QDir(Platform::programFolder()).filePath(QStringLiteral("translations"))};
    for (const QString& folder : folders) {
        if (t->load(QStringLiteral("qtbase_") + name, folder)) {
            QCoreApplication::installTranslator(t);
            // Remembered only after a successful load; a failed one is tried again at the next
            // call.
            installed = t;
            installedName = name;
            return;
        }
    }
    qWarning("Qt's translation qtbase_%s was not found", qPrintable(name));
    delete t;
}
