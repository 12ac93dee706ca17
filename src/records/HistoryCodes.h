#pragma once
// How a history row reads on the screens: the texts of its cause and maintenance codes and the
// line breaks of its description.
#include <QString>
#include <QVariant>

// The cause a history row shows: for codes 1 to 16 the built-in text of the code in the current
// language (none for 1 to 10), otherwise (0, a user entry, a missing or non-numeric code) the
// text stored with the row.
QString Cause_Text(const QVariant& code, const QString& stored);
// The same for the maintenance done, built-in codes 1 to 18.
QString Maintain_Text(const QVariant& code, const QString& stored);

// A description broken into lines for a grid cell or the entry panel: b = length / 40 to the
// nearest whole number (halves to even) line breaks (CR LF), the k-th after the first 41 x k
// characters of the text as it then stands (at its end when it is shorter). `breaks` gets b.
QString Wrap_Description(const QString& text, int* breaks = nullptr);
