/*
 * Turns two gateway events, a node's status and a node's data, into what the database and the
 * program's flags should hold. Both first look up the lubricator registered for the node and stop
 * when there is none. A status event may then close one history record and clear two in-memory
 * flags, while a data event only builds a text from the bytes and returns it.
 */
#include "monitoring/GatewayEvents.h"

#include <QSqlQuery>
#include <optional>

#include "platform/System.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/Texts.h"

namespace {

constexpr quint8 kStatusRecovered = 0xEE;
constexpr int kCauseLinkLoss = 4;
constexpr int kMaintainRecovery = 7;

struct Node_Lubricator {
    QString serialNo;
    qint64 autoId = 0;
};

// The first lubricator registered with the node, as the database returns it.
std::optional<Node_Lubricator> lubricatorOfNode(qint32 node) {
    if (node == 0) return std::nullopt;
    // Ordering by rowid makes the choice steady when several rows carry the same node: the lowest
    // rowid wins.
    const auto row = gConn.firstRow("select serial_no, auto_id from kv_ref where zb_node=? order by rowid", {node});
    if (!row) return std::nullopt;
    return Node_Lubricator{Text(*row, "serial_no"), Int(*row, "auto_id")};
}

bool printable(quint8 b) { return (b >= 0x20 && b <= 0x7F) || b == 0x0D || b == 0x0A; }

}  // namespace

QString Byte_To_Hex(quint8 value) { return QStringLiteral("%1").arg(value, 2, 16, QChar('0')).toUpper(); }

QString Bytes_To_Text(const QByteArray& bytes, qint32 count, bool forceHex) {
    // A negative count is taken as 0 and gives an empty text.
    const QByteArray data = bytes.left(qMax(0, count));
    QString hex;
    bool allPrintable = true;
    for (const char c : data) {
        hex += Byte_To_Hex(quint8(c));
        allPrintable = allPrintable && printable(quint8(c));
    }
    // One unprintable byte turns the whole text to hexadecimal: bytes 41 42 give "AB", but 41 00
    // give "4100".
    return forceHex || !allPrintable ? hex : QString::fromLatin1(data);
}

bool Node_Status_Event(qint32 node, quint8 status) {
    const std::optional<Node_Lubricator> lub = lubricatorOfNode(node);
    if (!lub) return false;
    if (status != kStatusRecovered) return false;

    const QVariant open = gConn.scalar(
        "select auto_serial from kv_history where serial_no=? and index_of_cause=? and index_of_maintain=0 "
        "and (maintenance_date is null or maintenance_date='') order by warning_date desc limit 1",
        {lub->serialNo, kCauseLinkLoss});
    if (open.isValid())
        gConn.exec("update kv_history set index_of_maintain=?, maintain_properly=?, maintenance_date=? "
                   "where auto_serial=?",
                   {kMaintainRecovery, Get_Res_Text(246), Normalize_Date(Date_Time_Text(Platform::now())), open});
    // The id indexes both flag arrays, so it is checked first. The flags are cleared even when no
    // open record was found.
    if (lub->autoId >= 0 && lub->autoId <= kMaxAutoId) {
        gNot_Heard[size_t(lub->autoId)] = false;
        gLink_Lost[size_t(lub->autoId)] = false;
    }
    return open.isValid();
}

QString Data_Arrival_Event(qint32 node, qint32 count, const QByteArray& bytes) {
    if (!lubricatorOfNode(node)) return {};
    const QString text = Bytes_To_Text(bytes, count, false);
    // "EA" is a reply of its own; like any other data it asks nothing of the program.
    return text.contains(QLatin1String("EA")) ? QStringLiteral("EA") : text;
}
