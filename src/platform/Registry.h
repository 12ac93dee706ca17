#pragma once
// Read-only access to the machine's settings registry.
//
// On Windows this is the native registry under HKEY_LOCAL_MACHINE. Elsewhere it is the INI file
// "registry.ini" in the program folder: a key path "Software\Maker\Product" is a section of that
// name (with "/" for "\"), a value is a line "name=text". A plain text is a string value;
// "dword:NUMBER" is a 32-bit number; "expand_sz:", "multi_sz:" and "binary:" mark other kinds.
#include <QString>

namespace Platform {

struct RegistryValue {
    enum Kind { Missing, String, DWord, Other };
    Kind kind = Missing;
    QString text;       // String
    quint32 number = 0; // DWord
};

RegistryValue readRegistry(const QString& keyPath, const QString& valueName);

// The file the registry stand-in reads (non-Windows).
QString registryFile();

// The key under which the program keeps its own settings and version values.
QString programKey();

// A setting of the program: the string value `name` under programKey(), or `fallback` when it is
// missing or empty. Settings that have no place in the database (the maker's web address and the
// like) live there.
QString setting(const QString& name, const QString& fallback);

}  // namespace Platform
