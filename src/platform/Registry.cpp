/*
 * Looks up one named value under a key and tells its kind, from the native registry on Windows and
 * from an INI file elsewhere. Both branches fill the same RegistryValue, which stays Missing when
 * nothing is found, and setting() builds on that to give the program's own texts with a fallback.
 */
#include "platform/Registry.h"

#include <QSettings>

#include "platform/System.h"

namespace Platform {

QString registryFile() { return programFolder() + "/registry.ini"; }

QString programKey() { return QStringLiteral("Software\\Kestrom\\Tallowin"); }

QString setting(const QString& name, const QString& fallback) {
    const RegistryValue v = readRegistry(programKey(), name);
    // A number, another kind or a text of blanks counts as not set, so the caller gets the
    // fallback.
    if (v.kind != RegistryValue::String || v.text.trimmed().isEmpty()) return fallback;
    return v.text.trimmed();
}

RegistryValue readRegistry(const QString& keyPath, const QString& valueName) {
    RegistryValue r;
#ifdef Q_OS_WIN
    QSettings reg("HKEY_LOCAL_MACHINE\\" + keyPath, QSettings::NativeFormat);
    const QVariant v = reg.value(valueName);
    if (!v.isValid()) return r;
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt ||
        v.typeId() == QMetaType::LongLong) {
        r.kind = RegistryValue::DWord;
        r.number = quint32(v.toLongLong());
    } else if (v.typeId() == QMetaType::QString) {
        r.kind = RegistryValue::String;
        r.text = v.toString();
    } else {
        r.kind = RegistryValue::Other;
    }
    return r;
#else
    QSettings ini(registryFile(), QSettings::IniFormat);
    QString group = keyPath;
    group.replace('\\', '/');
    ini.beginGroup(group);
    if (!ini.contains(valueName)) return r;
    const QVariant v = ini.value(valueName);
    // QSettings splits an unquoted INI text at its commas into a list, so the parts are joined
    // again: "a,b" comes back as one text.
    const QString text = v.typeId() == QMetaType::QStringList ? v.toStringList().join(',') : v.toString();
    if (text.startsWith("dword:", Qt::CaseInsensitive)) {
        bool ok = false;
        const QString digits = text.mid(6).trimmed();
        // Decimal unless marked: "dword:10" gives 10 and "dword:0x10" gives 16. Digits that do not
        // parse or exceed 32 bits become Other, not Missing.
        const quint32 n = digits.startsWith("0x", Qt::CaseInsensitive) ? digits.mid(2).toUInt(&ok, 16)
                                                                       : digits.toUInt(&ok, 10);
        if (!ok) {
            r.kind = RegistryValue::Other;
            return r;
        }
        r.kind = RegistryValue::DWord;
        r.number = n;
    } else if (text.startsWith("expand_sz:", Qt::CaseInsensitive) ||
               text.startsWith("multi_sz:", Qt::CaseInsensitive) ||
               text.startsWith("binary:", Qt::CaseInsensitive)) {
        r.kind = RegistryValue::Other;
    } else {
        r.kind = RegistryValue::String;
        r.text = text;
    }
    return r;
#endif
}

}  // namespace Platform
