#pragma once

#include "models/CurrentLanguageModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>

// One field of the settings form: its text, its label (a catalogue text, read when shown) and
// the message its check left. A digits-only field drops every other character it is given; a
// read-only field has no check; a hidden field shows its text as dots.
class SettingsFormField : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a field of the settings form")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool hidden READ hidden CONSTANT)
    Q_PROPERTY(bool digitsOnly READ digitsOnly CONSTANT)
    Q_PROPERTY(bool readOnly READ readOnly CONSTANT)

public:
    enum class Input { Text, Hidden, DigitsOnly, ReadOnly };

    SettingsFormField(QString CurrentLanguageModel::*label, Input input, QObject* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    QString label() const;
    const QString& errorText() const { return m_errorText; }
    bool hidden() const { return m_input == Input::Hidden; }
    bool digitsOnly() const { return m_input == Input::DigitsOnly; }
    bool readOnly() const { return m_input == Input::ReadOnly; }

    // The field's check: an empty field fails with "Please enter the <label>", which stays
    // shown until the next check. A read-only field always passes.
    bool validate();

    // The text with every character but 0 to 9 removed.
    static QString digitsOf(const QString& text);

Q_SIGNALS:
    void changed();

private:
    QString CurrentLanguageModel::*m_label;
    Input m_input;
    QString m_text;
    QString m_errorText;
};
