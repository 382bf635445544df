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

// The picture's box, also where it sits in a list's delegate.
QQuickItem* findBox(QQuickItem* item) {
    if (!item) return nullptr;
    if (item->objectName() == QLatin1String("box")) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findBox(child)) return found;
    return nullptr;
}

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
        QTest::addColumn<bool>("inList");
        // The category card's form: the box fills its card; a saved picture covers it.
        QTest::newRow("covering its card") << "source: 'image://sizes/cover'; cover: true" << QSize(200, 120) << false;
        // The product tile's form: fitted to the box's width, its height kept in proportion.
        QTest::newRow("fitted to the width") << "source: 'image://sizes/fit'" << QSize(200, 0) << false;
        // No saved picture: the placeholder, only scaled down, in the same box.
        QTest::newRow("the placeholder scaled down")
            << "placeholder: 'image://sizes/placeholder'; cover: true; placeholderScaledDown: true" << QSize(200, 120) << false;
        // The cards are a list's delegates, which get their size once made.
        QTest::newRow("a list's card covered") << "source: 'image://sizes/listcover'; cover: true" << QSize(200, 120) << true;
        QTest::newRow("a list's card fitted") << "source: 'image://sizes/listfit'" << QSize(200, 0) << true;
        QTest::newRow("a list's placeholder")
            << "placeholder: 'image://sizes/listplaceholder'; cover: true; placeholderScaledDown: true" << QSize(200, 120) << true;
    }
    void aPictureIsDecodedOnceAtItsBoxSize() {
        QFETCH(QString, picture);
        QFETCH(QSize, asked);
        QFETCH(bool, inList);
        MainScreenRig rig;
        QVERIFY(rig.window);
        auto* pictures = new SizeNotingPictures;
        rig.engine->addImageProvider(QStringLiteral("sizes"), pictures);
        QQmlComponent component(rig.engine.get());
        const QString card = inList ? QStringLiteral("import QtQuick\nimport Kiosk\nListView { width: 200; height: 400; model: 1\n"
                                                     "delegate: Item { width: ListView.view.width; height: 120\n"
                                                     "MenuPicture { objectName: 'box'; anchors.fill: parent; %1 } } }")
                                    : QStringLiteral("import QtQuick\nimport Kiosk\nItem { width: 200; height: 120\n"
                                                     "MenuPicture { objectName: 'box'; anchors.fill: parent; %1 } }");
        component.setData(card.arg(picture).toUtf8(),
                          QUrl(QStringLiteral("qrc:/MenuPictureCheck.qml")));
        std::unique_ptr<QObject> view(component.createWithInitialProperties({{QStringLiteral("parent"), QVariant::fromValue(rig.window->contentItem())}}));
        QVERIFY2(view, qPrintable(component.errorString()));
        QQuickItem* box = nullptr;
        QTRY_VERIFY((box = findBox(qobject_cast<QQuickItem*>(view.get()))));
        QVERIFY(!box->childItems().isEmpty());
        QTRY_COMPARE(box->childItems().constFirst()->property("status").toInt(), 1);  // Image.Ready
        const QString id = QUrl(picture.section(QLatin1Char('\''), 1, 1)).path().mid(1);
        QCOMPARE(pictures->asked(id), QList<QSize>{asked});

        // The card shows another file (a fresh read, a reused delegate): it is named at once,
        // at the same size.
        if (picture.startsWith(QLatin1String("source"))) {
            box->setProperty("source", QUrl(QStringLiteral("image://sizes/other")));
            QTRY_COMPARE(pictures->asked(QStringLiteral("other")), QList<QSize>{asked});
        }
    }

private:
    WindowsMain m_root;
};

KIOSK_TEST(MenuPictureTest)
#include "tst_menupicture.moc"
