/*
 * Checks the table that maps an allergen id, given as text, to the path of its picture, and that
 * the paths for ids 0 to 13 exist among the application's resources.
 */
#include "TestMain.h"
#include "core/GVariables.h"
#include "ui/MenuViewModel.h"

#include <QFile>
#include <QTest>

// The picture of each allergen id a product lists.
class AllergenPicturesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { GVariables::clear(); }

    void theIdPicksItsPicture_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path");
        QTest::newRow("lupine") << "0" << "assets/images/allergens/lupine.jpg";
        QTest::newRow("gluten") << "2" << "assets/images/allergens/gluten.jpg";
        QTest::newRow("treenuts") << "6" << "assets/images/allergens/treenuts.jpg";
        QTest::newRow("crustaceans") << "12" << "assets/images/allergens/crustaceanShellfish.jpg";
        QTest::newRow("mollusc") << "13" << "assets/images/allergens/mollusc.jpg";
        // The table ends at 13, so 14 is the first id without a picture.
        QTest::newRow("past the table") << "14" << "";
        QTest::newRow("negative") << "-1" << "";
        QTest::newRow("not a number") << "abc" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("decimal") << "1.5" << "";
    }
    void theIdPicksItsPicture() {
        QFETCH(QString, id);
        QFETCH(QString, path);
        const std::optional<QString> found = MenuViewModel::getAllergenPathFromId(id);
        // An empty path in a row stands for no result at all; a result holding an empty path would
        // fail here.
        QCOMPARE(found.has_value(), !path.isEmpty());
        QCOMPARE(found.value_or(QString()), path);
    }

    void everyPictureIsShipped() {
        for (int id = 0; id <= 13; ++id) {
            // value() throws when there is no picture, so a gap in the table fails the case too.
            const QString path = MenuViewModel::getAllergenPathFromId(QString::number(id)).value();
            // The prefix makes the lookup go to the compiled-in resources and not to the disk.
            QVERIFY2(QFile::exists(QStringLiteral(":/") + path), qPrintable(path));
        }
    }
};

KIOSK_TEST(AllergenPicturesTest)
#include "tst_allergenpictures.moc"
