#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <qcoro/qcorotask.h>

// What the application bar shows: its height and the banner picture. The banner list is
// read from the local database each time a bar is built; while it has not arrived (or
// reading it failed) the bar shows a spinner, an empty list or a banner without saved
// picture shows the placeholder (decoded once for every bar). Its height is the settings
// state's preferred bar size.
class AppBarLogoModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(QUrl source READ source NOTIFY changed)
    Q_PROPERTY(QUrl placeholderSource READ placeholderSource CONSTANT)
    Q_PROPERTY(double barHeight READ barHeight NOTIFY changed)

public:
    explicit AppBarLogoModel(QObject* parent = nullptr);

    // Puts the built-in pictures' provider on the engine: the placeholder loads through it.
    void classBegin() override;
    void componentComplete() override {}

    // Reads the banner list and decides what to show.
    Q_INVOKABLE void load();
    QCoro::Task<void> reload();

    bool loading() const { return m_loading; }
    bool placeholder() const { return !m_loading && m_source.isEmpty(); }
    QUrl source() const { return m_source; }
    static QUrl placeholderSource();
    double barHeight() const;

    // Saved picture paths of the banner advertisements, in order (empty text: no saved
    // picture): the local database's banners unless a test puts a list in place.
    static std::function<QCoro::Task<QStringList>()> bannerPaths;
    static QCoro::Task<QStringList> savedBannerPaths();

Q_SIGNALS:
    void changed();

private:
    bool m_loading = true;
    QUrl m_source;
};
