#pragma once

#include <QQmlPropertyMap>

struct CurrentLanguageModel;

// The current catalogue as QML sees it: one property per catalogue text, named like the
// field (LanguageProvider.texts.okText). The properties come from the same declaration
// list as CurrentLanguageModel, filled at run time, so no text is declared twice. Screens
// only read them: a write from QML is refused and the text stays as it was.
class LanguageTexts : public QQmlPropertyMap {
    Q_OBJECT
public:
    explicit LanguageTexts(QObject* parent = nullptr);

    // Shows the texts of model; each property that changes notifies, then changed() follows once.
    void setModel(const CurrentLanguageModel& model);

Q_SIGNALS:
    void changed();

protected:
    QVariant updateValue(const QString& key, const QVariant& input) override;
};
