#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class NavigationService;
class RouteHandle;

// What the synchronisation dialog shows, worked out from the settings state's progress
// fields: the step bar (step / 13) and, while media download, the media bar.
class SyncProgressModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the service that opens its screen")
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(double stepFraction READ stepFraction NOTIFY changed)
    Q_PROPERTY(QString stepLabel READ stepLabel NOTIFY changed)
    Q_PROPERTY(bool mediaDownloading READ mediaDownloading NOTIFY changed)
    Q_PROPERTY(double mediaFraction READ mediaFraction NOTIFY changed)
    Q_PROPERTY(QString mediaLabel READ mediaLabel NOTIFY changed)

public:
    static constexpr int stepCount = 13;

    struct Input {
        QString hint;
        int step = 0;
        bool mediaDownloading = false;
        int received = 0;
        QString totalText;  // decimal; empty while the total is not known

        bool operator==(const Input&) const = default;
    };

    explicit SyncProgressModel(QObject* parent = nullptr);

    // The route of the open synchronisation dialog (the route its model belongs to), the
    // topmost when there are several; none when it is not open.
    static RouteHandle* openRoute(NavigationService& navigator);

    // What the dialog shows follows the newest input, at most once per intervalMs: the
    // settings state notifies for every counter it touches, thousands of times in a large
    // synchronisation, and each change shown redraws the whole window. An input equal to what
    // is shown changes nothing; the newest one is shown once the interval has passed. The
    // first input is shown at once; a later one once the event that made it has ended, as a
    // step is told in two notifications (its number, then its text) and shows whole.
    void update(Input input);
    int intervalMs = 500;

    QString hint() const { return m_in.hint; }
    double stepFraction() const;
    QString stepLabel() const;
    bool mediaDownloading() const { return m_in.mediaDownloading; }
    double mediaFraction() const;
    QString mediaLabel() const;

Q_SIGNALS:
    void changed();

private:
    void showPending();

    Input m_in;       // shown
    Input m_pending;  // the newest input
    bool m_anyShown = false;
    QTimer m_interval;
};
