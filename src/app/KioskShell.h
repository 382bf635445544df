#pragma once

#include <QMetaObject>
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

    // Qt Quick packs small pictures into one texture atlas, by default of the window's size
    // rounded up to a power of two: 2048 x 2048 on a kiosk screen, 16 MB that the software
    // renderer holds in memory from the first small picture on. The kiosk's small pictures
    // (icons, flags, allergen and option pictures) take a fraction of a 512 x 512 one; larger
    // ones get textures of their own, as they did. Before the first window; a size the
    // environment gives stays.
    static void sizeTextureAtlas();

    // How long the window waits for the first page before it shows the splash screen.
    int splashDelayMs = 1000;

private:
    void showWindow();

    RootView& m_root;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<PressObserver> m_presses;
    QQuickWindow* m_window = nullptr;
    QMetaObject::Connection m_firstPage;
    bool m_shown = false;
};
