/*
 * Drives the whole kiosk through its window as a person would: it opens the shell, finds items by
 * name, waits for them and clicks. Every wait comes down to settle(), which runs the event loop
 * until a condition holds or time is up, so items can appear, move or be destroyed during any
 * wait. The steps of an order are built from waits and taps and return false at the first that
 * fails, with fail() having kept the reason and the pages then open. open() or openOnItsScreen()
 * has to succeed before the steps that use the window.
 */
#include "KioskRig.h"

#include "VisibleItems.h"

#include "core/Detached.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "core/SecureStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace {

// A picture still loading: an Image whose status is Image.Loading.
bool loadingPicture(QQuickItem* root) {
    // A hidden item is left out with everything below it, so a picture nobody can see holds up no
    // wait.
    if (!root || !root->isVisible()) return false;
    if (root->inherits("QQuickImageBase") && root->property("status").toInt() == 2) return true;
    const QList<QQuickItem*> children = root->childItems();
    return std::any_of(children.cbegin(), children.cend(), loadingPicture);
}

// Counts a picture only when its rectangle, in scene coordinates, touches the screen. The children
// are searched even when their parent lies outside, since an item may draw beyond its parent's
// bounds.
bool loadingPictureWithin(QQuickItem* root, const QRectF& screen) {
    if (!root || !root->isVisible()) return false;
    if (root->inherits("QQuickImageBase") && root->property("status").toInt() == 2 &&
        root->mapRectToScene(root->boundingRect()).intersects(screen))
        return true;
    const QList<QQuickItem*> children = root->childItems();
    return std::any_of(children.cbegin(), children.cend(), [&screen](QQuickItem* child) { return loadingPictureWithin(child, screen); });
}

// The nearest one above the item; the search starts at the parent, so an item that is itself a
// flickable is not its own answer. Derived types such as ListView count too.
QQuickItem* flickableAround(QQuickItem* item) {
    for (QQuickItem* parent = item ? item->parentItem() : nullptr; parent; parent = parent->parentItem())
        if (parent->inherits("QQuickFlickable")) return parent;
    return nullptr;
}

}  // namespace

KioskRig::KioskRig(Folders folders) {
    // As the kiosk's start names itself: the update check compares this version.
    QCoreApplication::setApplicationVersion(QStringLiteral(KIOSK_VERSION));
    if (folders == Folders::Scratch) {
        // The documents folder (the local database, the pictures) is the scratch one too.
        m_world.withScratchFolders();
        const QString documents = QDir(m_world.folders().path()).filePath(QStringLiteral("documents"));
        QDir().mkpath(documents);
        // On Linux, Qt looks up the documents folder in this file, so writing the entry redirects
        // it to the scratch folder.
        QFile userDirs(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("user-dirs.dirs")));
        if (userDirs.open(QIODevice::WriteOnly | QIODevice::Text))
            userDirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    }
    // The session's keyring under a name of this kiosk's own: test programs running side by side
    // share the keyring, and one kiosk's connection must never be another's.
    static int kiosks = 0;
    // The process id keeps programs apart and the counter keeps apart the rigs within one program:
    // in process 4711 the names end in "4711 1" and "4711 2".
    m_world.install<SecureStorage>(std::make_unique<SecureStorage>(
        QStringLiteral("%1 %2 %3").arg(SecureStorage::defaultService()).arg(QCoreApplication::applicationPid()).arg(++kiosks)));
}

KioskRig::~KioskRig() {
    // Answers still on their way arrive, and the tasks nobody waits for end (a connection
    // probe, a log post), before the window and the registry go.
    wait(50);
    // The result is not used: once the bound has passed, the teardown goes on even with tasks
    // still running.
    settle([] { return detachedTasksRunning() == 0; }, TestWait::boundMs);
    m_shell.reset();
}

bool KioskRig::open(int width, int height) {
    m_shell = std::make_unique<KioskShell>(m_root);
    QString error;
    if (!m_shell->open(&error)) return fail(error);
    QQuickWindow* shown = m_shell->window();
    // The window set-up makes it full screen once the event loop runs; a kiosk's screen has this size.
    wait(0);
    shown->showNormal();
    shown->setGeometry(0, 0, width, height);
    if (!QTest::qWaitForWindowExposed(shown)) return fail(QStringLiteral("the window was never shown"));
    // The window system applies a new geometry in its own time, and positions worked out before
    // that would belong to the old size.
    return waitUntil([shown, width] { return shown->width() == width; }, QStringLiteral("the window at its size"));
}

