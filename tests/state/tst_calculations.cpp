/*
 * Exercises the Calculations helpers: screen sides, text and colour choices, the filtering of
 * advertisements by orientation, and the readying of the kiosk for a new customer. Each case runs
 * in its own TestWorld, built in init() and dropped in cleanup(), and reaches the services through
 * GVariables. The pictures are written once in initTestCase() and shared as read-only input.
 * Asynchronous calls are driven to their end by waitForTask(). The cases replace homeAdsReader to
 * choose what the attract screen gets, then check the basket, the route stack and the log.
 */
#include "RecordingLogService.h"
#include "TestWorld.h"
#include "util/WaitForTask.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "backend/LanguageService.h"
#include "db/Database.h"
#include "db/DatabaseHelper.h"
#include "state/BasketProvider.h"
#include "state/SettingProvider.h"
#include "ui/ScreenMetrics.h"
#include "util/AppError.h"
#include "ui/Calculations.h"
#include "ui/AdPictures.h"

#include <QFile>
#include <QPointer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <qcoro/qcorotimer.h>

namespace {

// Builds an advertisement of section 0. A savedPath of nullopt stands for one whose picture was
// never saved, which is a different case from a path with no file behind it.
Ads ad(qint64 id, std::optional<QString> savedPath) {
    Ads a;
    a.id = id;
    a.section = 0;
    a.savedPath = std::move(savedPath);
    return a;
}

// An advertisement without an id shows up as -1, so a comparison fails with a readable list
// instead of throwing.
QList<qint64> ids(const QList<Ads>& ads) {
    QList<qint64> list;
    for (const Ads& a : ads) list.append(a.id.value_or(-1));
    return list;
}

// Reads the ids back from the "ads" property the route was opened with. A route without that
// property gives an empty list, the same as one opened with no advertisements.
QList<qint64> shownAds(const RouteHandle* route) {
    QList<qint64> list;
    for (const QVariant& item : route->properties().value(QStringLiteral("ads")).toList())
        list.append(item.toMap().value(QStringLiteral("id")).toLongLong());
    return list;
}

// Makes the language step of prepareForNewCustomer() fail, to show that the other steps still run.
class FailingLanguageService : public LanguageService {
public:
    QCoro::Task<void> initCustomerLanguages(std::optional<QString>) override {
        throw AppError(QStringLiteral("no languages stored"));
        // Never reached, but it makes the function a coroutine: the exception is then stored in
        // the task and comes out where the task is awaited. Without it the throw would leave the
        // call itself.
        co_return;
    }
};

// One plain basket line. The tests add it so that a count of 0 afterwards proves the basket was
// emptied.
ProductModel line() {
    ProductModel p;
    p.id = 1;
    p.currentPortionId = 1;
    p.quantity = 1;
    return p;
}

}  // namespace

// The class is declared in a source file, so the moc output has to be included after it, at the
// end.
class CalculationsTest : public QObject {
    Q_OBJECT
    std::optional<TestWorld> m_world;  // one per case


    // Lives as long as the test object, so the pictures stay on disk across the cases and are
    // deleted with it.
    QTemporaryDir pictures;
    QString wide, tall, square, corrupt, missing, truncated;

    // Writes a plain PNG of the given size and returns its path. It stops the run with qFatal()
    // because QVERIFY returns without a value and so cannot be used in a function that returns a
    // string.
    QString picture(const char* name, int width, int height) {
        const QString path = pictures.filePath(QLatin1String(name));
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        if (!image.save(path, "PNG")) qFatal("cannot write %s", name);
        return path;
    }

