#pragma once
// The text of a PDF written by Qt's PDF writer, read back as the characters that were drawn.
//
// The writer gives each embedded font a character map (ToUnicode) that names, for every glyph,
// the lowest code point the font maps to that glyph. Where a font shares one glyph between
// several characters, a search or a copy of the PDF's text finds another character than the one
// printed: Chinese faces give an ideograph and the radical of the same shape one glyph (心 comes
// back as the Kangxi radical U+2F3C, 风 as U+2EDB), Latin faces the blank and the tab.
//
// A PdfTextMap notes, while the pages are painted, the characters drawn and the fonts that drew
// them; afterwards it rewrites each entry of the file's character maps whose character was never
// drawn as the drawn character that shares its glyph.
#include <QList>
#include <QRawFont>
#include <QString>
#include <vector>

class QTextLayout;

namespace Platform {

class PdfTextMap {
public:
    // `drawn` is the part of the layout's text that was drawn.
    void note(const QString& drawn, const QTextLayout& layout);
    // Rewrites the character maps of the PDF file; false when the file cannot be read or written.
    bool apply(const QString& path) const;

    // The character an entry of a map names instead of `code`, or `code` when it stays.
    char32_t drawnFor(char32_t code) const;

private:
    std::vector<bool> m_seen = std::vector<bool>(0x10000, false);
    QList<char32_t> m_chars;
    QList<QRawFont> m_fonts;
    mutable QList<QHash<quint32, char32_t>> m_byGlyph;  // per font: glyph -> the drawn character (0: several)
};

}  // namespace Platform
