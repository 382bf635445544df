/*
 * Loads the root QML window, clicks through the product detail dialog with simulated mouse
 * presses, and compares the dialog's model, the basket and the navigation depth with what a
 * customer should get. Each case starts with a fresh world and engine, calls show to size the
 * window and open the splash screen, then openDialog to put the product over it; hence depth 2
 * means the dialog is open and depth 1 that it has closed. Controls are looked up by objectName
 * among the visible items, so a null result doubles as the check that something is not on screen.
 */
#include "DrawnFrame.h"
#include "ProductDetailFixtures.h"
#include "RecordingLogService.h"
#include "SettledScreen.h"
#include "TestWorld.h"
#include "TestMain.h"
#include "VisibleItems.h"
#include "app/ApplicationProvider.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "platform/PlatformProfile.h"
#include "app/RootView.h"
#include "state/BasketProvider.h"
#include "state/SettingProvider.h"
#include "ui/DialogService.h"
#include "ui/KioskScreens.h"
#include "ui/ProductDetailDialogModel.h"
#include "util/WaitForTask.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <optional>
#include <memory>

using namespace ProductDetailFixtures;

namespace {

// The scrolling body brings the item into view, as a customer's swipe would.
void reveal(QQuickItem* item) {
    // Climbs from the item to the scrolling body around it. An item outside that body, such as one
    // with no such ancestor, runs the loop to its end and nothing moves.
    for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
        if (p->objectName() != QLatin1String("productDetailScroll")) continue;
        QQuickItem* content = p->property("contentItem").value<QQuickItem*>();
        const double y = item->mapToItem(content, QPointF(0, 0)).y();
        // The furthest scroll position, 0 when the content is shorter than the body. With content
        // 1500 high, a body of 800 and an item at y 900, end is 700 and contentY becomes min(880,
        // 700) = 700; an item at y 10 gives 0 rather than -10.
        const double end = qMax(0.0, p->property("contentHeight").toDouble() - p->height());
        p->setProperty("contentY", qMin(qMax(0.0, y - 20), end));
        return;
    }
}

// The customer's product: two portions, a required radio group of tiles and a group of
// picture cards.
ProductModel burger() {
    // The numbers are id, minimum, maximum and how many tags to make. Tag ids follow the group id,
    // so this group holds 11 and 12 and the next one 21 and 22, the ids the basket check relies
    // on.
    TagGroup sauces = group(10, 1, 1, 2, QStringLiteral("Sauces"));
    TagGroup extras = group(20, 0, 0, 2, QStringLiteral("Extras"));
    extras.tagPictures = true;
    (*extras.tags)[0].maxQuantity = 3;
    (*extras.tags)[0].price = 0.5;
    (*extras.tags)[1].maxQuantity = 1;
    ProductModel p = product({sauces, extras});
    p.allergens = {QStringLiteral("1"), QStringLiteral("7")};
    return p;
}

}  // namespace

// The product-detail dialog loaded in the real root window offscreen and driven by the
// objectNames of its controls, portrait and landscape.
class DetailDialogWindowTest : public QObject {
    Q_OBJECT
    std::optional<TestWorld> m_world;  // one per case

private Q_SLOTS:
    void initTestCase() {
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
    }
    void init() {
        // The world must exist before the engine loads Main.qml, since the screens work on the
        // services the test later reads through GVariables.
        m_world.emplace();
        m_world->withLog();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->load(KioskScreens::qml(QStringLiteral("Main.qml")));
        // A QML file that fails to load leaves the list of root objects empty, so the size is
        // checked before constFirst, which needs an element.
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
    }
    void cleanup() {
        // Reverse of the order in init: the window and its bindings go first, while the world is
        // still there. From here until the next init m_window points to a destroyed window.
        m_engine.reset();
        m_world.reset();
    }

