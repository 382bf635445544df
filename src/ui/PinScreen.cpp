/*
 * Collects a typed PIN key by key and compares it with the one staffPin supplies. QML calls press,
 * which edits the entry or, on "Send", runs check; check ends in accepted or in an error text.
 * Each change of the entry, the masking or the error is announced through the one changed signal.
 */
#include "ui/PinScreen.h"

#include "core/GVariables.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"
#include "ui/CurrentTexts.h"

namespace {

// Compares without stopping at the first difference, so the time taken says nothing about
// how much of the entry was right.
bool sameText(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    // Unequal lengths count as a difference from the start, since the loop covers only the shorter
    // text: "12" against "123" matches in both compared bytes and still fails.
    unsigned difference = x.size() == y.size() ? 0u : 1u;
    const qsizetype n = qMin(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) difference |= unsigned(uchar(x[i]) ^ uchar(y[i]));
    return difference == 0;
}

}  // namespace

PinScreen::PinScreen(bool canExit, QObject* parent)
    : QObject(parent),
      staffPin([]() -> std::optional<QString> {
          const std::optional<DeviceInfoModel>& device = GVariables::settingProvider().deviceInfo();
          // Without a device record there is no PIN to match, and check then turns down every
          // entry.
          if (!device) return std::nullopt;
          return device->kioskPassword;
      }),
      m_canExit(canExit) {}

QStringList PinScreen::keyLabels() {
    return {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
            QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
            QStringLiteral("9"), QStringLiteral("x"), QStringLiteral("0"), QStringLiteral("Send")};
}

QString PinScreen::hint() const { return texts().staffPin; }

QString PinScreen::shownText() const { return m_hidden ? QString(m_entered.size(), QChar(0x2022)) : m_entered; }

void PinScreen::press(const QString& label) {
    if (label == QLatin1String("Send")) {
        check();
        return;
    }
    if (label == QLatin1String("x")) {
        if (m_entered.isEmpty()) return;
        m_entered.chop(1);
    } else if (label.size() == 1 && label.at(0).isDigit() && label.at(0).unicode() < 128) {
        // isDigit alone also accepts the digits of other scripts; the bound of 128 leaves only 0
        // to 9.
        m_entered += label;
    } else {
        return;  // not a key of the pad
    }
    Q_EMIT changed();
}

void PinScreen::toggleHidden() {
    m_hidden = !m_hidden;
    Q_EMIT changed();
}

void PinScreen::check() {
    if (m_entered.isEmpty()) {
        m_errorText = texts().enterThePin;
        Q_EMIT changed();
        return;
    }
    const std::optional<QString> pin = staffPin ? staffPin() : std::nullopt;
    if (pin && !pin->isEmpty() && sameText(m_entered, *pin)) {
        m_errorText.clear();
        Q_EMIT changed();
        Q_EMIT accepted();
        return;
    }
    // A wrong entry is dropped whole, so the next digit starts a new attempt. The message stays
    // while typing, because press leaves it alone until the next check.
    m_entered.clear();
    m_errorText = texts().pinIncorrect;
    Q_EMIT changed();
}
