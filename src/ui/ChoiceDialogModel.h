#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

class RouteHandle;

// One of the small choice dialogs of the ordering pages (language, payment type, delivery
// type): a title and a grid of choice buttons, two to a row. The entries are built anew
// whenever the settings or language state notifies, so the highlighted choice follows the
// shared state; a tap hands the entry's index to the dialog's own action.
class ChoiceDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the service that opens its screen")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QSizeF panelSize READ panelSize NOTIFY changed)
    Q_PROPERTY(QSizeF buttonSize READ buttonSize NOTIFY changed)
    Q_PROPERTY(bool closable READ closable CONSTANT)
    Q_PROPERTY(bool scrolls READ scrolls CONSTANT)

public:
    enum class Kind { Language, PaymentType, DeliveryType };

    // One button: its text, its icon (or, without one, its picture), whether it is the current choice.
    struct Choice {
        QString text;
        QUrl icon;
        QUrl picture;
        bool selected = false;
    };

    ChoiceDialogModel(Kind kind, QString title, std::function<QList<Choice>()> build,
                      std::function<QCoro::Task<void>(int, QPointer<RouteHandle>)> choose, QObject* parent = nullptr);

    // The dialog's own route: its close button and the actions close it.
    void attach(RouteHandle* route) { m_route = route; }

    QString title() const { return m_title; }
    QVariantList entries() const;
    const QList<Choice>& choices() const { return m_choices; }
    int count() const { return static_cast<int>(m_choices.size()); }
    QSizeF panelSize() const;
    QSizeF buttonSize() const;
    // Only the language dialog has a close button; it alone does not scroll.
    bool closable() const { return m_kind == Kind::Language; }
    bool scrolls() const { return m_kind != Kind::Language; }

    Q_INVOKABLE void choose(int index);
    Q_INVOKABLE void close();

    // The panel of a dialog with that many entries, and every choice button, on a screen of
    // that size under the tablet or the desktop rules.
    static QSizeF panelSize(Kind kind, int entries, QSizeF screen, bool tablet);
    static QSizeF buttonSize(QSizeF screen, bool tablet);

Q_SIGNALS:
    void changed();

private:
    void refresh();

    Kind m_kind;
    QString m_title;
    std::function<QList<Choice>()> m_build;
    std::function<QCoro::Task<void>(int, QPointer<RouteHandle>)> m_choose;
    QList<Choice> m_choices;
    QPointer<RouteHandle> m_route;
};
