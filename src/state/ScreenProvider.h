#pragma once

#include <QObject>

// A shared holder kept for the screens; it carries no state of its own.
class ScreenProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};
