/*
 * Checks the conversion of XML text to JSON: the shape of the result, the handling of namespaces,
 * and which documents are refused. Table-driven slots get their rows from the _data slot of the
 * same name. convert() keeps prefixes and xmlns declarations in the JSON, while
 * convertInNamespace() reads one vocabulary, drops its prefixes and refuses elements outside it.
 * Refusals arrive as an AppError. The helpers at the top build documents of a chosen size, so the
 * bounds XmlToJson declares can be tried exactly and one step beyond.
 */
#include "TestMain.h"
#include "platform/XmlToJson.h"
#include "util/AppError.h"

#include <QTest>

namespace {
// JSON written with single quotes for legibility.
QString q(const char* text) { return QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"')); }

QString nested(int depth) { return QStringLiteral("<a>").repeated(depth) + QStringLiteral("</a>").repeated(depth); }

// Each attribute has its own name, a0="0", a1="1" and so on, since a repeated name would make the
// document malformed rather than too large.
QString withAttributes(int count) {
    QString xml = QStringLiteral("<A");
    for (int i = 0; i < count; ++i) xml += QStringLiteral(" a%1=\"%1\"").arg(i);
    return xml + QStringLiteral("/>");
}

// Sixteen declarations a level, all in scope at the innermost element.
QString withNamespaces(int count) {
    QString xml;
    int levels = 0;
    // The inner loop advances i and the outer one counts the elements opened: 40 declarations give
    // three levels with 16, 16 and 8. levels then says how many closing tags are needed.
    for (int i = 0; i < count; ++levels) {
        xml += QStringLiteral("<a");
        for (int n = 0; n < 16 && i < count; ++n, ++i) xml += QStringLiteral(" xmlns:p%1=\"urn:%1\"").arg(i);
        xml += QLatin1Char('>');
    }
    // p0 is declared on the outermost element, so this one resolves only while that declaration is
    // still in scope. count must be at least 1, or p0 is never declared.
    return xml + QStringLiteral("<p0:b/>") + QStringLiteral("</a>").repeated(levels);
}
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
        // The shape depends on the number of children: one L gives an object, two or more give a
        // list, so a reader of the JSON has to expect both.
        QTest::newRow("one repeated child is an object")
            << QStringLiteral("<A><L>one</L></A>") << q("{'A':{'L':{'$t':'one'}}}");
        // The list stands where the first L was, ahead of M, although two of its entries come
        // after M in the XML.
        QTest::newRow("repeated children are a list in order")
            << QStringLiteral("<A><L>1</L><M/><L>2</L><L>3</L></A>") << q("{'A':{'L':[{'$t':'1'},{'$t':'2'},{'$t':'3'}],'M':{}}}");
        QTest::newRow("text kept with its blanks")
            << QStringLiteral("<A>  padded  </A>") << q("{'A':{'$t':'  padded  '}}");
        // q() turns every single quote into a double one, so the quote inside the value is written
        // here as a JSON escape: the string holds \" after a&b.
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
        // The dump is compared as one string, so the order of members counts as well as their
        // values.
        QCOMPARE(JsonRead::dump(XmlToJson::convert(xml)), json);
    }

