#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The bottom bar of the ordering pages: the back arrow while the page stack can pop, home
// (the kiosk ready for the next customer) and the customer language choice.
class BottomNavigationBarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool canPop READ canPop NOTIFY changed)

public:
    explicit BottomNavigationBarModel(QObject* parent = nullptr);

    bool canPop() const;
    Q_INVOKABLE void back();
    Q_INVOKABLE void home();
    Q_INVOKABLE void changeLanguage();

Q_SIGNALS:
    void changed();
};
