#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// The connection-problem toast over every page. Toasts queue: each shows for showMs, the
// next one waits its turn. Nothing shows before the root window's toast host has bound
// itself (bind()).
class GetToast : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool showing READ showing NOTIFY changed)

public:
    explicit GetToast(QObject* parent = nullptr);

    // The toast host of the root window calls it once it exists; kept for the run.
    Q_INVOKABLE void bind();
    bool bound() const { return m_bound; }

    // "connectionProblem" text, plus " (detail)" when a detail is given.
    void showConnectionErrorToast(const QString& detail = {});
    // Queues any text as a toast.
    void show(const QString& text);

    QString text() const { return m_current; }
    bool showing() const { return !m_current.isEmpty(); }
    QStringList waiting() const { return m_queue; }

    // The end of the shown toast: the next waiting one follows (the timer's handler).
    void advance();

    int showMs = 2000;

Q_SIGNALS:
    void changed();

private:
    QTimer m_timer;
    QStringList m_queue;
    QString m_current;
    bool m_bound = false;
};