    // wide (1), tall (2), no picture saved (3), square (4), corrupt (5), missing file (6)
    QList<Ads> allKinds() const {
        // The ids follow the order of the list, so an expected result such as {1, 4} names the
        // wide and the square picture.
        return {ad(1, wide), ad(2, tall), ad(3, std::nullopt), ad(4, square), ad(5, corrupt), ad(6, missing)};
    }

private Q_SLOTS:
    // Qt Test calls this once before the first case, while init() and cleanup() run around each
    // one.
    void initTestCase() {
        QVERIFY(pictures.isValid());
        wide = picture("wide.png", 40, 20);
        tall = picture("tall.png", 20, 40);
        square = picture("square.png", 30, 30);
        corrupt = pictures.filePath(QStringLiteral("corrupt.png"));
        QFile file(corrupt);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Starts with the PNG signature, so the file passes for a PNG until its content is read.
        // The length of 28 is 8 signature bytes, 19 bytes of text and the literal's closing zero.
        file.write(QByteArray("\x89PNG\r\n\x1a\n this is no picture", 28));
        file.close();
        // Only the path is made; no file is ever written there.
        missing = pictures.filePath(QStringLiteral("never-downloaded.jpg"));
        // Its header says 20 x 40; its picture data stops short.
        truncated = pictures.filePath(QStringLiteral("truncated.png"));
        QFile whole(picture("whole-tall.png", 20, 40));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        QFile cut(truncated);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        // Keeps the bytes up to the chunk name IDAT, the 4 bytes of that name and 6 bytes of what
        // follows. The header stays whole, so the size can be read although decoding fails. The
        // destructor of the QFile flushes and closes it on return, before a case reads it.
        cut.write(bytes.left(bytes.indexOf("IDAT") + 10));
    }
    // A new world for each case keeps basket, settings and routes of one case out of the next.
    void init() { m_world.emplace(); }
    void cleanup() { m_world.reset(); }

    // In the first size the height is the longer side, so longestSide() and maxHeigth() agree. The
    // second tells them apart: 1920 is the width and 1080 the height. The same reference sees both
    // sizes, so the values must be read at each call and not be kept.
    void screenSides() {
        ScreenMetrics::instance().setScreenSize(800, 1280);
        const Calculations& c = GVariables::calculations();
        QCOMPARE(c.longestSide(), 1280.0);
        QCOMPARE(c.shortestSide(), 800.0);
        QCOMPARE(c.maxHeigth(), 1280.0);
        ScreenMetrics::instance().setScreenSize(1920, 1080);
        QCOMPARE(c.longestSide(), 1920.0);
        QCOMPARE(c.maxHeigth(), 1080.0);
    }

    void textHelpers() {
        const Calculations& c = GVariables::calculations();
        // "abc" and "xyz" are equally long: on a tie the later one wins.
        QCOMPARE(c.getLongestStringFromList({"abc", "de", "xyz"}), QStringLiteral("xyz"));
        QCOMPARE(c.getLongestStringFromList({"longest", "a"}), QStringLiteral("longest"));
        QCOMPARE(c.getLongestStringFromList({"only"}), QStringLiteral("only"));
        QVERIFY(c.containsArabic(QStringLiteral("Menu مرحبا")));
        // Letters outside ASCII are not enough; Ş is a Latin letter.
        QVERIFY(!c.containsArabic(QStringLiteral("Menu Şeker")));
        // Code points at and next to the edges of the accepted ranges. For example 0x05FF is
        // refused and 0x0600 accepted, 0x077F accepted and 0x0780 refused. A failure prints the
        // code point in hexadecimal.
        const QList<std::pair<char16_t, bool>> edges = {{0x0600, true}, {0x05FF, false}, {0x077F, true}, {0x0780, false},
                                                        {0x08A0, true}, {0xFB50, true},  {0xFDCF, true}, {0xFDD0, false},
                                                        {0xFDF0, true}, {0xFE6F, false}, {0xFEFF, true}};
        for (const auto& [code, arabic] : edges)
            QVERIFY2(c.containsArabic(QString(QChar(code))) == arabic, qPrintable(QString::number(code, 16)));
    }

    // The text colour is black on light backgrounds and white on dark ones. By the usual sRGB
    // luminance formula the two greys come to about 0.181 and 0.178, on either side of the limit.
    // Yellow is at about 0.93 and gets black, blue at about 0.07 gets white.
    void readableTextColours() {
        const Calculations& c = GVariables::calculations();
        QCOMPARE(c.getReverseColor(Qt::white), QColor(Qt::black));
        QCOMPARE(c.getReverseColor(Qt::black), QColor(Qt::white));
        QCOMPARE(c.getReverseColor(QColor(0x76, 0x76, 0x76)), QColor(Qt::black));  // luminance just above 0.179
        QCOMPARE(c.getReverseColor(QColor(0x75, 0x75, 0x75)), QColor(Qt::white));  // just below
        QCOMPARE(c.getReverseColor(QColor(255, 255, 0)), QColor(Qt::black));
        QCOMPARE(c.getReverseColor(QColor(0, 0, 255)), QColor(Qt::white));
    }

