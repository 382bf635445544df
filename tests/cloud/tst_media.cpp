/*
 * Runs the media service against a cloud double and compares three things: the paths put into the
 * returned models, the bytes on disk and the requests the double received. Small builders make the
 * input models, waitForTask yields the result of a batch that should succeed, and failureOf yields
 * the text of one that should fail. Faults and scripted replies are set on the double before the
 * download starts. Progress is read from the SettingProvider that GVariables hands out, whose
 * media counts a test writes first, since they decide when the counter goes back to 0.
 */
#include "CloudFixture.h"
#include "TestMain.h"
#include "state/SettingProvider.h"

namespace {

// Makes one advertisement per name in the given order, with ids counting from 1, so a result can
// be matched to its input by index.
HomeAdsResponseModel adsWith(const QStringList& files) {
    HomeAdsResponseModel model;
    model.ads = QList<Ads>();
    qint64 id = 1;
    for (const QString& file : files) model.ads->append(Ads{.filename = file, .id = id++});
    return model;
}

// Makes one product for each entry, also for an empty string, which stands for a product without a
// picture. An empty first argument leaves the category itself without one.
CategoryModel categoryWith(const QString& picture, const QStringList& productPictures) {
    CategoryModel category;
    category.id = 1;
    category.displayPicture = picture;
    category.products = QList<ProductModel>();
    for (const QString& p : productPictures) {
        ProductModel product;
        product.displayPicture = p;
        category.products->append(product);
    }
    return category;
}

}  // namespace

class MediaDownloadsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The storage path appears in two forms: the request puts the account id 42 in front of it,
    // while the local file lies under the media folder without that id.
    void picturesAreFetchedIntoTheMediaFolder() {
        CloudFixture f;
        const HomeAdsResponseModel ads = waitForTask(f.media->downloadMediasAndGetInfo(adsWith({QStringLiteral("ads/summer.png")}), true));
        QCOMPARE(ads.ads->first().savedPath.value_or(QString()), f.mediaFile(QStringLiteral("ads/summer.png")));
        QCOMPARE(f.fileBytes(f.mediaFile(QStringLiteral("ads/summer.png"))), CloudDouble::pictureOf(QStringLiteral("ads/summer.png")));
        QCOMPARE(f.cloud.mediaRequests, QStringList{QStringLiteral("42/ads/summer.png")});
    }

    // With false as the last argument the models still get the paths their files would have, but
    // no request is sent and no file is created.
    void withoutMediaEveryPathIsSetAndNothingFetched() {
        CloudFixture f;
        const QList<CategoryModel> categories = waitForTask(f.media->downloadMediasForCategories(
            {categoryWith(QStringLiteral("menu/burgers.png"), {QStringLiteral("menu/cheese.png"), QString()})}, false));
        QCOMPARE(categories[0].savedPath.value_or(QString()), f.mediaFile(QStringLiteral("menu/burgers.png")));
        QCOMPARE(categories[0].products->at(0).savedPath.value_or(QString()), f.mediaFile(QStringLiteral("menu/cheese.png")));
        // An empty picture name gives no path at all, not the path of the media folder.
        QVERIFY(!categories[0].products->at(1).savedPath.has_value());

        KioskThemeSettingsModel theme;
        // The theme and the general settings have their local path written over the storage path
        // in the same field, whereas advertisements, categories and products keep both, with the
        // local one in savedPath.
        theme.kioskTheme = KioskTheme{.backgroundImage = QStringLiteral("theme/back.png")};
        QCOMPARE(waitForTask(f.media->downloadKioskThemeMedia(theme, false)).kioskTheme->backgroundImage.value_or(QString()),
                 f.mediaFile(QStringLiteral("theme/back.png")));
        GeneralSettingsModel general;
        general.logo = QStringLiteral("brand/logo.png");
        QCOMPARE(waitForTask(f.media->downloadGeneralSettingsMedia(general, false)).logo.value_or(QString()),
                 f.mediaFile(QStringLiteral("brand/logo.png")));
        QVERIFY(f.cloud.mediaRequests.isEmpty());
        QVERIFY(!QFile::exists(f.mediaFile(QStringLiteral("menu/burgers.png"))));
    }

    void unsafeNamesRefuseTheBatchBeforeAnythingIsFetched_data() {
        QTest::addColumn<QString>("path");
        // The rows aim at different parts of the path: some put the bad part in the last name,
        // others in a folder before it. Both have to be refused, which is why the test accepts
        // either of two messages.
        QTest::newRow("parent") << QStringLiteral("ads/..");
        QTest::newRow("current") << QStringLiteral("ads/.");
        // In the string itself this is ads/..\..\evil.png. Split at "/" alone, the last name looks
        // like one odd file name, but Windows also separates folders at the backslash and would
        // climb out of ads.
        QTest::newRow("backslash") << QStringLiteral("ads/..\\..\\evil.png");
        QTest::newRow("parent folder") << QStringLiteral("../../evil.png");
        QTest::newRow("backslash in a folder") << QStringLiteral("ads\\..\\../evil.png");
        // Names a Windows kiosk would read as others.
        QTest::newRow("parents with trailing blanks") << QStringLiteral("pics/.. /.. /evil.png");
        QTest::newRow("three dots") << QStringLiteral(".../evil.png");
        // Windows drops dots and blanks at the end of a name, so this name and the next would both
        // end up as evil.png there, a different file from the one asked for.
        QTest::newRow("a trailing dot") << QStringLiteral("ads/evil.png.");
        QTest::newRow("a trailing blank") << QStringLiteral("ads/evil.png ");
        QTest::newRow("a drive letter") << QStringLiteral("C:/evil.png");
        // On NTFS a colon after a file name selects a named stream of that file, so this would
        // write into summer.png and not into a file of its own.
        QTest::newRow("a stream") << QStringLiteral("ads/summer.png:evil");
        QTest::newRow("a newline") << QStringLiteral("ads/evil\n.png");
        // The hex escape ends at the "/" because that is no hex digit. Were a letter from a to f
        // placed right after \x01, the compiler would take it into the escape.
        QTest::newRow("a control character in a folder") << QStringLiteral("ads\x01/evil.png");
        // Windows reserves nul as a device name, and an extension after it does not change that.
        QTest::newRow("a device") << QStringLiteral("ads/nul.png");
    }
    void unsafeNamesRefuseTheBatchBeforeAnythingIsFetched() {
        QFETCH(QString, path);
        CloudFixture f;
        // The good name stands first on purpose. If names were checked one at a time while
        // downloading, summer.png would already have been requested when the bad one is reached;
        // the checks below demand that neither a request nor a file exists.
        const QString text = failureOf(f.media->downloadMediasAndGetInfo(adsWith({QStringLiteral("ads/summer.png"), path}), true));
        QVERIFY2(text.contains(QLatin1String("usable file name")) || text.contains(QLatin1String("usable folder")), qPrintable(text));
        QVERIFY(f.cloud.mediaRequests.isEmpty());
        QVERIFY(!QFile::exists(f.mediaFile(QStringLiteral("ads/summer.png"))));
        // Looks in the documents folder too, in case a path climbed out of the media folder.
        QVERIFY(!QFile::exists(QDir(f.world.documents()).filePath(QStringLiteral("evil.png"))));
    }

    // Without media nothing is written, so such a name costs only its own local path.
    void withoutMediaAnUnsafeNameOnlyLosesItsPath() {
        CloudFixture f;
        const HomeAdsResponseModel ads =
            waitForTask(f.media->downloadMediasAndGetInfo(adsWith({QStringLiteral("ads/.."), QStringLiteral("ads/summer.png")}), false));
        // An advertisement with an unusable name has no savedPath, and its neighbour in the same
        // batch still gets one.
        QVERIFY(!ads.ads->at(0).savedPath.has_value());
        QCOMPARE(ads.ads->at(1).savedPath.value_or(QString()), f.mediaFile(QStringLiteral("ads/summer.png")));
        OrderTagModel link;
        // Tags have their picture replaced in place, so a refused name shows as the untouched
        // storage path, here tags/a\b.png. The logo behaves the same way.
        link.tagGroup = TagGroup{.tags = QList<Tags>{Tags{.displayPicture = QStringLiteral("tags/a\\b.png")}}};
        const QList<OrderTagModel> tags = waitForTask(f.media->downloadMediasForOrderTags({link}, false));
        QCOMPARE(tags[0].tagGroup->tags->at(0).displayPicture.value_or(QString()), QStringLiteral("tags/a\\b.png"));
        GeneralSettingsModel general;
        general.logo = QStringLiteral("brand/..");
        QCOMPARE(waitForTask(f.media->downloadGeneralSettingsMedia(general, false)).logo.value_or(QString()), QStringLiteral("brand/.."));
        QVERIFY(f.cloud.mediaRequests.isEmpty());
    }

    // A path that ends with "/" gives no name of its own: its file is called "image".
    void aPathEndingWithASlashIsNamedImage_data() {
        QTest::addColumn<bool>("withMedia");
        QTest::newRow("with media") << true;
        QTest::newRow("without media") << false;
    }
    void aPathEndingWithASlashIsNamedImage() {
        QFETCH(bool, withMedia);
        CloudFixture f;
        // The double serves the body under the key "menu/", slash included, because the request
        // goes out with the storage path as it is; image is the name of the local file alone.
        f.cloud.mediaFiles.insert(QStringLiteral("menu/"), CloudDouble::pictureOf(QStringLiteral("folder")));
        const QList<CategoryModel> categories =
            waitForTask(f.media->downloadMediasForCategories({categoryWith(QString(), {QStringLiteral("menu/")})}, withMedia));
        QCOMPARE(categories[0].products->at(0).savedPath.value_or(QString()), f.mediaFile(QStringLiteral("menu/image")));
        // Without media no file is written, and reading the absent file is expected to give empty
        // bytes.
        QCOMPARE(f.fileBytes(f.mediaFile(QStringLiteral("menu/image"))), withMedia ? CloudDouble::pictureOf(QStringLiteral("folder")) : QByteArray());
    }

    // A picture the store does not have leaves the batch successful. The advertisement still gets
    // its local path although no file is there, so a savedPath does not prove that the file
    // exists.
    void aStoreWithoutTheFileIsNoFailure() {
        CloudFixture f;
        const HomeAdsResponseModel ads =
            waitForTask(f.media->downloadMediasAndGetInfo(adsWith({QStringLiteral("ads/missing.png")}), true));
        QCOMPARE(ads.ads->first().savedPath.value_or(QString()), f.mediaFile(QStringLiteral("ads/missing.png")));
        QVERIFY(!QFile::exists(f.mediaFile(QStringLiteral("ads/missing.png"))));
        // The theme background and the logo keep their storage path.
        KioskThemeSettingsModel theme;
        theme.kioskTheme = KioskTheme{.backgroundImage = QStringLiteral("theme/missing.png")};
        QCOMPARE(waitForTask(f.media->downloadKioskThemeMedia(theme, true)).kioskTheme->backgroundImage.value_or(QString()),
                 QStringLiteral("theme/missing.png"));
    }

    // The faults travel as int, which Qt Test can already store in a column, and are cast back in
    // the test; this spares registering the enum as a meta-type.
    void aFailedDownloadFailsTheBatchAndKeepsTheEarlierFile_data() {
        QTest::addColumn<int>("fault");
        QTest::newRow("server error") << int(CloudDouble::Fault::Error);
        QTest::newRow("dropped") << int(CloudDouble::Fault::Drop);
        QTest::newRow("stalled") << int(CloudDouble::Fault::Stall);
    }
    void aFailedDownloadFailsTheBatchAndKeepsTheEarlierFile() {
        QFETCH(int, fault);
        CloudFixture f;
        // The stalled row would otherwise last as long as the regular time limit. 300 ms keeps it
        // short and is still meant to be ample for the two pictures that are served normally.
        f.media->downloadTimeOut = std::chrono::milliseconds(300);
        f.writeFile(f.mediaFile(QStringLiteral("menu/cheese.png")), "EARLIER");
        f.cloud.setFault(QStringLiteral("/media/menu/cheese.png"), CloudDouble::Fault(fault));
        const QString text = failureOf(f.media->downloadMediasForCategories(
            {categoryWith(QStringLiteral("menu/burgers.png"), {QStringLiteral("menu/cheese.png"), QStringLiteral("drinks/cola.png")})},
            true));
        // The caller sees the text of the batch, not the cause of the single file.
        QCOMPARE(text, QStringLiteral("Download Category And Product Media Error"));
        QCOMPARE(f.fileBytes(f.mediaFile(QStringLiteral("menu/cheese.png"))), QByteArray("EARLIER"));
        // The other downloads of the batch ran to their end.
        QCOMPARE(f.fileBytes(f.mediaFile(QStringLiteral("drinks/cola.png"))), CloudDouble::pictureOf(QStringLiteral("drinks/cola.png")));
        // Two levels log: one event for the file that failed and one for the batch as a whole. The
        // stage of the first ends with a blank, which belongs to the string being matched.
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Download Media ")).size(), 1);
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Download Category And Product Media Error")).size(), 1);
    }

    // A reply that announces more than it sends is no picture, whether the store resets the
    // connection or closes it in order.
    void aDownloadCutShortKeepsTheEarlierFile_data() {
        QTest::addColumn<bool>("reset");
        QTest::newRow("reset") << true;
        QTest::newRow("closed") << false;
    }
    void aDownloadCutShortKeepsTheEarlierFile() {
        QFETCH(bool, reset);
        CloudFixture f;
        SettingProvider& settings = GVariables::settingProvider();
        settings.writeCategoryMediaCount(5);
        f.writeFile(f.mediaFile(QStringLiteral("menu/cheese.png")), "EARLIER");
        // The text has 12 characters and the added mark makes 13, while the reply announces 1000.
        // The download therefore ends 987 bytes short although the status is 200.
        HttpReply cut = HttpReply::text("PNG:thirteen", 200);
        cut.body += '!';
        QCOMPARE(cut.body.size(), 13);
        cut.announcedLength = 1000;
        cut.resetAfterBody = reset;
        f.cloud.script(QStringLiteral("/media/42/menu/cheese.png"), cut);

        const QString text = failureOf(f.media->downloadMediasForCategories({categoryWith(QString(), {QStringLiteral("menu/cheese.png")})}, true));
        QCOMPARE(text, QStringLiteral("Download Category And Product Media Error"));
        QCOMPARE(f.fileBytes(f.mediaFile(QStringLiteral("menu/cheese.png"))), QByteArray("EARLIER"));
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Download Media ")).size(), 1);
        // A file cut short does not count as received. The media count of 5 is far enough away
        // that a 0 here cannot come from a finished count starting over.
        QCOMPARE(settings.receivedValue(), 0);

        // Alone, the download fails the same way: a theme background cut short fails the settings.
        KioskThemeSettingsModel theme;
        // Uses the same storage path as the category picture, so the scripted short reply answers
        // this request too. Here the whole call has to fail, unlike for a theme background that
        // the store does not have.
        theme.kioskTheme = KioskTheme{.backgroundImage = QStringLiteral("menu/cheese.png")};
        QVERIFY(!failureOf(f.media->downloadKioskThemeMedia(theme, true)).isEmpty());
        QCOMPARE(f.fileBytes(f.mediaFile(QStringLiteral("menu/cheese.png"))), QByteArray("EARLIER"));
    }

    // A chunked picture whose connection ends inside a chunk is no picture, however the end
    // comes: the earlier file stays and the download fails as a broken connection does. The
    // end races the reader, so it is tried several times.
    void aChunkedPictureCutMidChunkKeepsTheEarlierFile_data() {
        QTest::addColumn<bool>("reset");
        QTest::newRow("reset") << true;
        QTest::newRow("closed") << false;
    }
    void aChunkedPictureCutMidChunkKeepsTheEarlierFile() {
        QFETCH(bool, reset);
        CloudFixture f;
        const QString local = f.mediaFile(QStringLiteral("menu/cheese.png"));
        const QString url = f.cloud.mediaBase() + QStringLiteral("42/menu/cheese.png");
        const QByteArray earlier = CloudDouble::pictureOf(QStringLiteral("earlier"));
        f.writeFile(local, earlier);
        HttpReply cut;
        // 13 bytes of a real picture are sent while 1000 are announced, so the beginning looks
        // right and the missing rest has to be noticed from the framing.
        cut.body = CloudDouble::pictureOf(QStringLiteral("menu/cheese.png")).left(13);
        cut.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("image/png")));
        cut.chunked = true;
        cut.announcedLength = 1000;
        cut.resetAfterBody = reset;
        f.cloud.script(QStringLiteral("/media/42/menu/cheese.png"), cut);
        constexpr int rounds = 8;
        for (int round = 0; round < rounds; ++round) {
            // Calls the download of a single file directly, without a batch around it. The file is
            // compared in each round, so one lucky ending cannot hide a round that overwrote it;
            // the message gives the number of the failing round.
            QVERIFY2(!failureOf(f.media->downloadMedia(MediaServices::categoryKind, local, url)).isEmpty(), qPrintable(QString::number(round)));
            QCOMPARE(f.fileBytes(local), earlier);
        }
        // One event per round. This has to be counted before the batch below, which fails on the
        // same picture and logs another event.
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Download Media ")).size(), rounds);
        QCOMPARE(failureOf(f.media->downloadMediasForCategories({categoryWith(QString(), {QStringLiteral("menu/cheese.png")})}, true)),
                 QStringLiteral("Download Category And Product Media Error"));
        QCOMPARE(f.fileBytes(local), earlier);
    }

    // The same framing sent whole is a picture like any other.
    void aWholeChunkedPictureIsWritten() {
        CloudFixture f;
        HttpReply whole;
        whole.body = CloudDouble::pictureOf(QStringLiteral("menu/cheese.png"));
        whole.chunked = true;
        f.cloud.script(QStringLiteral("/media/42/menu/cheese.png"), whole);
        const QString local = waitForTask(f.media->_getSavePath(QStringLiteral("menu/cheese.png")));
        // The task yields true for a file that was written. An answer that brings no file, such as
        // the redirect tested further down, yields false, and a broken transfer fails the task
        // instead.
        QCOMPARE(waitForTask(f.media->downloadMedia(MediaServices::categoryKind, local, f.cloud.mediaBase() + QStringLiteral("42/menu/cheese.png"))),
                 std::optional<bool>(true));
        QCOMPARE(f.fileBytes(local), whole.body);
    }

    // A reply that arrived whole but does not decode as a picture (a picture cut off at its
    // source, an error page sent with 200) keeps the earlier file and fails the download; a
    // video advertisement is taken as it comes.
    void aWholeReplyThatIsNoPictureKeepsTheEarlierFile_data() {
        QTest::addColumn<QByteArray>("body");
        // All three bodies arrive complete with their announced length, so the checks for short
        // transfers do not catch them; the content itself has to be examined.
        QTest::newRow("text") << QByteArray("<html>Service unavailable</html>");
        QTest::newRow("empty") << QByteArray();
        // Drops the last 20 bytes of a real picture. Its beginning is intact, so looking at the
        // first bytes alone would accept it.
        QTest::newRow("picture cut at its source") << CloudDouble::pictureOf(QStringLiteral("ads/summer.png")).chopped(20);
    }
    void aWholeReplyThatIsNoPictureKeepsTheEarlierFile() {
        QFETCH(QByteArray, body);
        CloudFixture f;
        const QByteArray earlier = CloudDouble::pictureOf(QStringLiteral("earlier"));
        f.writeFile(f.mediaFile(QStringLiteral("ads/summer.png")), earlier);
        // Replaces what the double serves for this name, while the name and the request stay the
        // same.
        f.cloud.mediaFiles.insert(QStringLiteral("ads/summer.png"), body);
        f.cloud.mediaFiles.insert(QStringLiteral("ads/intro.mp4"), "not decoded as a picture");
        QCOMPARE(failureOf(f.media->downloadMediasAndGetInfo(adsWith({QStringLiteral("ads/summer.png"), QStringLiteral("ads/intro.mp4")}), true)),
                 QStringLiteral("Download Media Error"));
        QCOMPARE(f.fileBytes(f.mediaFile(QStringLiteral("ads/summer.png"))), earlier);
        // The video is written although its content is plain text and its neighbour failed, which
        // shows that the decoding check is not applied to it.
        QCOMPARE(f.fileBytes(f.mediaFile(QStringLiteral("ads/intro.mp4"))), QByteArray("not decoded as a picture"));
        const QList<LogModel> logged = f.log->eventsWithStage(QStringLiteral("Download Media "));
        // A single event means that the video logged nothing. Its error has to name the storage
        // path, as the batch text does not say which file failed.
        QCOMPARE(logged.size(), 1);
        QVERIFY2(logged.first().error.value_or(QString()).contains(QLatin1String("ads/summer.png")), qPrintable(logged.first().error.value_or(QString())));
    }

    // The store's redirect is an answer like a 404: nothing is fetched from where it points.
    void aRedirectIsNotFollowed() {
        CloudFixture f;
        HttpReply moved = HttpReply::text("moved", 302);
        // The redirect points at another path on the same double, so following it would show up in
        // the list of requests checked below.
        moved.headers.append({"Location", f.cloud.mediaBase().toUtf8() + "42/drinks/cola.png"});
        f.cloud.script(QStringLiteral("/media/42/menu/cheese.png"), moved);
        const QString local = f.mediaFile(QStringLiteral("menu/cheese.png"));
        const QString url = f.cloud.mediaBase() + QStringLiteral("42/menu/cheese.png");
        // The result is false and not a failure, and the log stays empty, so a batch would carry
        // on past such a file.
        QCOMPARE(waitForTask(f.media->downloadMedia(MediaServices::categoryKind, local, url)), std::optional<bool>(false));
        QVERIFY(!QFile::exists(local));
        QVERIFY(f.cloud.requestsTo(QStringLiteral("/media/42/drinks/cola.png")).isEmpty());
        QVERIFY(f.log->events.isEmpty());
    }

    void theBatchStagesAndTexts_data() {
        QTest::addColumn<int>("batch");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("text");
        // The logged stage has two blanks after Download and the text given to the caller has one,
        // which is why they are separate columns. For order tags both strings are the same.
        QTest::newRow("ads") << 0 << QStringLiteral("Download  Media Error") << QStringLiteral("Download Media Error");
        QTest::newRow("order tags") << 1 << QStringLiteral("Download OrderTags Media Error") << QStringLiteral("Download OrderTags Media Error");
    }
    void theBatchStagesAndTexts() {
        QFETCH(int, batch);
        QFETCH(QString, stage);
        QFETCH(QString, text);
        CloudFixture f;
        f.cloud.setFault(QStringLiteral("/media"), CloudDouble::Fault::Error);
        QString failure;
        // The number from the data row picks the batch call, because the two take different
        // models.
        if (batch == 0) {
            failure = failureOf(f.media->downloadMediasAndGetInfo(adsWith({QStringLiteral("ads/summer.png")}), true));
        } else {
            OrderTagModel link;
            link.tagGroup = TagGroup{.tags = QList<Tags>{Tags{.displayPicture = QStringLiteral("tags/bacon.png")}}};
            failure = failureOf(f.media->downloadMediasForOrderTags({link}, true));
        }
        QCOMPARE(failure, text);
        QCOMPARE(f.log->eventsWithStage(stage).size(), 1);
    }

    // Each picture keeps the folders of its storage path: a product's picture and an order
    // tag's of the same file name stay two pictures.
    void picturesOfTheSameNameInOtherFoldersKeepTheirOwnFiles() {
        CloudFixture f;
        // Adds a second picture called cheese.png with its own content, so that a mix-up of the
        // two shows in the bytes and not just in the paths.
        f.cloud.mediaFiles.insert(QStringLiteral("other/deep/cheese.png"), CloudDouble::pictureOf(QStringLiteral("other")));
        const QList<CategoryModel> categories = waitForTask(f.media->downloadMediasForCategories(
            {categoryWith(QString(), {QStringLiteral("menu/cheese.png"), QStringLiteral("other/deep/cheese.png")})}, true));
        QCOMPARE(categories[0].products->at(0).savedPath.value_or(QString()), f.mediaFile(QStringLiteral("menu/cheese.png")));
        QCOMPARE(categories[0].products->at(1).savedPath.value_or(QString()), f.mediaFile(QStringLiteral("other/deep/cheese.png")));
        QCOMPARE(f.fileBytes(f.mediaFile(QStringLiteral("menu/cheese.png"))), CloudDouble::pictureOf(QStringLiteral("menu/cheese.png")));
        QCOMPARE(f.fileBytes(f.mediaFile(QStringLiteral("other/deep/cheese.png"))), CloudDouble::pictureOf(QStringLiteral("other")));
        OrderTagModel link;
        link.tagGroup = TagGroup{.tags = QList<Tags>{Tags{.displayPicture = QStringLiteral("tags/cheese.png")}}};
        waitForTask(f.media->downloadMediasForOrderTags({link}, true));
        // Reads the menu picture again after the order tags were fetched. If files were stored by
        // name alone, tags/cheese.png would have replaced it by now.
        QCOMPARE(f.fileBytes(f.mediaFile(QStringLiteral("menu/cheese.png"))), CloudDouble::pictureOf(QStringLiteral("menu/cheese.png")));
        QCOMPARE(f.fileBytes(f.mediaFile(QStringLiteral("tags/cheese.png"))), CloudDouble::pictureOf(QStringLiteral("tags/cheese.png")));
    }

    void orderTagPicturesBecomeLocalPaths() {
        CloudFixture f;
        OrderTagModel empty;
        // A group with an empty tag list stands first to show that it neither fails nor
        // disappears: the filled group must still be at index 1 of the result.
        empty.tagGroup = TagGroup{.tags = QList<Tags>()};
        OrderTagModel link;
        link.tagGroup = TagGroup{.tags = QList<Tags>{Tags{.displayPicture = QStringLiteral("tags/bacon.png")}, Tags{.displayPicture = QString()}}};
        const QList<OrderTagModel> out = waitForTask(f.media->downloadMediasForOrderTags({empty, link}, true));
        QCOMPARE(out[1].tagGroup->tags->at(0).displayPicture.value_or(QString()), f.mediaFile(QStringLiteral("tags/bacon.png")));
        // The fallback "x" separates two cases: an empty picture name has to come back as an empty
        // string, and a field without a value would turn into "x" and fail.
        QCOMPARE(out[1].tagGroup->tags->at(1).displayPicture.value_or(QStringLiteral("x")), QString());
        QCOMPARE(f.fileBytes(f.mediaFile(QStringLiteral("tags/bacon.png"))), CloudDouble::pictureOf(QStringLiteral("tags/bacon.png")));
    }

    // Within one synchronisation's run a picture already fetched into its file is not fetched
    // again, and it counts in the progress as it did the first time; after the run it is.
    void aRunFetchesAPictureOnceAndCountsItEachTime() {
        CloudFixture f;
        SettingProvider& settings = GVariables::settingProvider();
        // The count is 5 so that the four steps below stay under it. With 4, the last one would
        // reach the count and set the received value back to 0.
        settings.writeOrderTagMediaCount(5);
        OrderTagModel link;
        link.tagGroup = TagGroup{.tags = QList<Tags>{Tags{.displayPicture = QStringLiteral("tags/bacon.png")},
                                                     Tags{.displayPicture = QStringLiteral("tags/cheese.png")}}};
        {
            // The run lasts as long as this object, which is why it needs a name and its own
            // block; an unnamed temporary would end at once and the second batch would fetch
            // again.
            const MediaServices::Run run(*f.media);
            waitForTask(f.media->downloadMediasForOrderTags({link}, true));
            QCOMPARE(settings.receivedValue(), 2);
            const QList<OrderTagModel> again = waitForTask(f.media->downloadMediasForOrderTags({link}, true));
            // Two pictures in two batches count as 4, though the double saw one request for each.
            // The progress counts pictures handled, not transfers.
            QCOMPARE(settings.receivedValue(), 4);
            QCOMPARE(again[0].tagGroup->tags->at(1).displayPicture.value_or(QString()), f.mediaFile(QStringLiteral("tags/cheese.png")));
            QCOMPARE(f.cloud.mediaRequests.count(QStringLiteral("42/tags/bacon.png")), 1);
            QCOMPARE(f.cloud.mediaRequests.count(QStringLiteral("42/tags/cheese.png")), 1);
        }
        // The block has ended and the run with it, so the same picture is requested a second time.
        waitForTask(f.media->downloadMediasForOrderTags({link}, true));
        QCOMPARE(f.cloud.mediaRequests.count(QStringLiteral("42/tags/bacon.png")), 2);
    }

    void aFileWithoutLengthIsWrittenButNotCounted() {
        CloudFixture f;
        // The double now leaves out the length of its replies. The picture is still complete and
        // gets written, but the progress has no total to go by and does not move.
        f.cloud.mediaWithoutLength = true;
        SettingProvider& settings = GVariables::settingProvider();
        settings.writeHomeAdsMediaCount(1);
        waitForTask(f.media->downloadMediasAndGetInfo(adsWith({QStringLiteral("ads/summer.png")}), true));
        QCOMPARE(f.fileBytes(f.mediaFile(QStringLiteral("ads/summer.png"))), CloudDouble::pictureOf(QStringLiteral("ads/summer.png")));
        QVERIFY(!settings.mediaDownloading());
        QCOMPARE(settings.receivedValue(), 0);

        f.cloud.mediaWithoutLength = false;
        // With a count of 2, one received file leaves the progress at 1 and still running, and the
        // total shown is that count, 2, not a number of bytes.
        settings.writeHomeAdsMediaCount(2);
        waitForTask(f.media->downloadMediasAndGetInfo(adsWith({QStringLiteral("ads/summer.png")}), true));
        QCOMPARE(settings.receivedValue(), 1);
        QVERIFY(settings.mediaDownloading());
        QCOMPARE(settings.downloadTotalMediaLength().value_or(QString()), QStringLiteral("2"));
    }

    void progressCountsTowardsTheKindsCount() {
        CloudFixture f;
        SettingProvider& settings = GVariables::settingProvider();
        // With a count of 10 the calls show 1 to 7, and the eighth, equal to 10 - 2, sets the
        // value back to 0 and ends the downloading state. The 100 passed each time is a length in
        // bytes, yet every call adds 1.
        settings.writeCategoryMediaCount(10);
        // The category count ends two files early, then counts from 1 again.
        for (int i = 1; i <= 7; ++i) {
            f.media->showDownloadProgress(100, MediaServices::categoryKind);
            QCOMPARE(settings.receivedValue(), i);
            QVERIFY(settings.mediaDownloading());
        }
        f.media->showDownloadProgress(100, MediaServices::categoryKind);
        QCOMPARE(settings.receivedValue(), 0);
        QVERIFY(!settings.mediaDownloading());
        // The total has to be present but empty after the end; a missing value would become "x"
        // and fail.
        QCOMPARE(settings.downloadTotalMediaLength().value_or(QStringLiteral("x")), QString());
        f.media->showDownloadProgress(100, MediaServices::categoryKind);
        QCOMPARE(settings.receivedValue(), 1);

        // Other kinds, an unknown total and an empty file.
        settings.writeReceivedValue(3);
        // The value 3 is a mark: neither a theme file nor a length of -1, meaning unknown, may
        // change it.
        f.media->showDownloadProgress(100, MediaServices::themeKind);
        f.media->showDownloadProgress(-1, MediaServices::categoryKind);
        QCOMPARE(settings.receivedValue(), 3);
        // A length of 0 does not count as a file but sets the value from 3 back to 0.
        f.media->showDownloadProgress(0, MediaServices::categoryKind);
        QCOMPARE(settings.receivedValue(), 0);

        // Order tags use their full count: with 2, the second call ends the progress, without the
        // two files taken off for categories.
        settings.writeOrderTagMediaCount(2);
        f.media->showDownloadProgress(10, MediaServices::orderTagsKind);
        f.media->showDownloadProgress(10, MediaServices::orderTagsKind);
        QCOMPARE(settings.receivedValue(), 0);
        QVERIFY(!settings.mediaDownloading());
    }
};

KIOSK_TEST(MediaDownloadsTest)
#include "tst_media.moc"
