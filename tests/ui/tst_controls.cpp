/*
 * Checks the common controls at two levels: plain C++ values such as sizes, text styles, asset
 * paths and the banner model, and real QML controls built from inline source in a local engine.
 * The QML types are registered once, before an engine imports them. Some tests change process-wide
 * state, namely the platform profile, the screen size and the static banner reader. The profile,
 * the reader and GVariables are reset after each test; the screen size is not, so the tests that
 * read sizes from the shared metrics set it first.
 */
#include "TestWorld.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "platform/PlatformProfile.h"
#include "app/RootView.h"
#include "ui/AppBarLogoModel.h"
#include "ui/SavedPictures.h"
#include "util/AppError.h"
#include "ui/CustomTextStyles.h"
#include "ui/KioskScreens.h"
#include "core/MediaPaths.h"
#include "ui/SaveDialog.h"
#include "ui/ScreenMetrics.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

// Sizes, styles and asset paths of the common controls, and the controls themselves.
class ControlsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { KioskScreens::registerTypes(&m_root); }
    // Qt Test calls this after every test function and every data row, including failed ones, so a
    // tablet profile or a banner reader cannot leak into the next. The metrics are refreshed after
    // the profile is set, because they have to pick up the new value.
    void cleanup() {
        setPlatformProfile(PlatformProfile::Desktop);
        ScreenMetrics::instance().refreshProfile();
        AppBarLogoModel::bannerPaths = nullptr;
        GVariables::clear();
    }

    void theResponsiveSizesOfALandscapeScreen() {
        ScreenMetrics& m = ScreenMetrics::instance();
        // With 1920 by 1080, one height unit is 1080 / 100 = 10.8. The extreme height is then ten
        // units, 108, and the rounded button six, 64.8, while the low width is 1.5 % of 1920,
        // 28.8.
        m.setScreenSize(1920, 1080);
        QCOMPARE(m.heightUnit(), 10.8);
        QCOMPARE(m.lowWidth(), 28.8);
        QCOMPARE(m.fontSize(), 15.0);
        QCOMPARE(m.extremeHeight(), 108.0);
        QCOMPARE(m.roundedButtonHeight(), 64.8);
        QCOMPARE(m.shortestSide(), 1080.0);
        QCOMPARE(m.longestSide(), 1920.0);
    }

    // Turning the screen must not change the tile: on the desktop it is 11 % of the longer side,
    // 211.2 for 1920 both ways round.
    void theChoiceTileSide_data() {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<double>("side");
        QTest::newRow("desktop landscape: 11 % of the width") << QSizeF(1920, 1080) << false << 1920 * 0.11;
        QTest::newRow("desktop portrait: 11 % of the height") << QSizeF(1080, 1920) << false << 1920 * 0.11;
        QTest::newRow("square uses the height") << QSizeF(1000, 1000) << false << 110.0;
        // On a tablet the side is a fifth of the longer side: 1280 / 5 = 256 in both orientations.
        QTest::newRow("tablet landscape") << QSizeF(1280, 800) << true << 256.0;
        QTest::newRow("tablet portrait") << QSizeF(800, 1280) << true << 256.0;
    }
    void theChoiceTileSide() {
        QFETCH(QSizeF, screen);
        QFETCH(bool, tablet);
        QFETCH(double, side);
        // The function is static and takes the screen and the tablet flag as arguments, so no
        // profile or screen size has to be set up.
        QCOMPARE(ScreenMetrics::tileSide(screen, tablet), side);
    }

    // Only the heights depend on the platform. At a screen height of 2000 the desktop boxes are
    // 500 and 800 high, while on a tablet both are 840; the widths stay 450 and 550.
    void theDialogContentBoxesFollowThePlatform() {
        ScreenMetrics& m = ScreenMetrics::instance();
        m.setScreenSize(1000, 2000);
        QCOMPARE(m.afterPaymentSize(), QSizeF(450, 500));
        QCOMPARE(m.orderDoneSize(), QSizeF(550, 800));
        setPlatformProfile(PlatformProfile::Tablet);
        // Needed after the profile change, so that the sizes below are those of the tablet.
        m.refreshProfile();
        QCOMPARE(m.afterPaymentSize(), QSizeF(450, 840));
        QCOMPARE(m.orderDoneSize(), QSizeF(550, 840));
        QCOMPARE(m.infoBoxIconSize(true), 50.0);
        QCOMPARE(m.infoBoxIconSize(false), 60.0);
    }

    void theTextStyles() {
        const CustomTextStyles& s = GVariables::textStyles();
        QCOMPARE(s.bold40.size, 40);
        QCOMPARE(s.bold40.weight, QFont::Bold);
        // Weight and colour are optional: a regular style leaves both unset instead of storing a
        // default.
        QVERIFY(!s.regular18.weight && !s.regular18.color);
        QCOMPARE(s.redBold20.color, QColor(Qt::red));
        QCOMPARE(s.darkBlueLight24.weight, QFont::Light);
        // QColor ignores the top byte of such a value and makes the colour opaque; the rest is red
        // 05, green 21 and blue 5F.
        QCOMPARE(s.darkBlueLight24.color, QColor(0xFF05215F));
        QCOMPARE(CustomTextStyles::getNormalText().size, 20);
        // Without an argument the colour stays unset, which is different from black.
        QVERIFY(!CustomTextStyles::getNormalText().color);
        QCOMPARE(CustomTextStyles::getNormalText(QColor(Qt::white)).color, QColor(Qt::white));
        QCOMPARE(s.bold20.font().family(), QStringLiteral("Inter"));
        // The size is set in pixels, so it does not vary with the screen's dots per inch as points
        // would.
        QCOMPARE(s.bold20.font().pixelSize(), 20);
    }

    void everyAssetPathIsAResource() {
        const MediaPaths& paths = GVariables::mediaPaths();
        // The count is fixed, so adding or removing a path means changing this number as well.
        QCOMPARE(paths.all().size(), 25);
        // The paths are stored without a prefix; ":/" turns them into Qt resource names. The
        // failing path is printed, as the loop would not tell which one it was.
        for (const QString& path : paths.all()) QVERIFY2(QFile::exists(QStringLiteral(":/") + path), qPrintable(path));
        QVERIFY(paths.creditCardIcon.endsWith(QLatin1String("CredtitCard.png")));
    }

    void theFlagAndLanguagePaths() {
        const MediaPaths& paths = GVariables::mediaPaths();
        // No flag name gives the placeholder picture, which lies in another folder than the flags.
        QCOMPARE(paths.getFlagPath(std::optional<QString>()), QStringLiteral("assets/images/place_holder.png"));
        QCOMPARE(paths.getFlagPath(QStringLiteral("tr.png")), QStringLiteral("assets/flags/tr.png"));
        // The name is appended as it is: spaces and upper case are kept, and the file need not
        // exist.
        QCOMPARE(paths.getFlagPath(QStringLiteral("Odd Name.PNG")), QStringLiteral("assets/flags/Odd Name.PNG"));
        QCOMPARE(MediaPaths::langFlag(QStringLiteral("nl")), QStringLiteral("assets/lang/nl.json"));
        QVERIFY(QFile::exists(QStringLiteral(":/") + paths.getFlagPath(QStringLiteral("en.png"))));
    }

    // The picture is used only if the first entry is a path to an existing file. In the last row
    // the second entry would qualify, but the empty first one already decides for the placeholder.
    void theBannerOfTheAppBar_data() {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("no banner") << QStringList{} << true;
        QTest::newRow("banner without saved picture") << QStringList{QString()} << true;
        QTest::newRow("saved picture missing") << QStringList{QStringLiteral("/nowhere/banner.png")} << true;
        // HERE is a marker: the rows are built before the temporary folder exists, so the test
        // puts the real path in later.
        QTest::newRow("saved picture") << QStringList{QStringLiteral("HERE")} << false;
        QTest::newRow("only the first banner counts") << QStringList{QString(), QStringLiteral("HERE")} << true;
    }
    void theBannerOfTheAppBar() {
        QFETCH(QStringList, paths);
        QFETCH(bool, placeholder);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("banner.png"));
        // The file must really exist for the model to accept it; the folder is deleted when the
        // test function ends.
        QImage(8, 4, QImage::Format_RGB32).save(file);
        paths.replaceInStrings(QStringLiteral("HERE"), file);
        // The paths are captured by value, and the lambda is kept in the static member while its
        // coroutine runs. A coroutine reads captures from the lambda object, so that object must
        // not be replaced before reload has finished.
        AppBarLogoModel::bannerPaths = [paths]() -> QCoro::Task<QStringList> { co_return paths; };
        AppBarLogoModel model;
        // A new model counts as loading until its first reload has succeeded.
        QVERIFY(model.loading());
        QCoro::waitFor(model.reload());
        QVERIFY(!model.loading());
        QCOMPARE(model.placeholder(), placeholder);
        if (!placeholder) QCOMPARE(model.source(), SavedPictures::address(file));
    }

    // A read error does not leave reload as an exception; the model stays in its loading state and
    // does not fall back to the placeholder.
    void aFailedBannerReadKeepsTheSpinner() {
        AppBarLogoModel::bannerPaths = []() -> QCoro::Task<QStringList> {
            throw AppError(QStringLiteral("database locked"));
            // Never reached, but the co_return makes the lambda a coroutine. The exception
            // therefore ends up in the task and appears when it is awaited, not at the call
            // itself.
            co_return QStringList{};
        };
        AppBarLogoModel model;
        QCoro::waitFor(model.reload());
        QVERIFY(model.loading());
        QVERIFY(!model.placeholder());
    }

    void theSaveButtonKinds() {
        QCOMPARE(toText(SaveDialog::saveButton), QStringLiteral("SaveDialog.saveButton"));
        QCOMPARE(toText(SaveDialog::webDownloadButton), QStringLiteral("SaveDialog.webDownloadButton"));
        QVERIFY(showsSaveSuccess(SaveDialog::saveButton));
        // Of the two kinds, only the plain save button reports success.
        QVERIFY(!showsSaveSuccess(SaveDialog::webDownloadButton));
    }

    void theButtonShowsItsChildOrItsText() {
        // Declared before the objects made below, so it is destroyed after them; QML objects must
        // not outlive their engine.
        QQmlEngine engine;
        // Builds one control from a QML snippet and gives the caller ownership. On a QML error it
        // warns with the details and returns null. The object stays valid after the local
        // component is gone.
        const auto make = [&](const QByteArray& body) {
            QQmlComponent component(&engine);
            component.setData("import QtQuick\nimport Kiosk\n" + body, QUrl(QStringLiteral("qrc:/t.qml")));
            QObject* object = component.create();
            if (!object) qWarning() << component.errors();
            return std::unique_ptr<QObject>(object);
        };
        auto both = make("CustomButton { text: \"label\"; child: Component { Text { objectName: \"kid\"; text: \"child\" } } }");
        QVERIFY(both);
        // When both are given the child wins: the label still exists but is hidden.
        QVERIFY(!both->findChild<QQuickItem*>(QStringLiteral("buttonLabel"))->isVisible());
        QVERIFY(both->findChild<QQuickItem*>(QStringLiteral("kid")));
        auto neither = make("CustomButton {}");
        // A button with neither still has its label, with an empty text rather than an undefined
        // one.
        QCOMPARE(neither->findChild<QQuickItem*>(QStringLiteral("buttonLabel"))->property("text").toString(), QString());
        QCOMPARE(neither->property("borderRadius").toDouble(), 6.0);
        // A choice draws its own text beside its icon: the plain label stays hidden.
        auto choice = make("CustomOrderTypeElevateButton { text: \"Take Away\" }");
        QVERIFY(choice);
        QVERIFY(!choice->findChild<QQuickItem*>(QStringLiteral("buttonLabel"))->isVisible());
        const QQuickItem* own = choice->findChild<QQuickItem*>(QStringLiteral("choiceText"));
        // Visibility is checked along with existence, since a hidden text would also be found by
        // name.
        QVERIFY(own && own->isVisible());
        QCOMPARE(own->property("text").toString(), QStringLiteral("Take Away"));
    }

    // A file that binds its inner components to itself (as the screens do) makes them through
    // a slot, which a Loader of Qt 6.4 refuses; the slot follows its component and its size.
    void aSlotMakesTheComponentsOfABoundFile() {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The object names contain root.n, so they show both which component was made and that its
        // bindings still reach the outer file's id.
        component.setData("pragma ComponentBehavior: Bound\nimport QtQuick\nimport Kiosk\n"
                          "Item { id: root; property bool second: false; property bool shown: true; property int n: 3\n"
                          "  ComponentSlot { objectName: \"slot\"; active: root.shown; sourceComponent: root.second ? b : a }\n"
                          "  Component { id: a; Rectangle { objectName: \"a\" + root.n; implicitWidth: 40; implicitHeight: 10 } }\n"
                          "  Component { id: b; Rectangle { objectName: \"b\" + root.n; implicitWidth: 70; implicitHeight: 20 } } }",
                          QUrl(QStringLiteral("qrc:/bound.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto* slot = root->findChild<QQuickItem*>(QStringLiteral("slot"));
        QVERIFY(slot);
        // Reads the property anew at each call, because the slot replaces its item when the
        // component changes.
        const auto made = [slot] { return slot->property("item").value<QQuickItem*>(); };
        QVERIFY(made());
        QCOMPARE(made()->objectName(), QStringLiteral("a3"));
        // The made item must be a visual child of the slot, which takes over its implicit size of
        // 40.
        QCOMPARE(made()->parentItem(), slot);
        QCOMPARE(slot->implicitWidth(), 40.0);
        // Changing n renames the item from a3 to a4 through its live binding, without a change of
        // component.
        root->setProperty("n", 4);
        QCOMPARE(made()->objectName(), QStringLiteral("a4"));
        // The item and the size must follow at once: b4, with a height of 20 instead of 10.
        root->setProperty("second", true);
        QVERIFY(made());
        QCOMPARE(made()->objectName(), QStringLiteral("b4"));
        QCOMPARE(slot->implicitHeight(), 20.0);
        // Searches the slot's children instead of its item property, as a replaced object can
        // remain a child for a while after the property has moved on.
        const auto named = [slot](const QString& name) {
            const QList<QQuickItem*> children = slot->childItems();
            return std::any_of(children.begin(), children.end(), [&name](QQuickItem* child) { return child->objectName() == name; });
        };
        QTRY_VERIFY(!named(QStringLiteral("a4")));  // the first component's object is gone
        // Switching the slot off clears the item and the implicit width immediately, while the old
        // object may go later; hence the last check waits and lets the event loop run.
        root->setProperty("shown", false);
        QCOMPARE(made(), nullptr);
        QCOMPARE(slot->implicitWidth(), 0.0);
        QTRY_VERIFY(!named(QStringLiteral("b4")));
    }

private:
    // Handed over by address at registration, so it has to live as long as the tests do.
    WindowsMain m_root;
};

KIOSK_TEST(ControlsTest)
#include "tst_controls.moc"
