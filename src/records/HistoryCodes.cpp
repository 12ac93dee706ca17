/*
 * Turns stored codes into display text and breaks long descriptions into lines. Both code lookups
 * share one template and differ only in the resource table they pass.
 */
#include "records/HistoryCodes.h"

#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/Texts.h"

namespace {

// The numeric value of a stored code; false when it has none.
bool codeValue(const QVariant& code, qint64* value) {
    if (code.isNull() || !code.isValid()) return false;
    bool ok = false;
    const double d = code.toString().trimmed().toDouble(&ok);
    if (!ok) return false;
    *value = Round_Even(d);
    return true;
}

// Code c reads entry c - 1, so 12 reads index 11. An entry of 0 gives an empty text, not the
// stored one.
template <size_t N>
QString codeText(const std::array<QString, N>& resIds, const QVariant& code, const QString& stored) {
    qint64 c = 0;
    if (!codeValue(code, &c) || c < 1 || c > qint64(N)) return stored;
    const int n = resIds[size_t(c - 1)].toInt();
    return n == 0 ? QString() : Get_Res_Text(n);
}

}  // namespace

QString Cause_Text(const QVariant& code, const QString& stored) { return codeText(gCause_Res_Ids, code, stored); }

QString Maintain_Text(const QVariant& code, const QString& stored) {
    return codeText(gMaintain_Res_Ids, code, stored);
}

QString Wrap_Description(const QString& text, int* breaks) {
    // For 100 characters 2.5 rounds to 2: breaks go in at 41 and 82, leaving 39 characters on the
    // second line.
    const int b = int(Round_Even(text.size() / 40.0));
    QString t = text;
    for (int k = 1; k <= b; ++k) t.insert(qMin(qsizetype(41) * k, t.size()), QStringLiteral("\r\n"));
    if (breaks) *breaks = b;
    return t;
}
