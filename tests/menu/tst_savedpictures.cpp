#include "TestMain.h"
#include "ui/SavedPictures.h"

#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The downloaded pictures load through their own provider: decoded on the pool's threads at
// the size shown, covering the item's box, never larger than the file.
class SavedPicturesTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;

    QString picture(const QString& name, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = folder.filePath(name);
        if (!image.save(path, "PNG")) qFatal("cannot write %s", qPrintable(name));
        return path;
    }

    // An item of that box showing the file through the provider; null where it was not made.
    std::unique_ptr<QObject> shown(QQmlEngine& engine, const QString& path, QSize box) {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nImage { fillMode: Image.PreserveAspectCrop }", QUrl());
        return std::unique_ptr<QObject>(component.createWithInitialProperties(
            {{QStringLiteral("width"), box.width()}, {QStringLiteral("height"), box.height()}, {QStringLiteral("sourceSize"), box},
             {QStringLiteral("source"), SavedPictures::address(path)}}));
    }
    // The same for an item loaded synchronously, naming that address.
    static std::unique_ptr<QObject> shownAtOnce(QQmlEngine& engine, const QUrl& address, QSize box) {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nImage { fillMode: Image.PreserveAspectCrop; asynchronous: false }", QUrl());
        return std::unique_ptr<QObject>(component.createWithInitialProperties(
            {{QStringLiteral("width"), box.width()}, {QStringLiteral("height"), box.height()}, {QStringLiteral("sourceSize"), box},
             {QStringLiteral("source"), address}}));
    }
    static QSize decodedSize(const QObject* image) {
        return QSize(image->property("implicitWidth").toInt(), image->property("implicitHeight").toInt());
    }

