#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

// What a card bridge sent, as the fixtures hold it, its bytes as they are; a missing one stops the run.
inline QByteArray ingenicoFixture(const char* name) {
    QFile file(QStringLiteral(KIOSK_TEST_FIXTURES "/ingenico/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", name);
    return file.readAll();
}