// Unlike open(), leaves the window as its own set-up made it, and compares position as well as
// size with the screen.
bool KioskRig::openOnItsScreen() {
    m_shell = std::make_unique<KioskShell>(m_root);
    QString error;
    if (!m_shell->open(&error)) return fail(error);
    QQuickWindow* shown = m_shell->window();
    if (!QTest::qWaitForWindowExposed(shown)) return fail(QStringLiteral("the window was never shown"));
    const QRect screen = shown->screen()->geometry();
    return waitUntil([shown, screen] { return shown->geometry() == screen; },
                     QStringLiteral("the window filling its screen (%1x%2)").arg(screen.width()).arg(screen.height()));
}

// Null until one of the open methods has created the shell.
QQuickWindow* KioskRig::window() const { return m_shell ? m_shell->window() : nullptr; }

// Returns false in every case, so that a caller can write "return fail(...)". The text reads like
// "nothing to tap (pages: MainScreen)", with the top route's "message" property added when it has
// one, which shows an unexpected dialog at once.
bool KioskRig::fail(const QString& reason) {
    QString shown;
    if (RouteHandle* top = topRoute()) shown = top->properties().value(QStringLiteral("message")).toString();
    m_why = (reason + QStringLiteral(" (pages: ") + stack().join(QStringLiteral(", ")) +
             (shown.isEmpty() ? QString() : QStringLiteral("; the top one says \"%1\"").arg(shown)) + QLatin1Char(')'))
                .toUtf8();
    return false;
}

QQuickItem* KioskRig::item(const QString& name) const { return window() ? findVisible(window()->contentItem(), name) : nullptr; }

QQuickItem* KioskRig::item(const QString& parent, const QString& name) const { return findVisible(item(parent), name); }

// An item that is not there and one with no text both give an empty string; use item() to tell
// them apart.
QString KioskRig::text(const QString& parent, const QString& name) const {
    QQuickItem* found = item(parent, name);
    return found ? found->property("text").toString() : QString();
}

// Adds to settle() only the recorded reason, so "what" should name the awaited state in words that
// fit after "not seen in ... ms:".
bool KioskRig::waitUntil(const std::function<bool()>& condition, const QString& what, int timeoutMs) {
    if (settle(condition, timeoutMs)) return true;
    return fail(QStringLiteral("not seen in %1 ms: %2").arg(timeoutMs).arg(what));
}

// Checks at once, then every 5 ms, and once more after the loop, so a condition met just at the
// end still counts. It therefore runs an unknown number of times and must bear being repeated.
// When it holds at the first check, no events are processed at all.
bool KioskRig::settle(const std::function<bool()>& condition, int timeoutMs) {
    if (condition()) return true;
    // An event loop of its own, which wakes for every socket and timer at once: a wait that
    // sleeps between rounds of events would slow every exchange of the kiosk down.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition()) loop.quit();
    });
    check.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

// A condition that never holds makes settle() use up the whole time while events run; wait(0)
// gives the loop a brief turn for work already queued.
void KioskRig::wait(int ms) {
    settle([] { return false; }, ms);
}

bool KioskRig::waitFor(const QString& name, int timeoutMs) {
    return waitUntil([this, name] { return item(name) != nullptr; }, name, timeoutMs);
}

// A page goes by the base name of its source file, as topPage() gives it.
bool KioskRig::waitForPage(const QString& page, int timeoutMs) {
    return waitUntil([page] { return topPage() == page; }, page + QStringLiteral(" on top"), timeoutMs);
}

// Moves only the nearest flickable; an item outside any flickable stays where it is.
void KioskRig::bringIntoView(QQuickItem* target) {
    QQuickItem* flickable = flickableAround(target);
    if (!flickable) return;
    const QPointF at = target->mapToItem(flickable, QPointF(0, 0));
    // Along one axis: the content moved so that the item stands in the middle of the view.
    const auto scroll = [flickable](qreal start, qreal length, qreal view, const char* content, const char* contentLength) {
        if (start >= 0 && start + length <= view) return;
        const qreal current = flickable->property(content).toReal();
        const qreal room = flickable->property(contentLength).toReal() - view;
        // start is measured in the view, so adding the current offset gives the place in the
        // content. With a view of 600, an item of 100 at 900, and offset 0, the target is 900 -
        // 250 = 650; a content of 1200 leaves room for 600, so it stops there. The inner max keeps
        // the upper bound from falling below zero when the content is shorter than the view.
        flickable->setProperty(content, std::clamp(current + start - (view - length) / 2, 0.0, std::max(room, 0.0)));
    };
    scroll(at.y(), target->height(), flickable->height(), "contentY", "contentHeight");
    scroll(at.x(), target->width(), flickable->width(), "contentX", "contentWidth");
}

