#pragma once

#include <QObject>

// Scrolls a screen's scrolling body from C++: the body listens to animateRequested and
// animates its offset there with the standard ease curve.
class ScrollController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int durationMs MEMBER durationMs CONSTANT)

public:
    using QObject::QObject;

    Q_INVOKABLE void animateTo(double offset) {
        lastOffset = offset;
        ++requests;
        Q_EMIT animateRequested(offset, durationMs);
    }

    int durationMs = 1000;
    double lastOffset = 0;
    int requests = 0;

Q_SIGNALS:
    void animateRequested(double offset, int durationMs);
};
