#include "MainScreenRig.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"

#include <QMutex>
#include <QQmlComponent>
#include <QQuickImageProvider>
#include <QTest>

namespace {

// Pictures drawn on request that note the size each was asked for, from whichever thread asks.
class SizeNotingPictures : public QQuickImageProvider {
public:
    SizeNotingPictures() : QQuickImageProvider(QQmlImageProviderBase::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override {
        {
            QMutexLocker lock(&m_mutex);
            m_asked[id].append(requestedSize);
        }
        const QSize drawn(requestedSize.width() > 0 ? requestedSize.width() : 64, requestedSize.height() > 0 ? requestedSize.height() : 64);
        QImage picture(drawn, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        if (size) *size = drawn;
        return picture;
    }

    QList<QSize> asked(const QString& id) const {
        QMutexLocker lock(&m_mutex);
        return m_asked.value(id);
    }

private:
    mutable QMutex m_mutex;
    QHash<QString, QList<QSize>> m_asked;
};

}  // namespace

// A card's picture is decoded once, at the size its box has on screen, even where the box gets
// that size only once its card is complete.
class MenuPictureTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
    }
    void cleanup() { GVariables::clear(); }

    void aPictureIsDecodedOnceAtItsBoxSize_data() {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QSize>("asked");
        // The category card's form: the box fills its card; a saved picture covers it.
        QTest::newRow("covering its card") << "source: 'image://sizes/cover'; cover: true" << QSize(200, 120);
        // The product tile's form: fitted to the box's width, its height kept in proportion.
        QTest::newRow("fitted to the width") << "source: 'image://sizes/fit'" << QSize(200, 0);
        // No saved picture: the placeholder, only scaled down, in the same box.
        QTest::newRow("the placeholder scaled down")
            << "placeholder: 'image://sizes/placeholder'; cover: true; placeholderScaledDown: true" << QSize(200, 120);
    }
    void aPictureIsDecodedOnceAtItsBoxSize() {
        QFETCH(QString, picture);
        QFETCH(QSize, asked);
        MainScreenRig rig;
        QVERIFY(rig.window);
        auto* pictures = new SizeNotingPictures;
        rig.engine->addImageProvider(QStringLiteral("sizes"), pictures);
        QQmlComponent component(rig.engine.get());
        component.setData(QStringLiteral("import QtQuick\nimport Kiosk\nItem { width: 200; height: 120\n"
                                         "MenuPicture { objectName: 'box'; anchors.fill: parent; %1 } }")
                              .arg(picture)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/MenuPictureCheck.qml")));
        std::unique_ptr<QObject> card(component.createWithInitialProperties({{QStringLiteral("parent"), QVariant::fromValue(rig.window->contentItem())}}));
        QVERIFY2(card, qPrintable(component.errorString()));
        auto* box = card->findChild<QQuickItem*>(QStringLiteral("box"));
        QVERIFY(box && !box->childItems().isEmpty());
        QTRY_COMPARE(box->childItems().constFirst()->property("status").toInt(), 1);  // Image.Ready
        const QString id = QUrl(picture.section(QLatin1Char('\''), 1, 1)).path().mid(1);
        QCOMPARE(pictures->asked(id), QList<QSize>{asked});
    }

private:
    WindowsMain m_root;
};

KIOSK_TEST(MenuPictureTest)
#include "tst_menupicture.moc"