private Q_SLOTS:
    void cleanup() {
        SavedPictures::dropAhead();
        for (const char* group : {"tiles", "cards"}) SavedPictures::showAlike(QLatin1String(group), {});
        SavedPictures::setDecodeAheadBudget(8 * 1024 * 1024);
        QVERIFY(SavedPictures::waitForDecodes(TestWait::boundMs));
    }

    void decodeSizes_data() {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("larger, same shape") << QSize(3840, 2160) << QSize(1920, 1080) << QSize(1920, 1080);
        QTest::newRow("too low to cover a tall box: kept") << QSize(4000, 1000) << QSize(1080, 1920) << QSize(4000, 1000);
        QTest::newRow("wider, covering by its height") << QSize(2000, 1000) << QSize(800, 600) << QSize(1200, 600);
        QTest::newRow("a card's box, covered") << QSize(480, 480) << QSize(250, 190) << QSize(250, 250);
        QTest::newRow("a width alone") << QSize(480, 240) << QSize(200, 0) << QSize(200, 100);
        QTest::newRow("a height alone") << QSize(480, 240) << QSize(-1, 120) << QSize(240, 120);
        QTest::newRow("a box larger than the file: kept") << QSize(480, 480) << QSize(970, 600) << QSize(480, 480);
        QTest::newRow("a strip wider than the file: kept") << QSize(480, 1080) << QSize(1920, 32) << QSize(480, 1080);
        QTest::newRow("nothing asked") << QSize(900, 1600) << QSize() << QSize(900, 1600);
        QTest::newRow("a sliver keeps a pixel") << QSize(1000, 10) << QSize(50, 0) << QSize(50, 1);
        QTest::newRow("an empty picture") << QSize(0, 0) << QSize(100, 100) << QSize(0, 0);
    }
    void decodeSizes() {
        QFETCH(QSize, original);
        QFETCH(QSize, requested);
        QFETCH(QSize, decoded);
        QCOMPARE(SavedPictures::decodeSize(original, requested), decoded);
    }

    // A file name may hold what a URL would change; the address still names that file.
    void anAddressNamesItsFile_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("burger.png");
        QTest::newRow("blanks, a hash, a percent, a question mark") << QStringLiteral("big # 100% burger?.png");
        QTest::newRow("letters beyond ASCII") << QStringLiteral("çiğ köfte dürüm.png");
    }
    void anAddressNamesItsFile() {
        QFETCH(QString, name);
        const QString path = folder.filePath(name);
        const QUrl address = SavedPictures::address(path);
        QCOMPARE(address.scheme(), QStringLiteral("image"));
        QCOMPARE(address.host(), QStringLiteral("saved"));
        QCOMPARE(SavedPictures::pathOf(address.path().mid(1)), path);
        QVERIFY(SavedPictures::address(QString()).isEmpty());
    }

    // As an item loads them: each at its box's size or the file's, whichever is smaller; a
    // file that is gone or does not decode is an error the item shows as such.
    void itemsLoadThemAtTheSizeShown_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<int>("status");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("scaled down to cover") << QStringLiteral("big") << QSize(240, 120) << 1 << QSize(240, 240);
        QTest::newRow("smaller than the box, never enlarged") << QStringLiteral("small") << QSize(400, 400) << 1 << QSize(100, 100);
        QTest::newRow("gone") << QStringLiteral("gone") << QSize(100, 100) << 3 << QSize();
        QTest::newRow("not a picture") << QStringLiteral("text") << QSize(100, 100) << 3 << QSize();
    }
    void itemsLoadThemAtTheSizeShown() {
        QFETCH(QString, file);
        QFETCH(QSize, box);
        QFETCH(int, status);
        QFETCH(QSize, decoded);
        QString path;
        if (file == QLatin1String("big")) path = picture(QStringLiteral("big.png"), QSize(480, 480));
        else if (file == QLatin1String("small")) path = picture(QStringLiteral("small.png"), QSize(100, 100));
        else if (file == QLatin1String("gone")) path = folder.filePath(QStringLiteral("gone.png"));
        else {
            path = folder.filePath(QStringLiteral("text.png"));
            QFile text(path);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("no picture at all");
        }
        if (status == 3) QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not shown")));

        QQmlEngine engine;
        SavedPictures::provideTo(&engine);
        SavedPictures::provideTo(&engine);  // a second screen on the same engine
        const std::unique_ptr<QObject> image = shown(engine, path, box);
        QVERIFY(image);
        QTRY_COMPARE(image->property("status").toInt(), status);
        if (status == 1) QCOMPARE(decodedSize(image.get()), decoded);
    }

    // A picture its screen shows in its first frame: the decode begun with the address is what
    // the item takes as it is made (here the file has gone by then), covering its box; an item
    // of another size decodes the file for itself, and shows the error where it cannot.
    void aFirstFramePictureIsDecodedAheadAndTakenAsTheItemIsMade() {
        const QString path = picture(QStringLiteral("detail.png"), QSize(480, 480));
        const QUrl address = SavedPictures::firstFrameAddress(path, QSize(240, 120));
        QVERIFY(SavedPictures::waitForDecodes(TestWait::boundMs));
        QVERIFY(QFile::remove(path));
        QQmlEngine engine;
        SavedPictures::provideTo(&engine);
        const std::unique_ptr<QObject> item = shownAtOnce(engine, address, QSize(240, 120));
        QVERIFY(item);
        QCOMPARE(item->property("status").toInt(), 1);
        QCOMPARE(decodedSize(item.get()), QSize(240, 240));

        const QString other = picture(QStringLiteral("other.png"), QSize(300, 200));
        const std::unique_ptr<QObject> elsewhere = shownAtOnce(engine, SavedPictures::firstFrameAddress(other, QSize(50, 50)), QSize(150, 100));
        QCOMPARE(elsewhere->property("status").toInt(), 1);
        QCOMPARE(decodedSize(elsewhere.get()), QSize(150, 100));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not shown")));
        std::unique_ptr<QObject> gone = shownAtOnce(engine, address, QSize(100, 100));
        QCOMPARE(gone->property("status").toInt(), 3);
        gone.reset();
        // The error is not kept: the file back, the next open shows it.
        QCOMPARE(picture(QStringLiteral("detail.png"), QSize(480, 480)), path);
        const std::unique_ptr<QObject> back = shownAtOnce(engine, address, QSize(100, 100));
        QCOMPARE(back->property("status").toInt(), 1);
    }

    // Pictures shown alike are decoded ahead once an order starts, at the size the first of them
    // was asked for, and each is given to the first item asking for it at that size: the file is
    // not read again (here it has gone). One asked for at another size is decoded for it.
    void picturesShownAlikeAreDecodedAhead() {
        const QString first = picture(QStringLiteral("tile-1.png"), QSize(480, 480));
        const QString second = picture(QStringLiteral("tile-2.png"), QSize(480, 480));
        const QString third = picture(QStringLiteral("tile-3.png"), QSize(480, 480));
        SavedPictures::showAlike(QStringLiteral("tiles"), {first, second, third});
        QQmlEngine engine;
        SavedPictures::provideTo(&engine);
        const std::unique_ptr<QObject> firstTile = shown(engine, first, QSize(240, 180));
        QTRY_COMPARE(firstTile->property("status").toInt(), 1);
        QCOMPARE(SavedPictures::decodedAhead(), 0);

        SavedPictures::decodeAhead();
        QTRY_COMPARE(SavedPictures::decodedAhead(), 2);
        QVERIFY(QFile::remove(second));
        const std::unique_ptr<QObject> secondTile = shown(engine, second, QSize(240, 180));
        QTRY_COMPARE(secondTile->property("status").toInt(), 1);
        QCOMPARE(decodedSize(secondTile.get()), QSize(240, 240));
        QCOMPARE(SavedPictures::decodedAhead(), 1);
        const std::unique_ptr<QObject> thirdElsewhere = shown(engine, third, QSize(100, 100));
        QTRY_COMPARE(thirdElsewhere->property("status").toInt(), 1);
        QCOMPARE(decodedSize(thirdElsewhere.get()), QSize(100, 100));
        QCOMPARE(SavedPictures::decodedAhead(), 1);

        // The next customer's screens ask afresh; nothing is held for them until their order.
        SavedPictures::dropAhead();
        QCOMPARE(SavedPictures::decodedAhead(), 0);
    }

    // What is decoded ahead stays within the budget, counting what each decode takes while it
    // runs; a group's new list keeps what it still holds and drops the rest.
    void theBudgetAndANewListBoundWhatIsHeld() {
        QStringList cards;
        for (int i = 0; i < 5; ++i) cards << picture(QStringLiteral("card-%1.png").arg(i), QSize(200, 200));
        // Two pictures of 100 x 100 held, and what the decode of the second takes beyond its picture.
        const qint64 decode = SavedPictures::decode(cards.at(1), QSize(100, 100)).bytes;
        QVERIFY(decode > 100 * 100 * 4);
        SavedPictures::setDecodeAheadBudget(100 * 100 * 4 + decode);
        SavedPictures::showAlike(QStringLiteral("cards"), cards);
        QQmlEngine engine;
        SavedPictures::provideTo(&engine);
        const std::unique_ptr<QObject> card = shown(engine, cards.at(0), QSize(100, 100));
        QTRY_COMPARE(card->property("status").toInt(), 1);
        SavedPictures::decodeAhead();
        QTRY_COMPARE(SavedPictures::decodedAhead(), 2);  // cards 1 and 2, then the budget is spent
        QVERIFY(SavedPictures::waitForDecodes(TestWait::boundMs));
        QCOMPARE(SavedPictures::decodedAhead(), 2);

        SavedPictures::setDecodeAheadBudget(8 * 1024 * 1024);
        SavedPictures::showAlike(QStringLiteral("cards"), {cards.at(0), cards.at(2), cards.at(4)});
        // Card 1 goes, card 2 stays, card 4 comes.
        QTRY_COMPARE(SavedPictures::decodedAhead(), 2);
        QVERIFY(QFile::remove(cards.at(2)));
        const std::unique_ptr<QObject> kept = shown(engine, cards.at(2), QSize(100, 100));
        QTRY_COMPARE(kept->property("status").toInt(), 1);
    }

    // A decode that would take more than the budget while it runs is not made ahead, however
    // small the picture it leaves: a progressive photograph holds its coefficients until its
    // last scan. Its item decodes it when it asks.
    void aDecodeBeyondTheBudgetIsLeftToItsItem() {
        const QString first = picture(QStringLiteral("line-1.png"), QSize(200, 200));
        const QString second = picture(QStringLiteral("line-2.png"), QSize(200, 200));
        const QString photo = folder.filePath(QStringLiteral("line-3.jpg"));
        QVERIFY(QFile::copy(QStringLiteral(KIOSK_TEST_FIXTURES "/pictures/progressive-2000.jpg"), photo));
        SavedPictures::showAlike(QStringLiteral("cards"), {first, second, photo});
        QQmlEngine engine;
        SavedPictures::provideTo(&engine);
        const std::unique_ptr<QObject> line = shown(engine, first, QSize(100, 100));
        QTRY_COMPARE(line->property("status").toInt(), 1);
        SavedPictures::decodeAhead();
        QTRY_COMPARE(SavedPictures::decodedAhead(), 1);
        // The same run goes on to the photograph, or stops before it.
        QVERIFY(SavedPictures::waitForDecodes(TestWait::boundMs));
        QCOMPARE(SavedPictures::decodedAhead(), 1);
        const std::unique_ptr<QObject> third = shown(engine, photo, QSize(100, 100));
        QTRY_COMPARE(third->property("status").toInt(), 1);
        QCOMPARE(decodedSize(third.get()), QSize(100, 100));
    }
};

KIOSK_TEST(SavedPicturesTest)
#include "tst_savedpictures.moc"
