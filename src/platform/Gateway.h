#pragma once
// The wireless network gateway: it reports a node's link status and the data a node sends, and
// takes a text read and a command (the time synchronisation). Events arrive on the user-interface
// thread, between other events.
//
// No gateway is attached on this machine: the two calls answer "" and false, and events come only
// from raise...() (tests, or a driver for real hardware).
#include <QByteArray>
#include <QObject>
#include <QString>

namespace Platform {

class Gateway : public QObject {
    Q_OBJECT
public:
    explicit Gateway(QObject* parent = nullptr) : QObject(parent) {}

    // The gateway's text for the time synchronisation.
    QString readText() { return {}; }
    // Sends command `number` with `text` to the network `panId`; the gateway may change the
    // arguments passed by reference. True when the gateway took it.
    bool command(qint32& panId, quint8 number, QString& text, QString& reply) {
        ++m_commands;
        m_lastPanId = panId;
        m_lastNumber = number;
        m_lastText = text;
        return false;
    }

    // What the last command sent, and how many were sent (tests).
    int commandCount() const { return m_commands; }
    qint32 lastPanId() const { return m_lastPanId; }
    quint8 lastNumber() const { return m_lastNumber; }
    QString lastText() const { return m_lastText; }

    void raiseNodeStatus(qint32 node, quint8 status, qint32 a = 0, qint32 b = 0) { emit Node_Status(node, status, a, b); }
    void raiseDataArrival(qint32 node, qint32 count, const QByteArray& bytes) { emit Data_Arrival(node, count, bytes); }

signals:
    // A node's status byte (0xEE: its link is back); the two further arguments carry nothing we use.
    void Node_Status(qint32 node, quint8 status, qint32 a, qint32 b);
    // `count` bytes sent by a node, read from the start of `bytes`.
    void Data_Arrival(qint32 node, qint32 count, const QByteArray& bytes);

private:
    int m_commands = 0;
    qint32 m_lastPanId = 0;
    quint8 m_lastNumber = 0;
    QString m_lastText;
};

}  // namespace Platform
