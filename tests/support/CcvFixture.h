#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

// A terminal's message as the fixtures hold it, its bytes as they are; a missing one stops the run.
inline QByteArray ccvFixture(const QString& name) {
    QFile file(QStringLiteral(KIOSK_TEST_FIXTURES "/ccv/") + name);
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}
