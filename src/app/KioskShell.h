#pragma once

#include <QString>
#include <memory>

class PressObserver;
class QQmlApplicationEngine;
class QQuickWindow;
class RootView;
class StartupSmoke;

// The kiosk's window over its root view, in the start-up's order: the HTTP client factory,
// the preferences and texts, the shared state registrations, the window with its first page
// (the splash screen running the start-up), every press restarting the idle countdown, the
// lifecycle reaching the root view, and the root view started. The event loop is the caller's.
class KioskShell {
public:
    explicit KioskShell(RootView& root);
    ~KioskShell();
    KioskShell(const KioskShell&) = delete;
    KioskShell& operator=(const KioskShell&) = delete;

    // False, with the reason in `error`, when the preferences, the texts or the window cannot
    // be had. The smoke check (if any) watches the window from its first frame.
    bool open(QString* error, StartupSmoke* smoke = nullptr);

    QQuickWindow* window() const { return m_window; }
    RootView& root() const { return m_root; }

private:
    RootView& m_root;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<PressObserver> m_presses;
    QQuickWindow* m_window = nullptr;
};
