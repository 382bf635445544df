#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>

// What a reader that scales while it decodes made of a file.
struct ScaledPictureRead {
    QImage picture;  // null where it did not decode
    QString error;   // why it did not decode
};
