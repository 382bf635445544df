#pragma once

#include <QObject>

// A shared holder kept for the menu; it carries no state of its own.
class MenuNavigationProvier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};
