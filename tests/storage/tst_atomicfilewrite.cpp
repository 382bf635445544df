/*
 * Checks that AtomicFileWrite::replace either puts the whole new content in place or leaves the
 * old file as it was. It returns std::nullopt on success and a readable reason on failure, so the
 * tests compare its result directly.
 */
#include "FullDisk.h"
#include "FileBytes.h"
#include "TestMain.h"
#include "util/AtomicFileWrite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class AtomicFileWriteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aFileIsReplacedWhole() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file"));
        QCOMPARE(AtomicFileWrite::replace(path, "first"), std::nullopt);
        QCOMPARE(AtomicFileWrite::replace(path, "second"), std::nullopt);
        QCOMPARE(bytesOf(path), QByteArray("second"));
        // Hidden files are listed too, so a temporary file left beside the target would show up
        // here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file")});
    }

    void aFolderThatIsNotThereIsAClearFailure() {
        QTemporaryDir dir;
        const std::optional<QString> failure = AtomicFileWrite::replace(dir.filePath(QStringLiteral("missing/file")), "x");
        QVERIFY(failure);
        // "Unknown error" is Qt's text for a device with no error set; finding it would mean the
        // real reason was lost.
        QVERIFY2(!failure->contains(QLatin1String("Unknown error")), qPrintable(*failure));
    }

    // The file layer's own buffer would take a small write and commit the file cut short.
    void aSmallFileOnAFullDiskIsRefusedWhole_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("smaller than the buffer") << 3000;
        QTest::newRow("larger than the buffer") << 300000;
    }
    void aSmallFileOnAFullDiskIsRefusedWhole() {
        QFETCH(int, size);
        FullDisk disk;
        if (!disk.isReady()) QSKIP(qPrintable(QStringLiteral("no small file system here: ") + disk.whyNot()));
        const QString path = disk.filePath(QStringLiteral("file"));
        // Written while there is still room, so there is an old content to lose once the disk is
        // full.
        QCOMPARE(AtomicFileWrite::replace(path, "old"), std::nullopt);
        disk.fill();
        // Both sizes must give the same message, whether the write fails at once or only when
        // buffered bytes are flushed.
        QCOMPARE(AtomicFileWrite::replace(path, QByteArray(size, 'n')), std::optional<QString>(QStringLiteral("no space left on the disk")));
        QCOMPARE(bytesOf(path), QByteArray("old"));
    }
};

KIOSK_TEST(AtomicFileWriteTest)
#include "tst_atomicfilewrite.moc"
