#pragma once

#include <QObject>

// The current text catalogue, the language list and the locale.
class LanguageProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};
