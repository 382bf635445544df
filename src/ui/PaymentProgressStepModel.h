#pragma once

#include <QString>
#include <optional>
#include <vector>

struct CurrentLanguageModel;
class MediaPaths;

// The two pictures of a progress step: reached and not yet reached.
struct ConditionalIconModel {
    QString activeIcon;
    QString inactiveIcon;

    bool operator==(const ConditionalIconModel&) const = default;
};

// One step of the payment progress list. A step without a title shows the payment state's
// in-progress text.
struct PaymentProgressStepModel {
    int stepNumber = 0;
    std::optional<QString> title;
    bool isActive = false;
    ConditionalIconModel icons;

    // The fixed, untranslated label line above the title: "Adım-1".
    QString label() const;
    const QString& icon() const { return isActive ? icons.activeIcon : icons.inactiveIcon; }

    // The three steps for a status: reading the card (reached from 1), processing (from 2),
    // paid (from 3).
    static std::vector<PaymentProgressStepModel> forStatus(int status, const CurrentLanguageModel& texts,
                                                           const MediaPaths& media);

    bool operator==(const PaymentProgressStepModel&) const = default;
};
