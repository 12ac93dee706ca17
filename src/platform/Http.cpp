/*
 * Fetches one address with a GET and waits in an event loop of its own, so the caller gets a
 * finished result. Both the end of the reply and the time limit quit that loop; the code after it
 * decides which of the two counts. Redirects are checked while the loop runs.
 */
#include "platform/Http.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace Platform {

namespace {
int gTimeLimit = 30000;
}

int httpTimeLimit() { return gTimeLimit; }
// Zero or a negative number brings back the default of 30000 ms.
void setHttpTimeLimit(int ms) { gTimeLimit = ms > 0 ? ms : 30000; }

bool Same_Origin(const QUrl& a, const QUrl& b) {
    // A missing port counts as the default, so an https address without one equals the same
    // address with port 443.
    const auto port = [](const QUrl& u) { return u.port(u.scheme().compare("https", Qt::CaseInsensitive) == 0 ? 443 : 80); };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

Http_Reply Http_Get(const QUrl& url) {
    Http_Reply r;
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) {
        r.error = "not an http address: " + url.toString();
        return r;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A redirect is followed only while it stays on the server asked: same scheme, host and port.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = manager.get(request);
    // The redirect waits until redirectAllowed is emitted. Each target is compared with the
    // address first asked, not with the previous hop. abort() finishes the reply, which ends the
    // wait below.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&r, reply, url](const QUrl& to) {
        const QUrl target = url.resolved(to);
        if (Same_Origin(url, target)) {
            emit reply->redirectAllowed();
        } else {
            r.error = "redirect to another address refused: " + target.toString();
            reply->abort();
        }
    });
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        r.timedOut = true;
        loop.quit();
    });
    limit.start(gTimeLimit);
    // A reply that has already finished would not emit finished again, and the loop would run to
    // the limit.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    // A reply that finished just as the limit passed still counts; timedOut is then cleared below.
    if (r.timedOut && !reply->isFinished()) {
        reply->abort();
        r.error = QStringLiteral("no reply within %1 ms").arg(gTimeLimit);
        delete reply;
        return r;
    }
    r.timedOut = false;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only a refused redirect has set an error by now.
    if (!r.error.isEmpty()) {
        r.status = 0;
    } else if (reply->error() != QNetworkReply::NoError) {
        r.error = reply->errorString();
    } else if (r.status < 200 || r.status > 299) {
        r.error = QStringLiteral("HTTP status %1").arg(r.status);
    } else {
        r.body = reply->readAll();
        r.ok = true;
    }
    delete reply;
    return r;
}

}  // namespace Platform
