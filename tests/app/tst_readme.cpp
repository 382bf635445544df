/*
 * Two tests hold the project's README against the code and the checkout. One cuts the
 * Configuration section out of the text, gathers its table rows by key and compares them with the
 * rows built from KioskSettings::entries, in both directions. The other collects the image paths
 * in the whole text and looks each up below the checkout's root. Both read the file through the
 * same helper, which gives an empty text when it can't be opened, so each checks for emptiness
 * first.
 */
#include "TestMain.h"
#include "core/KioskConfig.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {
// The macro must expand to a string literal, since the path is joined to it at compile time.
// cleanPath resolves the three steps up from the fixtures folder as text, without asking the disk.
const QString root = QDir::cleanPath(QStringLiteral(KIOSK_TEST_FIXTURES "/../../.."));

QString readme() {
    QFile file(root + QStringLiteral("/README.md"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// The text of one "## " section, up to the next.
QString section(const QString& text, const QString& title) {
    // The leading newline ties the match to a line start, and the closing one to the whole title.
    // A "### " line doesn't match, because a third # stands where the space is expected.
    const QString heading = QStringLiteral("\n## ") + title + QLatin1Char('\n');
    const qsizetype start = text.indexOf(heading);
    if (start < 0) return {};
    const qsizetype end = text.indexOf(QStringLiteral("\n## "), start + heading.size());
    // A length of -1 takes everything to the end, for the last section of the file.
    return text.mid(start, end < 0 ? -1 : end - start);
}

// A string_view needn't end in a zero byte, so the length is passed along.
QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The cells the README's table gives a setting: its key, its default (empty: none), its meaning.
QStringList cells(const KioskSettingEntry& entry) {
    const QString fallback = fromView(entry.defaultValue);
    return {QLatin1Char('`') + fromView(entry.key) + QLatin1Char('`'), fallback.isEmpty() ? QString() : QLatin1Char('`') + fallback + QLatin1Char('`'),
            fromView(entry.meaning)};
}

QStringList cells(const QString& row) {
    QStringList found = row.trimmed().split(QLatin1Char('|'));
    // "| a | b |" splits into four parts, the first and last empty; mid(1, 2) leaves "a" and "b".
    if (found.size() >= 2) found = found.mid(1, found.size() - 2);  // what lies outside the outer bars
    for (QString& cell : found) cell = cell.trimmed();
    return found;
}
}  // namespace

class ReadmeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The configuration table names every key the kiosk reads, with its default and meaning as
    // declared, and no key it does not read. On a difference the expected table is printed.
    void theConfigurationTableIsTheDeclaredSettings() {
        const QString configuration = section(readme(), QStringLiteral("Configuration"));
        QVERIFY2(!configuration.isEmpty(), "the README has no Configuration section");
        // With MultilineOption ^ and $ match at each line, so capture 0 is one whole row. Rows
        // whose first cell isn't in backquotes are passed over.
        static const QRegularExpression keyRow(QStringLiteral("^\\|\\s*`([^`]*)`\\s*\\|.*$"), QRegularExpression::MultilineOption);
        QMap<QString, QStringList> rows;  // by key, as the README has them
        QStringList failures;
        for (auto match = keyRow.globalMatch(configuration); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            if (rows.contains(found.captured(1))) failures << QStringLiteral("twice: ") + found.captured(1);
            rows.insert(found.captured(1), cells(found.captured(0)));
        }
        QStringList expected;
        for (const KioskSettingEntry& entry : KioskSettings::entries) {
            const QString key = KioskConfig::key(entry.setting);
            const QStringList wanted = cells(entry);
            expected << QStringLiteral("| ") + wanted.join(QStringLiteral(" | ")) + QStringLiteral(" |");
            // take removes the row it returns, so what is left in rows after the loop is the keys
            // no setting claims.
            if (!rows.contains(key)) failures << QStringLiteral("missing: ") + key;
            else if (const QStringList readme = rows.take(key); readme != wanted)
                failures << QStringLiteral("%1 reads \"%2\", declared \"%3\"").arg(key, readme.join(QStringLiteral(" | ")), wanted.join(QStringLiteral(" | ")));
        }
        for (const QString& key : rows.keys()) failures << QStringLiteral("not a setting of the kiosk: ") + key;
        if (!failures.isEmpty())
            qInfo().noquote() << "The table as the settings are declared (core/KioskSettings.h):\n" + expected.join(QLatin1Char('\n'));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
    }

    // Every picture the README shows is in the checkout.
    void everyPictureItShowsExists() {
        const QString text = readme();
        QVERIFY(!text.isEmpty());
        // Capture 1 is the source of an HTML img tag, capture 2 the target of a Markdown image.
        // The second stops at white space, so a title after the path is left out.
        static const QRegularExpression picture(QStringLiteral("<img[^>]*\\ssrc=\"([^\"]+)\"|!\\[[^\\]]*\\]\\(([^)\\s]+)"));
        int shown = 0;
        QStringList missing;
        for (auto match = picture.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            const QString path = found.captured(1).isEmpty() ? found.captured(2) : found.captured(1);
            ++shown;
            if (!QFileInfo(QDir(root).filePath(path)).isFile()) missing << path;
        }
        // Without this, a pattern that matched nothing would let the test pass with no picture
        // looked at.
        QVERIFY(shown > 0);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }
};

KIOSK_TEST(ReadmeTest)
#include "tst_readme.moc"
