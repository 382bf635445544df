/*
 * Keeps one field's value and error message: setText() filters and stores, validate() judges what
 * is stored, and both announce a change through the same signal.
 */
#include "ui/SettingsFormField.h"

#include "state/Converter.h"
#include "core/GVariables.h"
#include "state/LanguageProvider.h"
#include "ui/CurrentTexts.h"

SettingsFormField::SettingsFormField(QString CurrentLanguageModel::*label, Input input, QObject* parent)
    : QObject(parent), m_label(label), m_input(input) {}

// Compares with the ASCII digits, so digits of other scripts go too: "80a 1" becomes "801", and
// "abc" becomes empty.
QString SettingsFormField::digitsOf(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    return digits;
}

void SettingsFormField::setText(const QString& text) {
    const QString value = digitsOnly() ? digitsOf(text) : text;
    // Characters the filter dropped are told back too, so that the field shows what was kept.
    if (value == m_text && value == text) return;
    m_text = value;
    Q_EMIT changed();
}

QString SettingsFormField::label() const { return texts().*m_label; }

bool SettingsFormField::validate() {
    QString message;
    // The text is not trimmed, so a single space passes as filled in.
    if (!readOnly() && m_text.isEmpty()) message = GVariables::converter().convertValueFromString(texts().enterHintMessage, label());
    if (message != m_errorText) {
        m_errorText = message;
        Q_EMIT changed();
    }
    return message.isEmpty();
}
