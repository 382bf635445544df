#pragma once

#include <QObject>

// Watches every press on a window (pages, dialogs and their barriers alike) without
// taking it from the item below.
class PressObserver : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void watch(QObject* window);

Q_SIGNALS:
    void pressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