// True means the click was sent, not that anything responded to it; callers wait for the effect
// themselves.
bool KioskRig::tap(QQuickItem* target) {
    if (!target) return fail(QStringLiteral("nothing to tap"));
    bringIntoView(target);
    // Where it comes to rest: a sheet or dialog may still be sliding in.
    QPointer<QQuickItem> guarded(target);
    // Far from any real position, so the first reading never counts as standing still.
    QPointF last(-1e9, -1e9);
    int still = 0;
    // The outcome is ignored: an item that never comes to rest is tapped after two seconds
    // wherever it is then.
    settle([&] {
        if (!guarded) return true;
        const QPointF now = guarded->mapToScene(QPointF(0, 0));
        still = now == last ? still + 1 : 0;
        last = now;
        return still >= 10;  // some 50 ms, a few frames
    }, 2000);
    if (!guarded) return fail(QStringLiteral("the item to tap went away"));
    // As a person taps: on a screen that has finished opening, whose presses count.
    if (!waitUntil([] { return topSettled(); }, QStringLiteral("the top route settled"))) return false;
    // Waiting for the route ran events again, so the item may have been destroyed since the check
    // above.
    if (!guarded) return fail(QStringLiteral("the item to tap went away"));
    // Taken only now, after all the waiting, because an earlier position could be out of date.
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    if (!QRectF(0, 0, window()->width(), window()->height()).contains(centre))
        return fail(QStringLiteral("%1 is off the screen at %2, %3").arg(target->objectName()).arg(centre.x()).arg(centre.y()));
    // A hook the test may set; it runs just before the click, when all the checks have passed.
    if (tapping) tapping();
    QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
    return true;
}

// The item is looked up again after the wait rather than kept from it. A failed wait leaves its
// own reason and sends no click.
bool KioskRig::tap(const QString& name) { return waitFor(name) && tap(item(name)); }

bool KioskRig::tap(const QString& parent, const QString& name) {
    return waitUntil([this, parent, name] { return item(parent, name) != nullptr; }, parent + QLatin1Char('/') + name) &&
           tap(item(parent, name));
}

// Waits for every visible picture in the tree, including those scrolled out of sight;
// pictureLoadingOnScreen() asks only about the ones on the screen. The window must be open.
bool KioskRig::waitUntilSettled(int timeoutMs) {
    if (!waitUntil([this] { return !loadingPicture(window()->contentItem()); }, QStringLiteral("the pictures loaded"), timeoutMs)) return false;
    // Entrances and the first frames after the pictures.
    wait(500);
    return true;
}

bool KioskRig::pictureLoadingOnScreen() const {
    QQuickWindow* shown = window();
    return shown && loadingPictureWithin(shown->contentItem(), QRectF(0, 0, shown->width(), shown->height()));
}

// A source path ending in "MainScreen.qml" is listed as "MainScreen".
QStringList KioskRig::stack() {
    QStringList names;
    for (RouteHandle* route : GVariables::navigator().routes()->routes()) names << QFileInfo(route->source().path()).baseName();
    return names;
}

RouteHandle* KioskRig::topRoute() { return GVariables::navigator().top(); }

// No route at all counts as not settled, so a tap waits for one.
bool KioskRig::topSettled() {
    RouteHandle* top = topRoute();
    return top && top->settled();
}

QString KioskRig::topPage() {
    RouteHandle* top = topRoute();
    return top ? QFileInfo(top->source().path()).baseName() : QString();
}

// --- the steps of an order ---------------------------------------------------------------

bool KioskRig::firstSetup() {
    if (!waitForPage(QStringLiteral("SettingsScreen")) || !tap(QStringLiteral("demoMenuButton"))) return false;
    // The tap returns before the form is filled. The server address serves as the sign that the
    // account is in, and the download must not start without it.
    if (!waitUntil([this] { return !text(QStringLiteral("settingsField_messageServerAddress"), QStringLiteral("settingsInput_messageServerAddress")).isEmpty(); },
                   QStringLiteral("the demo account in the form")))
        return false;
    // The whole restaurant with its pictures: under the sanitizers on a busy machine this takes
    // far longer than the kiosk's own bounds, and a bound of the test only has to end a hang.
    return tap(QStringLiteral("downloadSettingsButton")) && waitForPage(QStringLiteral("HomeAdsView"), 120000) &&
           waitFor(QStringLiteral("adsCarousel"));
}

