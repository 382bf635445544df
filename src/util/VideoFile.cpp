/*
 * Looks up the MIME type of a made-up file name by its extension alone; no file is opened.
 */
#include "util/VideoFile.h"

#include <QMimeDatabase>

bool isVideoExtension(const QString& extension) {
    static const QMimeDatabase mimeTypes;
    const QMimeType type = mimeTypes.mimeTypeForFile(QStringLiteral("media.") + extension, QMimeDatabase::MatchExtension);
    return type.isValid() && type.name().contains(QLatin1String("video"));
}
