/*
 * Converts password text to its stored hexadecimal form and back. Scramble_Password turns the text
 * into code-page bytes, multiplies each by the factor modulo 256 and writes hexadecimal digits;
 * Unscramble_Password undoes these steps with the inverse factor. The factor is read from the
 * registry at each call, so a form written under one setting is read back correctly only under the
 * same one.
 */
#include "users/Password.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include "shared/Helpers.h"

namespace {

const char* kCodePage = "windows-1252";

// Characters to bytes of the single-byte code page; nothing when one has no code there.
std::optional<QByteArray> toCodePage(const QString& text) {
    QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) {
        // Without the converter library only the first 256 code points are single bytes.
        for (QChar c : text)
            if (c.unicode() > 0xFF) return std::nullopt;
        return text.toLatin1();
    }
    QByteArray bytes = encoder(text);
    // One byte per UTF-16 unit is required, since the stored form has two digits per character.
    if (encoder.hasError() || bytes.size() != text.size()) return std::nullopt;
    return bytes;
}

QString fromCodePage(const QByteArray& bytes) {
    QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) return QString::fromLatin1(bytes);
    return decoder(bytes);
}

int hexDigit(QChar c) {
    if (c >= '0' && c <= '9') return c.unicode() - '0';
    if (c >= 'A' && c <= 'F') return c.unicode() - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c.unicode() - 'a' + 10;
    return -1;
}

// An odd number has exactly one inverse modulo 256, itself odd, so even candidates are left out.
// For 3 the result is 171, as 3 * 171 = 513 = 2 * 256 + 1.
quint8 inverse(quint8 odd) {
    for (int x = 1; x < 256; x += 2)
        if (((odd * x) & 0xFF) == 1) return quint8(x);
    return 1;
}

}  // namespace

quint8 Password_Factor() {
    const QString text = Read_Registry_String("Software\\Kestrom\\Tallowin", "PasswordFactor").trimmed();
    if (text.isEmpty()) return kDefault_Password_Factor;
    bool ok = false;
    const uint n = text.startsWith("0x", Qt::CaseInsensitive) ? text.mid(2).toUInt(&ok, 16) : text.toUInt(&ok, 10);
    // An even factor has no inverse: two different bytes could give the same product.
    if (!ok || n > 0xFF || n % 2 == 0) {
        qWarning("The password factor setting is not an odd number from 1 to 255; the built-in one is used");
        return kDefault_Password_Factor;
    }
    return quint8(n);
}

quint8 Password_Unscramble_Factor() { return inverse(Password_Factor()); }

bool Password_Storable(const QString& text) { return toCodePage(text).has_value(); }

QString Byte_To_Hex_Trimmed(quint8 byte) { return QString::number(byte, 16).toUpper().rightJustified(2, '0'); }

QString Bytes_To_Hex_String(const QByteArray& bytes, int count) {
    QString out;
    const int n = qMin<int>(count, bytes.size());
    out.reserve(2 * n);
    for (int i = 0; i < n; ++i) out += Byte_To_Hex_Trimmed(quint8(bytes[i]));
    return out;
}

std::optional<QString> Scramble_Password(const QString& text) {
    std::optional<QByteArray> bytes = toCodePage(text);
    if (!bytes) return std::nullopt;
    const quint8 factor = Password_Factor();
    // With factor 3, "A" (65) becomes 195 and is written "C3"; reading it back, 195 * 171 modulo
    // 256 is 65 again.
    for (char& b : *bytes) b = char((quint8(b) * factor) & 0xFF);
    return Bytes_To_Hex_String(*bytes, int(bytes->size()));
}

std::optional<QString> Unscramble_Password(const QString& stored) {
    if (stored.size() % 2 != 0) return std::nullopt;
    const quint8 factor = Password_Unscramble_Factor();
    QByteArray bytes;
    bytes.reserve(stored.size() / 2);
    for (int i = 0; i < stored.size(); i += 2) {
        const int high = hexDigit(stored[i]);
        const int low = hexDigit(stored[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.append(char(((high * 16 + low) * factor) & 0xFF));
    }
    return fromCodePage(bytes);
}