// The position in the route's "buttons" list is also the number in the tile's name: the third
// button is "modalTile2". Of equal labels the first wins, and -1 means no route or no such label.
int KioskRig::tileLabelled(const QString& label) const {
    RouteHandle* top = topRoute();
    if (!top) return -1;
    const QVariantList buttons = top->properties().value(QStringLiteral("buttons")).toList();
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons.at(i).toMap().value(QStringLiteral("text")).toString() == label) return i;
    return -1;
}

// The labels are read from whatever route is on top, so the named sheet has to be visible as well
// as the label present before the index is used.
bool KioskRig::chooseTile(const QString& sheet, const QString& label) {
    if (!waitUntil([this, sheet, label] { return item(sheet) && tileLabelled(label) >= 0; }, sheet + QStringLiteral(" offering ") + label))
        return false;
    return tap(sheet, QStringLiteral("modalTile%1").arg(tileLabelled(label)));
}

// Starts at the home page and goes through the two sheets in the order the kiosk shows them. It is
// done only when the first category and the first product are visible, so that the next step finds
// a filled screen.
bool KioskRig::startOrder(const QString& orderType, const QString& paymentType) {
    if (!waitForPage(QStringLiteral("HomeAdsView")) || !tap(QStringLiteral("adsCarousel"))) return false;
    if (!chooseTile(QStringLiteral("orderTypeSheet"), orderType) || !chooseTile(QStringLiteral("paymentTypeSheet"), paymentType)) return false;
    return waitForPage(QStringLiteral("MainScreen")) && waitFor(QStringLiteral("categoryCard0")) && waitFor(QStringLiteral("productTile0"));
}

// Counts up from 0 and stops at the first number with no visible item, so items after a gap are
// not found. It returns the numbered item itself, not the label inside it, and the text must match
// exactly.
QQuickItem* KioskRig::itemShowing(const QString& prefix, const QString& label, const QString& text) const {
    for (int i = 0; QQuickItem* candidate = item(prefix + QString::number(i)); ++i)
        if (QQuickItem* shown = findVisible(candidate, label); shown && shown->property("text").toString() == text) return candidate;
    return nullptr;
}

// Waits for the text rather than the number, since the position of an entry depends on the data
// loaded.
bool KioskRig::tapShowing(const QString& prefix, const QString& label, const QString& text) {
    return waitUntil([this, prefix, label, text] { return itemShowing(prefix, label, text) != nullptr; },
                     QStringLiteral("%1 showing \"%2\"").arg(prefix, text)) &&
           tap(itemShowing(prefix, label, text));
}

bool KioskRig::chooseCategory(const QString& name) {
    return tapShowing(QStringLiteral("categoryCard"), QStringLiteral("categoryName"), name) && waitFor(QStringLiteral("productTile0"));
}

// A tag appears either as a card with its own plus button or as a tile that is tapped as a whole:
// group 0, tag 2 is "tagCard0_2" or "tagTile0_2". Each call makes one tap; the card is preferred
// if both are there.
bool KioskRig::chooseTag(int group, int tag) {
    const QString card = QStringLiteral("tagCard%1_%2").arg(group).arg(tag);
    const QString tile = QStringLiteral("tagTile%1_%2").arg(group).arg(tag);
    if (!waitUntil([this, card, tile] { return item(card) || item(tile); }, card + QStringLiteral(" or ") + tile)) return false;
    return item(card) ? tap(card, QStringLiteral("tagPlus")) : tap(tile);
}

// Waits for nothing after the tap; the caller has to wait for the page or item it expects next.
bool KioskRig::tapProduct(const QString& name) { return tapShowing(QStringLiteral("productTile"), QStringLiteral("productName"), name); }

bool KioskRig::openBasket() {
    // The button is the main screen's, once the added-to-basket confirmation has gone.
    return waitForPage(QStringLiteral("MainScreen")) && tap(QStringLiteral("basketButton")) && waitFor(QStringLiteral("basketSheet"));
}

// A line without a visible name adds an empty string instead of being skipped, so an index in the
// list stays the number of the line.
QStringList KioskRig::basketLineNames() const {
    QStringList names;
    for (int i = 0; QQuickItem* line = item(QStringLiteral("basketLine%1").arg(i)); ++i) {
        QQuickItem* name = findVisible(line, QStringLiteral("lineName"));
        names << (name ? name->property("text").toString() : QString());
    }
    return names;
}

// The first line with exactly this name, or -1 when none is visible, as when the basket is closed.
int KioskRig::basketLine(const QString& productName) const { return int(basketLineNames().indexOf(productName)); }
