#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

// The terminal-offline tag: shown while the last ticket refresh failed, with a retry. A tap on
// the refresh icon sets busy and runs the ticket refresh with the stored connection; busy
// clears when the refresh has answered. A refresh that fails (its token reload failed) leaves
// busy set until the progress indicator is tapped, which clears it at once while the refresh
// runs on. Each tag has its own busy flag.
class TerminalOfflineTagModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit TerminalOfflineTagModel(QObject* parent = nullptr);

    bool shown() const;
    bool busy() const { return m_busy; }

    Q_INVOKABLE void retry();
    Q_INVOKABLE void stopWaiting();
    QCoro::Task<void> refresh();

Q_SIGNALS:
    void changed();

private:
    void setBusy(bool busy);

    bool m_busy = false;
};
