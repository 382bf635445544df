#pragma once

#include "util/JsonRead.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtGlobal>

// A terminal's message as the fixtures hold it, its bytes as they are; a missing one stops the run.
inline QByteArray ccvFixture(const QString& name) {
    QFile file(QStringLiteral(KIOSK_TEST_FIXTURES "/ccv/") + name);
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The entries of one list of ccv/readings.json: what a reader that follows the XML standard
// makes of terminal messages among the fixtures (check_with_expat.py beside them checks each
// with Python's expat), for the kiosk's tests to compare with.
inline QList<Json> ccvReadings(const char* list) {
    const Json readings = JsonRead::parse(ccvFixture(QStringLiteral("readings.json")));
    QList<Json> entries;
    for (const Json& entry : readings[list]) entries.append(entry);
    return entries;
}
