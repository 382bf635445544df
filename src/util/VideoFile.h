#pragma once

#include <QString>

// Whether a media file with this extension is a video (advertisements may be videos).
bool isVideoExtension(const QString& extension);
