#pragma once

#include <QQuickItem>
#include <QString>

// The first visible item of that object name at or under root, depth first; none when root is
// missing or hidden.
QQuickItem* findVisible(QQuickItem* root, const QString& name);
