#pragma once

#include "TestWorld.h"
#include "app/KioskShell.h"
#include "app/RootView.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>
#include <memory>

class QQuickItem;
class QQuickWindow;
class RouteHandle;

// The kiosk as it runs, in this process: the real root view and window (KioskShell) offscreen,
// a fresh registry that builds every service itself, preferences, the local database and the
// downloaded pictures in throw-away folders, and the secure records in the session's keyring
// (scripts/test runs the tests under a scratch one), filed under a service name of this rig's
// own. A finger taps by objectName; the steps of an order are the taps staff and a customer
// make. A step that does not find the screen it waits for returns false and says why().
class KioskRig {
public:
    // Where the kiosk keeps its preferences, documents and pictures: folders of this rig's own,
    // or those this process's environment names already (a second process working on the kiosk
    // another one configured, which made them).
    enum class Folders { Scratch, Inherited };
    explicit KioskRig(Folders folders = Folders::Scratch);
    ~KioskRig();
    KioskRig(const KioskRig&) = delete;
    KioskRig& operator=(const KioskRig&) = delete;

    // Starts the kiosk with its window at this size.
    bool open(int width = 1080, int height = 1920);
    // Starts the kiosk as it starts on a kiosk: the window takes its screen's size by itself
    // and is never resized. Done once the window is shown, filling its screen.
    bool openOnItsScreen();
    QQuickWindow* window() const;
    RootView& root() { return m_root; }
    // The last failed step's reason, with the page stack.
    const char* why() const { return m_why.constData(); }

    // --- what a finger finds and does --------------------------------------------------
    // The visible item of that name (inside the visible item named first).
    QQuickItem* item(const QString& name) const;
    QQuickItem* item(const QString& parent, const QString& name) const;
    // The "text" of the named item inside the one named first; empty when there is none.
    QString text(const QString& parent, const QString& name) const;
    // Waits until the condition holds, or the item is shown; false (with why()) on time-out.
    bool waitUntil(const std::function<bool()>& condition, const QString& what, int timeoutMs = waitMs);
    bool waitFor(const QString& name, int timeoutMs = waitMs);
    // Runs the event loop until the condition holds or the time is up; the condition's value.
    static bool settle(const std::function<bool()>& condition, int timeoutMs);
    static void wait(int ms);
    bool waitForPage(const QString& page, int timeoutMs = waitMs);
    // A tap in the middle of the item once the last change is drawn; a named item is waited for.
    bool tap(QQuickItem* target);
    bool tap(const QString& name);
    bool tap(const QString& parent, const QString& name);
    // The visible item <prefix>0, <prefix>1, ... whose item named `label` shows this text, and a tap on it.
    QQuickItem* itemShowing(const QString& prefix, const QString& label, const QString& text) const;
    bool tapShowing(const QString& prefix, const QString& label, const QString& text);
    // The item scrolled into its flickable's view, as a finger's drag would bring it.
    static void bringIntoView(QQuickItem* target);

    // Every picture on screen has loaded (or failed to), and nothing has moved for a while:
    // what a person would see once the screen has settled.
    bool waitUntilSettled(int timeoutMs = waitMs);
    // A picture within the window is still being loaded: a frame drawn now lacks it.
    bool pictureLoadingOnScreen() const;

    // The file names of the routes without ".qml", bottom first, and the top one.
    static QStringList stack();
    static QString topPage();
    static RouteHandle* topRoute();
    // Whether the top route takes presses (RouteHandle::settled).
    static bool topSettled();

    // --- the steps of an order ---------------------------------------------------------
    // First setup: "Demo Menu" fills the form from the demo settings, "Download Settings From
    // Web" downloads the restaurant; done once the attract screen shows.
    bool firstSetup();
    // A tap on the attract screen, then the order type and the payment type by their tiles'
    // labels; done once the main screen shows the menu.
    bool startOrder(const QString& orderType, const QString& paymentType);
    // The tile of the sheet (orderTypeSheet, paymentTypeSheet) with this label.
    bool chooseTile(const QString& sheet, const QString& label);
    // A category card and a product tile by their names, as shown.
    bool chooseCategory(const QString& name);
    bool tapProduct(const QString& name);
    // One more of the tag of the product detail's group (both counted from 0): the plus of its
    // picture card, or its tile where the group shows tiles (every group in landscape).
    bool chooseTag(int group, int tag);
    // The basket button of the main screen; done once the basket sheet shows.
    bool openBasket();
    // The line of the basket sheet that shows this product; -1 when none does.
    int basketLine(const QString& productName) const;
    QStringList basketLineNames() const;

    static constexpr int waitMs = TestWait::boundMs;
    // Told just before each tap presses, once its target has come to rest: a benchmark's clock.
    std::function<void()> tapping;

private:
    bool fail(const QString& reason);
    int tileLabelled(const QString& label) const;

    TestWorld m_world;
    WindowsMain m_root;
    std::unique_ptr<KioskShell> m_shell;
    QByteArray m_why;
};

// A step of the rig that does not come about ends the test function with the rig's reason.
#define KIOSK_RIG_STEP(rig, step) QVERIFY2(step, (rig).why())
