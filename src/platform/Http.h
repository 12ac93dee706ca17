#pragma once
// Fetching a small file over HTTP (or HTTPS) with a time limit. The call waits for the reply while
// events other than user input keep running, so the screen stays drawn and timers tick.
#include <QByteArray>
#include <QString>
#include <QUrl>

namespace Platform {

struct Http_Reply {
    bool ok = false;        // a reply with status 2xx arrived whole
    bool timedOut = false;  // the time limit passed first
    int status = 0;         // HTTP status, 0 when none came
    QByteArray body;
    QString error;          // why it failed, for the log
};

// GET `url`, giving up after httpTimeLimit() ms. A redirect is followed only to the same scheme,
// host and port as `url`; one that leads elsewhere fails the request.
Http_Reply Http_Get(const QUrl& url);

// The two addresses name the same server: scheme, host and port (the scheme's default when none is
// given) alike.
bool Same_Origin(const QUrl& a, const QUrl& b);

// The time limit of one request in ms (30 s unless set; tests shorten it).
int httpTimeLimit();
void setHttpTimeLimit(int ms);

}  // namespace Platform