    void splashMediaKinds() {
        const Calculations& c = GVariables::calculations();
        QCOMPARE(c.checkMimeType(QStringLiteral("mp4")), SplashMimeType::video);
        QCOMPARE(c.checkMimeType(QStringLiteral("webm")), SplashMimeType::video);
        QCOMPARE(c.checkMimeType(QStringLiteral("png")), SplashMimeType::image);
        // An extension that is not known, or an empty one, counts as an image, so only a
        // recognised video is treated as video.
        QCOMPARE(c.checkMimeType(QStringLiteral("nosuchextension")), SplashMimeType::image);
        QCOMPARE(c.checkMimeType(QString()), SplashMimeType::image);
    }

    void advertisementsFitTheOrientation() {
        RecordingLogService* log = &m_world->withLog().log();
        SettingProvider& settings = GVariables::settingProvider();
        // Without the delay a change of orientation does not leave a notification pending while
        // the case goes on.
        settings.orientationNotifyDelayMs = 0;
        const Calculations& c = GVariables::calculations();

        // The orientation starts as landscape: wide (40 x 20) and square (30 x 30) fit, tall (20 x
        // 40) does not.
        QCOMPARE(ids(waitForTask(c.getAdsByOrientation(allKinds()))), (QList<qint64>{1, 4}));
        // The picture the attract screen shows first is handed over decoded.
        QVERIFY(AdPictures::holds(wide));
        // The corrupt and the missing picture are dropped and reported; the one never saved is skipped.
        QCOMPARE(log->eventsWithStage(QStringLiteral("Get Ads by Orientation")).size(), 2);
        // Looks at the whole log and not just at this stage, so it also demands that nothing was
        // logged earlier. The corrupt picture comes first because it stands before the missing one
        // in the list.
        QVERIFY(log->events.at(0).description.contains(QLatin1String("corrupt.png")));

        settings.setOrientation(SettingProvider::Orientation::Portrait);
        // The square picture is gone here: equal sides count as landscape only.
        QCOMPARE(ids(waitForTask(c.getAdsByOrientation(allKinds()))), QList<qint64>{2});
        QVERIFY(AdPictures::holds(tall));
        // Behind a picture that does not decode, the first that does is the one handed over.
        AdPictures::handOver(square, QImage(), QSize());
        // The hand-over just above puts another path in place, so the check that follows cannot
        // pass on the tall picture left from the earlier call.
        QCOMPARE(ids(waitForTask(c.getAdsByOrientation({ad(7, corrupt), ad(8, tall)}))), QList<qint64>{8});
        QVERIFY(AdPictures::holds(tall));
        QCOMPARE(ids(waitForTask(c.getAdsByOrientation({}))), QList<qint64>{});
    }

    // Only the picture shown first is decoded before the screen's first frame: one that does not
    // decode there is dropped and the next fitting one is shown first; one further on keeps its
    // place and shows the placeholder when its turn comes.
    void thePictureShownFirstMustDecode_data() {
        // The files are named by keyword because their paths are members that the test function
        // looks up. Ids are given by position from 1, so kept {2} means that the second file
        // stayed.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QList<qint64>>("kept");
        QTest::addColumn<int>("logged");
        // The truncated picture passes as portrait by its header, but it comes first and so has to
        // decode. It fails, is logged once and dropped, and the tall one takes its place.
        QTest::newRow("broken first") << QStringList{QStringLiteral("truncated"), QStringLiteral("tall")} << QList<qint64>{2} << 1;
        // The same two files the other way round: the tall one decodes, the truncated one is not
        // tried and so is neither dropped nor logged.
        QTest::newRow("broken later") << QStringList{QStringLiteral("tall"), QStringLiteral("truncated")} << QList<qint64>{1, 2} << 0;
        QTest::newRow("broken alone") << QStringList{QStringLiteral("truncated")} << QList<qint64>{} << 1;
    }
    void thePictureShownFirstMustDecode() {
        QFETCH(QStringList, files);
        QFETCH(QList<qint64>, kept);
        QFETCH(int, logged);
        RecordingLogService* log = &m_world->withLog().log();
        SettingProvider& settings = GVariables::settingProvider();
        settings.orientationNotifyDelayMs = 0;
        // Both files are 20 x 40 by their headers, so in portrait none is lost for its shape and
        // only decoding decides.
        settings.setOrientation(SettingProvider::Orientation::Portrait);
        QList<Ads> ads;
        // The size is read before the append, so the first advertisement gets id 1.
        for (const QString& file : files) ads << ad(ads.size() + 1, file == QLatin1String("tall") ? tall : truncated);
        AdPictures::handOver(square, QImage(), QSize());

        QCOMPARE(ids(waitForTask(GVariables::calculations().getAdsByOrientation(ads))), kept);
        // In the rows that keep something the tall picture is the first that decodes, so it must
        // be held exactly when the result is not empty.
        QCOMPARE(AdPictures::holds(tall), !kept.isEmpty());
        QCOMPARE(int(log->eventsWithStage(QStringLiteral("Get Ads by Orientation")).size()), logged);
    }

