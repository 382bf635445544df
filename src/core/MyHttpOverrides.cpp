#include "core/MyHttpOverrides.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>

namespace {

// Accepts no cookie: every request stands on its own.
class NoCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

void applyRules(QNetworkAccessManager* manager) {
    manager->setCookieJar(new NoCookieJar(manager));
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager->setAutoDeleteReplies(false);
}

class Factory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager* create(QObject* parent) override {
        auto* manager = new QNetworkAccessManager(parent);
        applyRules(manager);
        return manager;
    }
};

QPointer<QNetworkAccessManager>& shared() {
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

}  // namespace

void MyHttpOverrides::install(QQmlEngine* engine) {
    // Certificates need no rule of ours: Qt verifies the peer of every client connection
    // (AutoVerifyPeer), and touching the TLS configuration here would load the TLS library
    // into every start, before the first frame, whether or not a secure connection follows.
    if (engine) {
        static Factory factory;
        engine->setNetworkAccessManagerFactory(&factory);
    }
    client();
}

QNetworkAccessManager& MyHttpOverrides::client() {
    QPointer<QNetworkAccessManager>& manager = shared();
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        applyRules(manager);
    }
    return *manager;
}
