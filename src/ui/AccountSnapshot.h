#pragma once

#include <QString>
#include <QVariant>
#include <optional>
#include <qcoro/qcorotask.h>

// What a settings download writes before the cloud has delivered the new account's data: the
// connection and token (secure records), the account e-mail and the account id (preferences).
// Taken before the download starts and put back when it fails, so the kiosk never runs a new
// connection beside the old account's menu.
class AccountSnapshot {
public:
    static QCoro::Task<AccountSnapshot> take();
    // Writes every value back as it was; a value that was absent is removed. Every value is
    // tried; the first failure is thrown once all were tried.
    QCoro::Task<void> restore() const;

private:
    std::optional<QString> m_terminalModel;
    std::optional<QString> m_tokenModel;
    QVariant m_licenseEmail;
    QVariant m_masterUserId;
};
