/*
 * Compares EightBitEncoding's tables with those of Python's codecs, and checks how encoding names
 * are looked up. One python3 process gets all the names and prints a row per encoding; the test
 * finds that row's encoding by name and compares its 256 entries with what ours() makes of the
 * same bytes. The comparison is between strings, so both sides must write a character in the same
 * notation. The other slots need no Python.
 */
#include "TestMain.h"
#include "util/EightBitEncoding.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

// Each entry goes to Python as a codec name and is later compared with name(), so it must be
// spelled exactly as EightBitEncoding reports it and be known to Python.
const QStringList names{QStringLiteral("US-ASCII"),    QStringLiteral("ISO-8859-1"),   QStringLiteral("ISO-8859-2"),   QStringLiteral("ISO-8859-3"),
                        QStringLiteral("ISO-8859-4"),  QStringLiteral("ISO-8859-5"),   QStringLiteral("ISO-8859-6"),   QStringLiteral("ISO-8859-7"),
                        QStringLiteral("ISO-8859-8"),  QStringLiteral("ISO-8859-9"),   QStringLiteral("ISO-8859-10"),  QStringLiteral("ISO-8859-11"),
                        QStringLiteral("ISO-8859-13"), QStringLiteral("ISO-8859-14"),  QStringLiteral("ISO-8859-15"),  QStringLiteral("ISO-8859-16"),
                        QStringLiteral("windows-1250"), QStringLiteral("windows-1251"), QStringLiteral("windows-1252"), QStringLiteral("windows-1253"),
                        QStringLiteral("windows-1254"), QStringLiteral("windows-1255"), QStringLiteral("windows-1256"), QStringLiteral("windows-1257"),
                        QStringLiteral("windows-1258")};

// Every byte of each encoding as Python's codecs read it: one line per encoding, its name and
// then 256 entries, the character's number in hex or "-" where the byte is undefined.
const char* pythonTables = R"(
import sys
for name in sys.argv[1:]:
    row = [name]
    for byte in range(256):
        try:
            row.append('%x' % ord(bytes([byte]).decode(name)))
        except UnicodeDecodeError:
            row.append('-')
    print(' '.join(row))
)";

// Writes one byte in the script's notation: lower-case hex without leading zeros, or "-" when
// undefined. Byte 0x80 in windows-1252 is the euro sign, U+20AC, and gives "20ac".
QString ours(const EightBitEncoding& encoding, int byte) {
    const char c = static_cast<char>(byte);
    qsizetype decoded = 0;
    const QString text = encoding.decode(QByteArrayView(&c, 1), &decoded);
    // The count tells an undefined byte from byte 0, which decodes to U+0000 and gives "0".
    // Returning here also keeps at(0) off an empty string.
    if (decoded == 0) return QStringLiteral("-");
    return QString::number(text.at(0).unicode(), 16);
}

}  // namespace

class EightBitEncodingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The tables are those of a reader outside the kiosk, byte for byte.
    void everyByteReadsAsPythonsCodecsReadIt() {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty()) QSKIP("python3 is not installed");
        QProcess process;
        process.start(python, QStringList{QStringLiteral("-c"), QString::fromLatin1(pythonTables)} + names);
        // False when the process could not start as well as when two minutes pass; the exit code
        // means something only after this.
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 0);
        const QStringList lines = QString::fromLatin1(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), names.size());
        for (const QString& line : lines) {
            const QStringList row = line.split(QLatin1Char(' '));
            // The name and 256 entries. This keeps row.at(byte + 1) in range below: byte 0x41 is
            // entry 66, since the name holds entry 0.
            QCOMPARE(row.size(), 257);
            const std::optional<EightBitEncoding> encoding = EightBitEncoding::named(row.first());
            QVERIFY2(encoding, qPrintable(row.first()));
            QCOMPARE(encoding->name(), row.first());
            for (int byte = 0; byte < 256; ++byte)
                QVERIFY2(ours(*encoding, byte) == row.at(byte + 1),
                         qPrintable(QStringLiteral("%1, byte 0x%2: %3, Python reads %4").arg(row.first()).arg(byte, 2, 16, QLatin1Char('0')).arg(ours(*encoding, byte), row.at(byte + 1))));
        }
    }

    void namesAreReadAsDeclarationsWriteThem_data() {
        QTest::addColumn<QString>("declared");
        QTest::addColumn<QString>("name");  // empty: not one of these encodings
        QTest::newRow("upper case") << QStringLiteral("ISO-8859-7") << QStringLiteral("ISO-8859-7");
        QTest::newRow("an underscore") << QStringLiteral("iso_8859-7") << QStringLiteral("ISO-8859-7");
        QTest::newRow("no hyphens") << QStringLiteral("ISO88597") << QStringLiteral("ISO-8859-7");
        QTest::newRow("windows in capitals") << QStringLiteral("WINDOWS-1252") << QStringLiteral("windows-1252");
        QTest::newRow("cp") << QStringLiteral("cp1250") << QStringLiteral("windows-1250");
        QTest::newRow("latin1") << QStringLiteral("Latin1") << QStringLiteral("ISO-8859-1");
        QTest::newRow("ascii") << QStringLiteral("ascii") << QStringLiteral("US-ASCII");
        QTest::newRow("no part 12") << QStringLiteral("ISO-8859-12") << QString();
        QTest::newRow("no part 17") << QStringLiteral("ISO-8859-17") << QString();
        QTest::newRow("windows-1259") << QStringLiteral("windows-1259") << QString();
        QTest::newRow("utf-8 is no 8-bit table") << QStringLiteral("UTF-8") << QString();
        // The row with cp1250 is accepted, so the cp prefix alone does not decide: the number must
        // belong to a known table as well.
        QTest::newRow("a DOS code page") << QStringLiteral("cp437") << QString();
        QTest::newRow("a prefix only") << QStringLiteral("ISO-8859-") << QString();
    }
    void namesAreReadAsDeclarationsWriteThem() {
        QFETCH(QString, declared);
        QFETCH(QString, name);
        const std::optional<EightBitEncoding> encoding = EightBitEncoding::named(declared);
        QCOMPARE(encoding ? encoding->name() : QString(), name);
    }

    void decodingStopsAtTheFirstUndefinedByte() {
        const EightBitEncoding windows1252 = *EightBitEncoding::named(u"windows-1252");
        qsizetype decoded = -1;
        // The space after each \x escape ends it; "\x805" would be read as one escape. 0x81 is
        // undefined in windows-1252, so the four bytes before it are decoded and the 6 after it is
        // not reached.
        QCOMPARE(windows1252.decode("\x80 5 \x81 6", &decoded), QStringLiteral("€ 5 "));
        QCOMPARE(decoded, qsizetype(4));
        QCOMPARE(windows1252.decode("\x93ok\x94", &decoded), QStringLiteral("“ok”"));
        QCOMPARE(decoded, qsizetype(4));
        // Empty input must write 0 over the 4 left by the call before.
        QCOMPARE(windows1252.decode("", &decoded), QString());
        QCOMPARE(decoded, qsizetype(0));
    }
};

KIOSK_TEST(EightBitEncodingTest)
#include "tst_eight_bit_encoding.moc"
