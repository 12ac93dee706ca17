/*
 * Fetches an offered version over HTTP, compares it with the installed one from the registry, and
 * launches an updater program. Texts from either source end up as a Version of two 16-bit numbers,
 * which Is_Newer compares. A failed fetch or malformed file is reported as 0.0, which does not
 * count as newer than an installed 1.0 or above.
 */
#include "shell/Update.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <cmath>
#include <optional>

#include "platform/Dialogs.h"
#include "platform/Http.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/System.h"
#include "shared/Helpers.h"
#include "shared/Texts.h"
#include "shell/Messages.h"

namespace {
// A number text as a whole 16-bit number, rounded half to even; none when out of range.
std::optional<qint16> wholeNumber(const QString& text) {
    const double x = std::nearbyint(double(Val_Dot(text.trimmed())));
    // The range is checked before the cast, because converting an out-of-range double to qint16 is
    // undefined: "70000" gives no number.
    if (!std::isfinite(x) || x < -32768 || x > 32767) return std::nullopt;
    return qint16(x);
}
}  // namespace

QString Update_Server() { return Platform::setting("UpdateServer", QString()); }

Version Parse_Version_File(const QString& text) {
    Version v;
    // For "PC:2.5", c is 3 and d is 5, so major is the one character from index 3 and minor is
    // what follows index 4. Without a colon c is 0 and major starts at the beginning of the text.
    const int c = int(text.indexOf(':')) + 1;  // positions count from 1; 0: none
    const int d = int(text.indexOf('.')) + 1;
    if (text.isEmpty() || d == 0 || d < c) return v;
    const auto major = wholeNumber(text.mid(c, d - c - 1));
    const auto minor = wholeNumber(text.mid(d));
    if (!major || !minor || *major == 0) return v;
    v.major = *major;
    v.minor = *minor;
    return v;
}

Version Get_Update_Version(const QString& kind) {
    QString base = Update_Server();
    while (base.endsWith('/')) base.chop(1);
    const Platform::Http_Reply reply = Platform::Http_Get(QUrl(base + "/download/version" + kind));
    if (!reply.ok) {
        qWarning("Update check %s: %s", qPrintable(kind), qPrintable(reply.error));
        return {};
    }
    return Parse_Version_File(QString::fromLocal8Bit(reply.body));
}

Version Installed_Version(const QString& text) {
    const QString t = text.trimmed().isEmpty() ? QStringLiteral("1.0") : text.trimmed();
    const qsizetype dot = t.indexOf('.');
    Version v;
    // A part that is out of range counts as 0 here, whereas Parse_Version_File drops the whole
    // version.
    v.major = wholeNumber(dot < 0 ? t : t.left(dot)).value_or(0);
    v.minor = dot < 0 ? 0 : wholeNumber(t.mid(dot + 1)).value_or(0);
    return v;
}

QString Installed_Version_Text(const QString& valueName) {
    const QString v = Read_Registry_String(Platform::programKey(), valueName);
    return v.trimmed().isEmpty() ? QStringLiteral("1.0") : v;
}

// Compared as numbers, not as text or a decimal: 1.10 is newer than 1.9.
bool Is_Newer(const Version& offered, const Version& installed) {
    return installed.major < offered.major || (installed.major == offered.major && installed.minor < offered.minor);
}

bool Start_Updater(const QString& program) {
    const QString folder = QDir::toNativeSeparators(Platform::programFolder());
    const QString path = Platform::programPath(program);
    QString why;
    if (Platform::Start_Program(path, {folder}, &why)) return true;
    qWarning("The updater %s could not be started: %s", qPrintable(path), qPrintable(why));
    // Looked up only after the start has failed, to tell the user whether the program is absent or
    // would not run.
    const Shell_Message m = QFileInfo(path).isFile() ? Shell_Message::Updater_Failed : Shell_Message::Updater_Missing;
    Platform::MsgBox(Get_Shell_Message(m).arg(program), Platform::Buttons::OK, Platform::Icon::Exclamation,
                     Get_Res_Text(122));
    return false;
}