    void choosingAndAdding_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("form");
        QTest::newRow("portrait") << 1080 << 1920 << "productDetailPortrait";
        QTest::newRow("landscape") << 1920 << 1080 << "productDetailLandscape";
    }
    void choosingAndAdding() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, form);
        show(width, height);
        ProductDetailDialogModel* model = openDialog(burger());
        QVERIFY(item(form));
        QCOMPARE(item("quantityText")->property("text").toString(), QStringLiteral("1  Quantity"));

        // Starting from 1, two up and one down give 2, so both buttons have to work for the text
        // to match.
        tap("quantityPlus");
        tap("quantityPlus");
        tap("quantityMinus");
        QTRY_COMPARE(item("quantityText")->property("text").toString(), QStringLiteral("2  Quantity"));
        tap("portionTile1");
        tap("tagTile0_0");
        tap("tagTile0_1");  // the radio group exchanges its tag
        QTRY_VERIFY(model->tag(0, 1).value("ticked").toBool());
        QVERIFY(!model->tag(0, 0).value("ticked").toBool());
        QVERIFY(findVisible(item("tagTile0_1"), QStringLiteral("tagBox"))->property("ticked").toBool());

        if (form == QLatin1String("productDetailPortrait")) {
            // Picture cards: plus twice on the counted tag, the single button on the other.
            QQuickItem* card = item("tagCard1_0");
            QVERIFY(card);
            // The tag is not chosen yet, so the first press has to choose it with a count of 1 and
            // the second raises it to 2.
            tapChild(card, "tagPlus");
            tapChild(card, "tagPlus");
            QTRY_COMPARE(findVisible(card, QStringLiteral("tagCount"))->property("text").toString(), QStringLiteral("2 "));
            tapChild(item("tagCard1_1"), "tagCardButton");
        } else {
            // Open landscape sections list tiles only.
            QVERIFY(!item("tagCard1_0"));
            tap("tagTile1_0");
            tap("tagTile1_1");
        }

        model->confirmationMs = 0;
        tap("productDetailAdd");
        // One line is expected although its quantity is 2: the count is of lines, not of pieces.
        QTRY_COMPARE(GVariables::basketProvider().count(), 1);
        const ProductModel line = GVariables::basketProvider().basket().constFirst();
        QCOMPARE(line.quantity, 2);
        QCOMPARE(line.currentPortionId, 12);
        QList<qint64> ids, counts;
        for (const Tags& t : line.selectedOrderTags) {
            ids << *t.id;
            counts << t.count.value_or(0);
        }
        // Tag 11 is missing because tapping 12 exchanged it in the radio group. Tag 21 has count 2
        // in portrait, from two presses on plus, and 1 in landscape, where its tile is tapped
        // once.
        QCOMPARE(ids, (QList<qint64>{12, 21, 22}));
        const bool portrait = form == QLatin1String("productDetailPortrait");
        QCOMPARE(counts, (QList<qint64>{1, portrait ? 2 : 1, 1}));
        QTRY_COMPARE(GVariables::navigator().depth(), 1);
    }

    void aMissingChoiceShowsTheMinimumDialogOverTheProduct() {
        show(1080, 1920);
        openDialog(burger());
        // Nothing has been chosen in Sauces, whose minimum is 1, so adding must be held back.
        tap("productDetailAdd");
        QTRY_VERIFY(item("requirementLines"));
        tap("okButton");
        QTRY_VERIFY(!item("requirementLines"));
        QVERIFY(item("productDetailPortrait"));
        QVERIFY(GVariables::basketProvider().basket().isEmpty());
    }

    void aTapOnTheBarrierClosesTheDialog() {
        show(1080, 1920);
        openDialog(burger());
        // A choice is made first, so the empty basket at the end shows that closing this way drops
        // it.
        tap("tagTile0_0");
        QVERIFY(waitForSettledScreen());
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE(GVariables::navigator().depth(), 1);
        QVERIFY(GVariables::basketProvider().basket().isEmpty());
    }

    void aTapOnTheDialogsAreaDoesNotCloseIt() {
        show(1080, 1920);
        openDialog(burger());
        QQuickItem* area = item("productDetailArea");
        QVERIFY(waitForSettledScreen());
        QTest::mouseClick(m_window, Qt::LeftButton, {}, area->mapToScene(QPointF(area->width() - 4, 4)).toPoint());
        // The depth is already 2, so a polling check would pass at once. The fixed wait gives an
        // unwanted close time to happen before the depth is read.
        QTest::qWait(50);
        QCOMPARE(GVariables::navigator().depth(), 2);
    }

    void collapsibleSectionsOpenAndClose() {
        SettingsModel settings;
        settings.generalSettings.kioskOrderTagGroups = 0;
        // Has to be in place before the dialog is opened, as the sections are expected closed from
        // the start.
        GVariables::settingProvider().setSettingsModel(settings);
        show(1080, 1920);
        ProductDetailDialogModel* model = openDialog(burger());
        QVERIFY(!item("tagTile0_0"));  // closed: showOpened is not set
        tap("sectionHeader0");
        QTRY_VERIFY(item("tagTile0_0"));
        QVERIFY(model->section(0).value("open").toBool());
        tap("sectionHeader0");
        QTRY_VERIFY(!model->section(0).value("open").toBool());
        QTRY_VERIFY(!item("tagTile0_0"));
    }

    void anOrientationChangeSwapsTheFormsAndKeepsTheChoice() {
        show(1080, 1920);
        ProductDetailDialogModel* model = openDialog(burger());
        tap("tagTile0_1");
        tap("quantityPlus");
        m_window->resize(1920, 1080);
        // Resizing does not stand in for the root view's report, so the test sets the orientation
        // itself. The model pointer from before the change is used again below, which shows that
        // both forms work on one model.
        GVariables::settingProvider().setOrientation(SettingProvider::Orientation::Landscape);
        QTRY_VERIFY(item("productDetailLandscape"));
        QVERIFY(model->tag(0, 1).value("ticked").toBool());
        QCOMPARE(item("quantityText")->property("text").toString(), QStringLiteral("2  Quantity"));
    }

    // The landscape field list is the white area's height less the profile's reserve of the
    // screen height, and it never reaches over the buttons: where the tablet's smaller
    // reserve does not fit below the picture row, the list takes the room down to them.
    void theLandscapeListKeepsItsHeight_data() {
        QTest::addColumn<int>("profile");
        QTest::addColumn<double>("reserve");
        QTest::addColumn<bool>("fits");
        QTest::newRow("desktop") << int(PlatformProfile::Desktop) << 0.38 << true;
        QTest::newRow("tablet") << int(PlatformProfile::Tablet) << 0.34 << false;
    }
    void theLandscapeListKeepsItsHeight() {
        QFETCH(int, profile);
        QFETCH(double, reserve);
        QFETCH(bool, fits);
        setPlatformProfile(PlatformProfile(profile));
        // Runs on leaving the function, also when a failed check returns early, so the tablet
        // profile cannot carry over into later cases.
        const auto restore = qScopeGuard([] { setPlatformProfile(PlatformProfile::Desktop); });
        show(1920, 1080);
        openDialog(burger());
        QQuickItem* area = item("productDetailArea");
        QQuickItem* list = item("productDetailScroll");
        QQuickItem* add = item("productDetailAdd");
        QVERIFY(area && list && add);
        QCOMPARE(area->height(), 0.9 * 1080);
        // The area is 972 high. Desktop leaves 972 - 410.4 = 561.6 for the list; tablet would
        // leave 972 - 367.2 = 604.8, which does not fit above the buttons, so there the list must
        // be shorter and end close to them.
        const double specified = 0.9 * 1080 - reserve * 1080;
        const double listBottom = list->mapToScene(QPointF(0, list->height())).y();
        const double buttonsTop = add->mapToScene(QPointF(0, 0)).y();
        QVERIFY(listBottom <= buttonsTop);
        if (fits) {
            QCOMPARE(list->height(), specified);
        } else {
            QVERIFY(list->height() < specified);
            QVERIFY2(buttonsTop - listBottom <= 12.5, qPrintable(QString::number(buttonsTop - listBottom)));
        }
    }

