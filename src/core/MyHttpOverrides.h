#pragma once

class QNetworkAccessManager;
class QQmlEngine;

// The one HTTP client of the process. Certificates are verified in the standard way
// (chain and host name), cookies are not kept and redirects are not followed.
class MyHttpOverrides {
public:
    // Installed first at start-up; also makes the QML engine use the same rules.
    static void install(QQmlEngine* engine = nullptr);
    static QNetworkAccessManager& client();
};
