#pragma once

#include <QObject>
#include <QString>
#include <functional>

class IdleCountdown;

// The root of the page tree, alive for the whole run: starts the heartbeat, watches the
// application lifecycle and reopens the hub connection after each change, reports the
// orientation, turns a close request into a confirmation, and restarts the idle countdown
// on every press.
class RootView : public QObject {
    Q_OBJECT
public:
    explicit RootView(QObject* parent = nullptr);
    ~RootView() override;

    // Runs once when the root view is inserted.
    virtual void start();

    // Lifecycle callback: records the state and, after reconnectDelayMs, opens a new hub connection.
    void onLifecycleChanged(Qt::ApplicationState state);
    // The delayed part of the lifecycle callback.
    void reconnect();

    // Called on every build with the available space.
    Q_INVOKABLE void reportOrientation(double width, double height);
    // Every press anywhere.
    Q_INVOKABLE void onPress();
    // The window's close request; the window never closes from here directly.
    Q_INVOKABLE virtual void onCloseRequested();

    IdleCountdown& idleCountdown() { return *m_idle; }

    int reconnectDelayMs = 2000;
    // How the window is destroyed and the application ended; tests replace it.
    std::function<void()> windowEnder;

Q_SIGNALS:
    void pressed();

private:
    IdleCountdown* m_idle;  // child of this view
};

// The desktop root view (Windows and Linux): the close request asks for confirmation.
class WindowsMain : public RootView {
    Q_OBJECT
public:
    using RootView::RootView;
    void onCloseRequested() override;
};

// The tablet root view: no window to close.
class AndroidMain : public RootView {
    Q_OBJECT
public:
    using RootView::RootView;
    void onCloseRequested() override {}
};