private:
    void show(int width, int height) {
        m_window->resize(width, height);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // As the root view reports it (a window of the same size reports nothing new).
        SettingProvider& settings = GVariables::settingProvider();
        settings.orientationNotifyDelayMs = 0;
        settings.setOrientation(width > height ? SettingProvider::Orientation::Landscape : SettingProvider::Orientation::Portrait);
        // The splash screen is the bottom entry of the navigator; the dialog opened over it makes
        // the depth 2.
        GVariables::navigator().open(KioskScreens::splashScreen());
    }
    ProductDetailDialogModel* openDialog(const ProductModel& product) {
        waitForTask(GVariables::dialogService().getProductDetail(product));
        auto* model = qobject_cast<ProductDetailDialogModel*>(
            GVariables::navigator().top()->properties().value(QStringLiteral("detail")).value<QObject*>());
        // The check macros leave a function with a plain return, which does not compile where a
        // pointer is returned, hence the lambdas. A failure is recorded, but only the lambda is
        // left and the next statement still runs.
        [&] { QTRY_VERIFY(item("productDetailAdd")); }();
        [&] { QVERIFY(waitForSettledScreen()); }();  // the entrance has finished
        return model;
    }
    QQuickItem* item(const QString& name) { return findVisible(m_window->contentItem(), name); }
    void tapAt(QQuickItem* target) {
        // Let the last change be laid out and drawn before the next touch, as a finger would.
        QVERIFY(waitForDrawnFrame(m_window));
        // Scrolling measures the item, so it needs the finished layout from the wait above. It
        // also moves the item, so the centre is worked out only after the second wait; a position
        // taken earlier could miss the control.
        reveal(target);
        QVERIFY(waitForDrawnFrame(m_window));
        QVERIFY(waitForSettledScreen());
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }
    void tap(const QString& name) {
        QQuickItem* target = item(name);
        QVERIFY2(target, qPrintable(name));
        tapAt(target);
    }
    void tapChild(QQuickItem* parent, const char* name) {
        QVERIFY2(parent, name);
        // Searched within the given parent only, because cards repeat the same child names.
        QQuickItem* target = findVisible(parent, QLatin1String(name));
        QVERIFY2(target, name);
        tapAt(target);
    }

    WindowsMain m_root;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Not owned: the engine deletes it along with its root objects.
    QQuickWindow* m_window = nullptr;
};

KIOSK_TEST(DetailDialogWindowTest)
#include "tst_detaildialogwindow.moc"
