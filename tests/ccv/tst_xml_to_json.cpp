#include "TestMain.h"
#include "platform/XmlToJson.h"
#include "util/AppError.h"

#include <QTest>

namespace {
// JSON written with single quotes for legibility.
QString q(const char* text) { return QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"')); }
}  // namespace

class XmlToJsonTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsElementsTheGDataWay_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("json");
        QTest::newRow("attributes and text")
            << QStringLiteral("<A x=\"1\" y=\"two\">hello</A>") << q("{'A':{'x':'1','y':'two','$t':'hello'}}");
        QTest::newRow("empty element") << QStringLiteral("<A/>") << q("{'A':{}}");
        QTest::newRow("nested, layout blanks dropped")
            << QStringLiteral("<A>\n  <B k=\"v\"/>\n  <C>text</C>\n</A>") << q("{'A':{'B':{'k':'v'},'C':{'$t':'text'}}}");
        QTest::newRow("one repeated child is an object")
            << QStringLiteral("<A><L>one</L></A>") << q("{'A':{'L':{'$t':'one'}}}");
        QTest::newRow("repeated children are a list in order")
            << QStringLiteral("<A><L>1</L><M/><L>2</L><L>3</L></A>") << q("{'A':{'L':[{'$t':'1'},{'$t':'2'},{'$t':'3'}],'M':{}}}");
        QTest::newRow("text kept with its blanks")
            << QStringLiteral("<A>  padded  </A>") << q("{'A':{'$t':'  padded  '}}");
        QTest::newRow("entities and character references")
            << QStringLiteral("<A v=\"a&amp;b&quot;\">&lt;x&gt; &#233;</A>") << q("{'A':{'v':'a&b\\\"','$t':'<x> é'}}");
        QTest::newRow("cdata") << QStringLiteral("<A><![CDATA[<raw>]]></A>") << q("{'A':{'$t':'<raw>'}}");
        QTest::newRow("default namespace")
            << QStringLiteral("<A xmlns=\"urn:x\" RequestID=\"5\"><B/></A>") << q("{'A':{'xmlns':'urn:x','RequestID':'5','B':{}}}");
        QTest::newRow("prefixed names")
            << QStringLiteral("<p:A xmlns:p=\"urn:p\" p:k=\"v\"><p:B>t</p:B></p:A>")
            << q("{'p$A':{'xmlns$p':'urn:p','p$k':'v','p$B':{'$t':'t'}}}");
        QTest::newRow("declaration and comments ignored")
            << QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- c --><A>x<!-- c -->y</A>") << q("{'A':{'$t':'xy'}}");
        QTest::newRow("non-ascii text") << QStringLiteral("<A>Café ĞÜ</A>") << q("{'A':{'$t':'Café ĞÜ'}}");
    }
    void readsElementsTheGDataWay() {
        QFETCH(QString, xml);
        QFETCH(QString, json);
        QCOMPARE(JsonRead::dump(XmlToJson::convert(xml)), json);
    }

    void malformedTextFails_data() {
        QTest::addColumn<QString>("xml");
        QTest::newRow("empty") << QString();
        QTest::newRow("not xml") << QStringLiteral("hello");
        QTest::newRow("unclosed") << QStringLiteral("<A><B></A>");
        QTest::newRow("two roots") << QStringLiteral("<A/><B/>");
        QTest::newRow("truncated") << QStringLiteral("<A x=\"1");
        QTest::newRow("undefined prefix") << QStringLiteral("<p:A/>");
    }
    void malformedTextFails() {
        QFETCH(QString, xml);
        QVERIFY_THROWS_EXCEPTION(AppError, XmlToJson::convert(xml));
    }
};

KIOSK_TEST(XmlToJsonTest)
#include "tst_xml_to_json.moc"