    void aVocabularyIsReadByNamespaceNotByPrefix_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("json");
        // Six spellings of one document must give this same result: no prefixes left, and xmlns
        // written once, on the root, even where the XML declares it by prefix or again below.
        const QString twin = q("{'A':{'xmlns':'urn:v','k':'1','B':{'$t':'t'}}}");
        QTest::newRow("default namespace") << QStringLiteral("<A xmlns=\"urn:v\" k=\"1\"><B>t</B></A>") << twin;
        QTest::newRow("prefixed") << QStringLiteral("<p:A xmlns:p=\"urn:v\" k=\"1\"><p:B>t</p:B></p:A>") << twin;
        QTest::newRow("default on the root, a second prefix below")
            << QStringLiteral("<A xmlns=\"urn:v\" xmlns:n=\"urn:v\" k=\"1\"><n:B>t</n:B></A>") << twin;
        QTest::newRow("declared again below") << QStringLiteral("<p:A xmlns:p=\"urn:v\" k=\"1\"><B xmlns=\"urn:v\">t</B></p:A>") << twin;
        QTest::newRow("one prefix bound to another namespace below, unused")
            << QStringLiteral("<p:A xmlns:p=\"urn:v\" k=\"1\"><B xmlns=\"urn:v\" xmlns:p=\"urn:w\">t</B></p:A>") << twin;
        // Only the plain k="1" survives. An attribute without a prefix is in no namespace, so p:k
        // is a different attribute although p is bound to the vocabulary itself.
        QTest::newRow("attributes in a namespace left out")
            << QStringLiteral("<p:A xmlns:p=\"urn:v\" xmlns:x=\"urn:x\" x:k=\"2\" p:k=\"3\" k=\"1\" xml:lang=\"nl\"><p:B>t</p:B></p:A>") << twin;
        QTest::newRow("no namespace") << QStringLiteral("<A k=\"1\"><B>t</B></A>") << q("{'A':{'k':'1','B':{'$t':'t'}}}");
        // A root in no namespace is accepted, and the namespace declared on B below it leaves no
        // xmlns in the result.
        QTest::newRow("no namespace, the vocabulary's below")
            << QStringLiteral("<A k=\"1\"><B xmlns=\"urn:v\">t</B></A>") << q("{'A':{'k':'1','B':{'$t':'t'}}}");
        QTest::newRow("no namespace declared empty again") << QStringLiteral("<A xmlns=\"\" k=\"1\"><B xmlns=\"\">t</B></A>")
                                                           << q("{'A':{'k':'1','B':{'$t':'t'}}}");
    }
    void aVocabularyIsReadByNamespaceNotByPrefix() {
        QFETCH(QString, xml);
        QFETCH(QString, json);
        QCOMPARE(JsonRead::dump(XmlToJson::convertInNamespace(xml, QStringLiteral("urn:v"))), json);
    }

    // Inside an element of the vocabulary, one in no namespace belongs to another vocabulary,
    // as one in a named namespace does.
    void elementsOutsideTheVocabularyAreRefused_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("error");
        const QString w = QStringLiteral("XML refused: the element %1 is in the namespace urn:w, not in urn:v");
        const QString none = QStringLiteral("XML refused: the element %1 is in no namespace, not in urn:v");
        QTest::newRow("the root") << QStringLiteral("<A xmlns=\"urn:w\"/>") << w.arg(u"A");
        QTest::newRow("a child") << QStringLiteral("<A xmlns=\"urn:v\"><w:B xmlns:w=\"urn:w\"/></A>") << w.arg(u"w:B");
        // The inner binding of p hides the outer one, so p:B is in urn:w although p:A is in urn:v.
        QTest::newRow("a prefix bound again below") << QStringLiteral("<p:A xmlns:p=\"urn:v\"><p:B xmlns:p=\"urn:w\"/></p:A>") << w.arg(u"p:B");
        QTest::newRow("a child in no namespace") << QStringLiteral("<A xmlns=\"urn:v\"><B xmlns=\"\">t</B></A>") << none.arg(u"B");
        // A prefixed declaration sets no default namespace: B without a prefix is in none, even
        // inside p:A.
        QTest::newRow("an unprefixed child below a prefixed root") << QStringLiteral("<p:A xmlns:p=\"urn:v\"><B>t</B></p:A>") << none.arg(u"B");
        QTest::newRow("deeper down") << QStringLiteral("<A xmlns=\"urn:v\"><B><C xmlns=\"\"/></B></A>") << none.arg(u"C");
        QTest::newRow("below the vocabulary inside a document in none")
            << QStringLiteral("<A><B xmlns=\"urn:v\"><C xmlns=\"\"/></B></A>") << none.arg(u"C");
    }
    void elementsOutsideTheVocabularyAreRefused() {
        QFETCH(QString, xml);
        QFETCH(QString, error);
        try {
            XmlToJson::convertInNamespace(xml, QStringLiteral("urn:v"));
            // Reached only when nothing was thrown; without it an accepted document would pass the
            // test.
            QFAIL("the document was read");
        } catch (const AppError& e) {
            QCOMPARE(AppError::textOf(e), error);
        }
    }

    void manyDistinctChildrenAreReadInOrder() {
        // A hundred thousand children under one parent: every key is new, and each is found
        // by its own index rather than by searching the ones before it.
        constexpr int count = 100000;
        QString xml = QStringLiteral("<DeviceRequest RequestID=\"1\">");
        for (int i = 0; i < count; ++i) xml += QStringLiteral("<c%1/>").arg(i);
        xml += QStringLiteral("<c7>again</c7></DeviceRequest>");
        const Json json = XmlToJson::convert(xml);
        const Json& request = json["DeviceRequest"];
        // The RequestID attribute and c0 to c99999 make 100001 members. The second c7 adds none:
        // it joins the first in a list at that key's place, so c99999 stays last.
        QCOMPARE(int(request.size()), count + 1);
        QCOMPARE(request.begin().key(), std::string("RequestID"));
        QCOMPARE(std::next(request.begin()).key(), std::string("c0"));
        QCOMPARE(std::prev(request.end()).key(), std::string("c99999"));
        QCOMPARE(JsonRead::dump(request["c7"]), q("[{},{'$t':'again'}]"));
    }

    void manyRepeatedChildrenBecomeOneList() {
        constexpr int count = 100000;
        QString xml = QStringLiteral("<Output>");
        for (int i = 0; i < count; ++i) xml += QStringLiteral("<TextLine>%1</TextLine>").arg(i);
        xml += QStringLiteral("</Output>");
        const Json json = XmlToJson::convert(xml);
        QCOMPARE(int(json["Output"]["TextLine"].size()), count);
        // Text stays a string even when it is a number: the last entry holds "99999".
        QCOMPARE(json["Output"]["TextLine"][count - 1]["$t"].get<std::string>(), std::to_string(count - 1));
    }

    void documentsWithinTheBoundsAreRead_data() {
        QTest::addColumn<QString>("xml");
        // The bounds are inclusive: exactly maxDepth levels, maxAttributes attributes and
        // maxNamespacesInScope declarations are read here, and one more of each is refused in
        // documentsBeyondTheBoundsAreRefused.
        QTest::newRow("deepest nesting") << nested(XmlToJson::maxDepth);
        QTest::newRow("most attributes") << withAttributes(XmlToJson::maxAttributes);
        QTest::newRow("most namespaces") << withNamespaces(XmlToJson::maxNamespacesInScope);
        // Each declaration ends with its own B, so the thousand siblings do not add up; the bound
        // is on declarations in scope, not in the whole document.
        QTest::newRow("namespaces that go out of scope")
            << QStringLiteral("<A>") + QString(QStringLiteral("<B xmlns=\"urn:b\"/>")).repeated(1000) + QStringLiteral("</A>");
        // An equals sign in text or inside quotes starts no attribute and must not count towards
        // the bound.
        QTest::newRow("equals signs in text and quoted values")
            << QStringLiteral("<A v=\"%1\">%2</A>").arg(QString(200, QLatin1Char('=')), QString(200, QLatin1Char('=')));
        // The apostrophe in the comment opens no quoted value; taking it for one would misread the
        // tags after it. C and D each hold the other kind of quote.
        QTest::newRow("a quote in a comment")
            << QStringLiteral("<A><!-- it's --><B a='1' b=\"2\"/><C x=\"'\"/><D y='\"' z='3'/></A>");
        QTest::newRow("a closing bracket in a value") << QStringLiteral("<A v=\"a>b\" w=\"c\"/>");
    }
    void documentsWithinTheBoundsAreRead() {
        QFETCH(QString, xml);
        // Reading without an exception is the whole check; one that escapes makes the test fail.
        XmlToJson::convert(xml);
    }

    void documentsBeyondTheBoundsAreRefused_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("error");
        QTest::newRow("nested too deep") << nested(XmlToJson::maxDepth + 1)
                                         << QStringLiteral("XML refused: elements are nested deeper than %1 levels").arg(XmlToJson::maxDepth);
        QTest::newRow("ten thousand levels") << nested(10000)
                                             << QStringLiteral("XML refused: elements are nested deeper than %1 levels").arg(XmlToJson::maxDepth);
        QTest::newRow("too many attributes") << withAttributes(XmlToJson::maxAttributes + 1)
                                             << QStringLiteral("XML refused: an element has more than %1 attributes").arg(XmlToJson::maxAttributes);
        QTest::newRow("a hundred thousand attributes") << withAttributes(100000)
                                                       << QStringLiteral("XML refused: an element has more than %1 attributes").arg(XmlToJson::maxAttributes);
        QTest::newRow("too many namespaces") << withNamespaces(XmlToJson::maxNamespacesInScope + 1)
                                             << QStringLiteral("XML refused: more than %1 namespace declarations are in scope").arg(XmlToJson::maxNamespacesInScope);
        // The refusal is for the declaration itself, whatever the entity would expand to: three
        // times 4000 characters here.
        QTest::newRow("document type") << QStringLiteral("<!DOCTYPE A [<!ENTITY e \"%1\">]><A>&e;&e;&e;</A>").arg(QString(4000, QLatin1Char('x')))
                                       << QStringLiteral("XML refused: a document type declaration is not accepted");
    }
    void documentsBeyondTheBoundsAreRefused() {
        QFETCH(QString, xml);
        QFETCH(QString, error);
        try {
            XmlToJson::convert(xml);
            QFAIL("the document was read");
        } catch (const AppError& e) {
            QCOMPARE(AppError::textOf(e), error);
        }
    }

    void malformedTextFails_data() {
        QTest::addColumn<QString>("xml");
        QTest::newRow("empty") << QString();
        QTest::newRow("not xml") << QStringLiteral("hello");
        QTest::newRow("unclosed") << QStringLiteral("<A><B></A>");
        QTest::newRow("two roots") << QStringLiteral("<A/><B/>");
        QTest::newRow("truncated") << QStringLiteral("<A x=\"1");
        // The tags are well-formed as plain XML, but p is bound to no namespace, so the name
        // cannot be resolved.
        QTest::newRow("undefined prefix") << QStringLiteral("<p:A/>");
    }
    void malformedTextFails() {
        QFETCH(QString, xml);
        QVERIFY_THROWS_EXCEPTION(AppError, XmlToJson::convert(xml));
    }
};

KIOSK_TEST(XmlToJsonTest)
#include "tst_xml_to_json.moc"
