/*
 * Sets a font's faces, then marks its style strategy with one of eight flag combinations, kept per
 * list of further faces while the program runs.
 */
#include "platform/Fonts.h"

#include <QHash>

namespace Platform {

void Set_Font_Families(QFont& font, const QStringList& families) {
    font.setFamilies(families);
    // Flags that only choose between bitmap and outline faces, or among a bitmap face's sizes.
    static const QFont::StyleStrategy kMarks[] = {
        QFont::StyleStrategy(0), QFont::PreferOutline, QFont::PreferQuality,
        QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferQuality), QFont::PreferMatch,
        QFont::StyleStrategy(QFont::PreferMatch | QFont::PreferOutline),
        QFont::StyleStrategy(QFont::PreferMatch | QFont::PreferQuality),
        QFont::StyleStrategy(QFont::PreferMatch | QFont::PreferOutline | QFont::PreferQuality)};
    constexpr int kMarkFlags = QFont::PreferOutline | QFont::PreferQuality | QFont::PreferMatch;
    static QHash<QString, int> marks;
    // The first face is left out, so lists that differ only there share a mark.
    const QString rest = families.mid(1).join(QLatin1Char('\n'));
    auto it = marks.find(rest);
    // The size is read before inserting: the first list gets 0, the eighth 7, the ninth 0 again.
    if (it == marks.end()) it = marks.insert(rest, int(marks.size() % std::size(kMarks)));
    // Drops a mark from an earlier call but keeps the caller's other strategy flags.
    const int others = int(font.styleStrategy()) & ~kMarkFlags;
    font.setStyleStrategy(QFont::StyleStrategy(others | int(kMarks[*it])));
}

}  // namespace Platform