    void aNewCustomerGetsTheAttractScreenWithTheFittingAds() {
        Calculations& c = GVariables::calculations();
        // The lambda is a coroutine whose captures live in the closure and not in the coroutine's
        // frame. The closure has to stay stored in homeAdsReader until the task has ended.
        c.homeAdsReader = [this]() -> QCoro::Task<QList<Ads>> { co_return allKinds(); };
        SettingProvider& settings = GVariables::settingProvider();
        // Differs from the default "Dine In", so the later check shows a real reset.
        settings.setDeliveryType(QStringLiteral("Take Away"));
        GVariables::basketProvider().addItemToBasket(line());
        NavigationService& navigator = GVariables::navigator();
        // A page with a sheet over it: the depth of 1 checked later shows that both were replaced,
        // not just the top one.
        navigator.open({QUrl(QStringLiteral("qrc:/test/menu"))});
        navigator.open({QUrl(QStringLiteral("qrc:/test/basketSheet")), {}, RouteKind::BottomSheet});

        waitForTask(c.prepareForNewCustomer());
        QCOMPARE(GVariables::basketProvider().count(), 0);
        QCOMPARE(settings.deliveryType(), QStringLiteral("Dine In"));
        QCOMPARE(navigator.depth(), 1);
        QVERIFY(navigator.top()->source().toString().endsWith(QLatin1String("pages/HomeAdsView.qml")));
        QCOMPARE(shownAds(navigator.top()), (QList<qint64>{1, 4}));
    }

    // With the argument true the top route is closed before the attract screen is opened. Two
    // signals record the order: the depth when the dialog finished, and the sequence of depth
    // changes.
    void popBeforePushingClosesTheTopFirst() {
        Calculations& c = GVariables::calculations();
        c.homeAdsReader = []() -> QCoro::Task<QList<Ads>> { co_return {}; };
        NavigationService& navigator = GVariables::navigator();
        navigator.open({QUrl(QStringLiteral("qrc:/test/menu"))});
        RouteHandle* sessionEnding = navigator.open({QUrl(QStringLiteral("qrc:/test/sessionEnding")), {}, RouteKind::Dialog});
        QList<int> depths;
        QObject::connect(&navigator, &NavigationService::depthChanged, [&] { depths.append(navigator.depth()); });
        QVariant closedWith;
        QObject::connect(sessionEnding, &RouteHandle::finished, [&](const QVariant&) { closedWith = navigator.depth(); });
        waitForTask(c.prepareForNewCustomer(true));
        // The dialog was at depth 2, so 1 means that only the menu was left at that moment. Had
        // the dialog never finished, the empty QVariant would give 0.
        QCOMPARE(closedWith.toInt(), 1);  // popped before the attract screen came
        QCOMPARE(depths.first(), 1);
        QCOMPARE(navigator.depth(), 1);
    }

