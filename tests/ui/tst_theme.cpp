/*
 * Guards the theme from two sides. One test searches the text of the QML files in the module's
 * resources for colours and font sizes written as literals; the other loads a small probe object
 * that reads theme values in QML and compares them with the values expected in C++.
 */
#include "TestMain.h"
#include "ui/Theme.h"

#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTest>
#include <memory>

// The screens draw with the theme: no screen writes a colour or a font size of its own, and a
// screen reads the same values as the C++ that hands colours to the dialogs.
class ThemeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noScreenWritesAColourOrAFontSizeOfItsOwn() {
        // Matches a quoted hex literal such as "#fff" or "#80000000"; colour names are not caught.
        const QRegularExpression colour(QStringLiteral(R"("#[0-9a-fA-F]{3,8}")"));
        // Catches a bare number of two or more digits within one statement: "font.pixelSize: 16"
        // matches, while "Theme.fontBody", "width/16" and "height * 0.05" do not.
        const QRegularExpression bareFontSize(QStringLiteral(R"(font\.pixelSize:[^\n;}]*(?<![\w.*/])\d{2,}(?![\w.]))"));
        int files = 0;
        QDirIterator it(QStringLiteral(":/qt-project.org/imports/Kiosk"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            ++files;
            const QRegularExpressionMatch literal = colour.match(text);
            QVERIFY2(!literal.hasMatch(), qPrintable(file.fileName() + QStringLiteral(": ") + literal.captured()));
            const QRegularExpressionMatch size = bareFontSize.match(text);
            QVERIFY2(!size.hasMatch(), qPrintable(file.fileName() + QStringLiteral(": ") + size.captured()));
        }
        // Without this count a wrong resource path would find no files and the test would pass
        // without checking anything.
        QVERIFY2(files > 50, "the screens' files were not found in the module's resources");
    }

    void aScreenReadsTheColoursAndSizesTheServicesUse() {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Kiosk\nQtObject {\n"
                          "  property color red: Theme.red\n  property color scrim: Theme.scrim\n"
                          "  property color tagGreen: Theme.tagGreen\n  property int body: Theme.fontBody\n}",
                          QUrl(QStringLiteral("qrc:/ThemeProbe.qml")));
        // The result is null when the probe does not compile, for instance because a theme name is
        // gone, and the message then gives the QML error.
        const std::unique_ptr<QObject> probe(component.create());
        QVERIFY2(probe, qPrintable(component.errorString()));
        QCOMPARE(probe->property("red").value<QColor>(), QColor(0xE5, 0x39, 0x35));
        // Translucent colours keep their alpha on the way to QML.
        QCOMPARE(probe->property("scrim").value<QColor>(), QColor(0, 0, 0, 0x99));
        // fromRgba takes the alpha from the constant too; the QColor constructor for such a value
        // would ignore it.
        QCOMPARE(probe->property("tagGreen").value<QColor>(), QColor::fromRgba(GColors::borderGreen));
        QCOMPARE(probe->property("body").toInt(), 16);
    }
};

KIOSK_TEST(ThemeTest)
#include "tst_theme.moc"
