#pragma once
// What the wireless gateway's events do: a node whose link is back closes its lubricator's open
// link-loss record as a connection recovery; data from a node is read as text and has no effect.
#include <QByteArray>
#include <QString>

// Two upper-case hexadecimal digits ("0A", "EE").
QString Byte_To_Hex(quint8 value);
// The first `count` bytes as text when every one is printable (0x20..0x7F, CR, LF), else (or when
// forced) as hexadecimal digits without separators. A count beyond the bytes given is cut to them.
QString Bytes_To_Text(const QByteArray& bytes, qint32 count, bool forceHex);

// The node-status event. For status 0xEE of a registered node: the newest open link-loss record of
// its lubricator (cause 4, no maintenance, by warning date) becomes a connection recovery at the
// current time, and the lubricator's not-heard and link-lost flags are cleared. Node 0 stands for
// "no node" and matches no lubricator. Returns true when a record was closed. Throws DbError.
bool Node_Status_Event(qint32 node, quint8 status);

// The data event: the text recognised in the data ("EA" when it contains "EA"), or "" for a node
// that no lubricator has. Nothing is written. Throws DbError.
QString Data_Arrival_Event(qint32 node, qint32 count, const QByteArray& bytes);