    // The order-done dialog and the idle countdown may both end a session at once: the second
    // waits for the first and leaves the attract screen it opened, which a customer may be
    // tapping already, in place.
    void aSecondReadyingWaitsForTheOneUnderWay() {
        Calculations& c = GVariables::calculations();
        int reads = 0;
        c.homeAdsReader = [this, &reads]() -> QCoro::Task<QList<Ads>> {
            ++reads;
            // Keeps the first call suspended long enough for the second to arrive while it is
            // under way.
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            co_return {ad(1, wide)};
        };
        NavigationService& navigator = GVariables::navigator();
        navigator.open({QUrl(QStringLiteral("qrc:/test/menu"))});
        // A QCoro task starts running when it is called, so the first one is already waiting in
        // the reader when the next line makes the second call.
        QCoro::Task<void> first = c.prepareForNewCustomer();
        QCoro::Task<void> second = c.prepareForNewCustomer(true);
        waitForTask(std::move(first));
        // The QPointer turns null if the route is deleted, so the check further down shows that
        // the second call left this very route alive, although it asked for the top to be closed.
        const QPointer<RouteHandle> attract = navigator.top();
        waitForTask(std::move(second));
        QCOMPARE(reads, 1);
        QVERIFY(attract);
        QCOMPARE(navigator.top(), attract.data());
        QCOMPARE(navigator.depth(), 1);

        // Once it has ended, the next session's end readies the kiosk again.
        waitForTask(c.prepareForNewCustomer());
        // The second call was answered by the first one's read, so this is only the second read.
        // The state of being under way has to be cleared at the end, or later sessions would not
        // be readied.
        QCOMPARE(reads, 2);
        QVERIFY(navigator.top() != attract.data());
    }

    // Without a reader of its own the attract screen takes the cache's home advertisements:
    // banners stay out, rows of any other section come along.
    void theDefaultReaderTakesTheHomeAdsOfTheCache() {
        QTemporaryDir documents;
        QVERIFY(documents.isValid());
        auto* helper = new DatabaseHelper(documents.path());
        // GVariables takes over ownership; the raw pointer stays usable only until the clear() at
        // the end, and so does the reference to the database.
        GVariables::install<DatabaseHelper>(std::unique_ptr<DatabaseHelper>(helper));
        Database& db = *waitForTask(helper->getDatabase());
        // One row for each of the sections 0, 1 and 2. Only section 1 is left out of the result,
        // so the reader excludes one section and does not merely ask for section 0.
        db.insert(db.slidersTable(), SlidersTableData{.id = 40, .filename = QStringLiteral("home.png"), .section = 0});
        db.insert(db.slidersTable(), SlidersTableData{.id = 41, .filename = QStringLiteral("banner.png"), .section = 1});
        db.insert(db.slidersTable(), SlidersTableData{.id = 42, .filename = QStringLiteral("other.png"), .section = 2});
        QCOMPARE(ids(waitForTask(GVariables::calculations().homeAdsReader())), (QList<qint64>{40, 42}));
        GVariables::clear();  // the cache closes before its folder goes
    }

    void failingStepsStillClearTheBasket() {
        RecordingLogService* log = &m_world->withLog().log();
        // Installed before prepareForNewCustomer() runs, so that its language step meets this
        // service.
        GVariables::install<LanguageService>(std::make_unique<FailingLanguageService>());
        Calculations& c = GVariables::calculations();
        c.homeAdsReader = []() -> QCoro::Task<QList<Ads>> {
            throw AppError(QStringLiteral("database is locked"));
            co_return {};
        };
        SettingProvider& settings = GVariables::settingProvider();
        settings.setDeliveryType(QStringLiteral("Take Away"));
        GVariables::basketProvider().addItemToBasket(line());
        GVariables::navigator().open({QUrl(QStringLiteral("qrc:/test/basket"))});

        waitForTask(c.prepareForNewCustomer());
        QCOMPARE(GVariables::basketProvider().count(), 0);
        QCOMPARE(settings.deliveryType(), QStringLiteral("Dine In"));
        QCOMPARE(GVariables::navigator().depth(), 1);
        QVERIFY(GVariables::navigator().top()->source().toString().endsWith(QLatin1String("pages/HomeAdsView.qml")));
        // The attract screen opens even when its advertisements could not be read, with an empty
        // list.
        QVERIFY(shownAds(GVariables::navigator().top()).isEmpty());
        const QList<LogModel> logged = log->eventsWithStage(QStringLiteral("Prepare For New Customer"));
        // One entry for each failed step, in the order in which they ran: the advertisements
        // first, then the languages. Neither failure stops the steps after it or reaches the
        // caller.
        QCOMPARE(logged.size(), 2);
        QCOMPARE(logged.at(0).error, QStringLiteral("database is locked"));
        QCOMPARE(logged.at(1).error, QStringLiteral("no languages stored"));
    }
};

KIOSK_TEST(CalculationsTest)
#include "tst_calculations.moc"
