#pragma once
// The stored form of the two account passwords of the site record.
//
// Each character becomes one byte: its code in the single-byte code page (Windows-1252) times the
// scrambling factor, modulo 256; the bytes are written as upper-case hexadecimal, two digits per
// character, high half first. An empty password is stored as empty text.
//
// The scrambling factor is a machine setting (value "PasswordFactor" of the program's registry
// key, an odd number from 1 to 255) with a built-in default; a database whose passwords were
// stored with one factor is read with the same factor.
#include <QByteArray>
#include <QString>
#include <optional>

constexpr quint8 kDefault_Password_Factor = 0xB5;

// The scrambling factor of this machine and its inverse modulo 256.
quint8 Password_Factor();
quint8 Password_Unscramble_Factor();

// True when every character of the text has a code in the single-byte code page, so that the
// stored form gives it back unchanged.
bool Password_Storable(const QString& text);

// The stored form of a password; nothing when a character cannot be stored (see
// Password_Storable). Empty text gives empty text.
std::optional<QString> Scramble_Password(const QString& text);

// The password a stored form stands for; nothing when the text is not an even number of
// hexadecimal digits.
std::optional<QString> Unscramble_Password(const QString& stored);

// The hexadecimal text of the first `count` bytes.
QString Bytes_To_Hex_String(const QByteArray& bytes, int count);
// A byte as two upper-case hexadecimal digits.
QString Byte_To_Hex_Trimmed(quint8 byte);
