#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// The staff PIN pad: its own keypad (no system keyboard), the entry shown as dots until the
// eye is tapped, and the check against the staff PIN of the device record. The staff PIN is
// only compared, never shown or logged. A new pad is made each time the dialog opens.
class PinScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the service that opens its screen")
    Q_PROPERTY(bool canExit READ canExit CONSTANT)
    Q_PROPERTY(QStringList keyLabels READ keyLabels CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString shownText READ shownText NOTIFY changed)
    Q_PROPERTY(int enteredLength READ enteredLength NOTIFY changed)
    Q_PROPERTY(bool hidden READ hidden NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    explicit PinScreen(bool canExit, QObject* parent = nullptr);

    bool canExit() const { return m_canExit; }
    static QStringList keyLabels();
    QString hint() const;
    // The entry as the field shows it: one dot per digit while hidden.
    QString shownText() const;
    int enteredLength() const { return int(m_entered.size()); }
    bool hidden() const { return m_hidden; }
    // Empty, "Please enter the pin" or "Pin is not correct".
    QString errorText() const { return m_errorText; }

    // A key of the pad: a digit appends it, "x" removes the last one, "Send" runs the check.
    Q_INVOKABLE void press(const QString& label);
    Q_INVOKABLE void toggleHidden();

    // The staff PIN to compare with: the device record's in the settings state, read at
    // each check; none (or an empty PIN) accepts no entry.
    std::function<std::optional<QString>()> staffPin;

Q_SIGNALS:
    void changed();
    // The entry matched the staff PIN.
    void accepted();

private:
    void check();

    bool m_canExit;
    QString m_entered;
    bool m_hidden = true;
    QString m_errorText;
};
