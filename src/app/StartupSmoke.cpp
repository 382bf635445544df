/*
 * Checks that a started kiosk really draws its first page, then ends the run with code 0, or with
 * 1 when the time bound passes first. watch() hooks into the window's frame signals: a page is
 * first seen in the scene, then synchronised to the renderer, then swapped to the screen, and only
 * then reported. Flags carry that progress between the GUI and render threads, while the reports
 * themselves are queued back to this object's thread. Pictures follow the same path but don't
 * affect the outcome.
 */
#include "app/StartupSmoke.h"

#include "core/NavigationService.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>

namespace {

QObject* objectIn(const QVariant& value) { return value.value<QObject*>(); }

// Searches depth first for the item whose routeHandle property is this route. The route must not
// be null, as items without that property also yield null and would match.
QQuickItem* findPage(QQuickItem* item, const QObject* route) {
    if (!item) return nullptr;
    if (objectIn(item->property("routeHandle")) == route) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findPage(child, route)) return found;
    return nullptr;
}

}  // namespace

StartupSmoke::Request StartupSmoke::requested(const QStringList& arguments) {
    Request request;
    // Either the environment variable or the argument is enough; the hold option alone does not
    // enable the run.
    request.enabled = qEnvironmentVariable("KIOSK_SMOKE") == QStringLiteral("1");
    const QString holdOption = QStringLiteral("--smoke-hold-ms");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QStringLiteral("--smoke")) {
            request.enabled = true;
        } else if (argument == holdOption || argument.startsWith(holdOption + u'=')) {
            // Both forms are accepted: "--smoke-hold-ms 500" takes the next argument and skips it,
            // "--smoke-hold-ms=500" cuts the value off after the equals sign. When the option
            // stands last, value() gives an empty string, which then fails as a number.
            const QString value = argument == holdOption ? arguments.value(++i) : argument.mid(holdOption.size() + 1);
            bool ok = false;
            request.holdMs = value.toInt(&ok);
            if (!ok || request.holdMs < 0) request.error = QStringLiteral("%1 needs a number of milliseconds, not \"%2\"").arg(holdOption, value);
        }
    }
    return request;
}

StartupSmoke::StartupSmoke(QObject* parent) : QObject(parent) {
    // Started at construction, so the reported times and the bound include whatever happens before
    // watch().
    m_clock.start();
    m_bound.setSingleShot(true);
    connect(&m_bound, &QTimer::timeout, this, &StartupSmoke::onBoundElapsed);
}

void StartupSmoke::watch(QQuickWindow* window, NavigationService* navigator) {
    m_window = window;
    m_navigator = navigator;
    connect(window, &QQuickWindow::afterAnimating, this, &StartupSmoke::onBeforeFrame, Qt::DirectConnection);
    // The two below run on the render thread where there is one: they touch the flags only.
    connect(
        window, &QQuickWindow::beforeSynchronizing, this,
        [this] {
            // Synchronising copies the scene to the renderer. Without this middle step, the swap
            // of an older frame, still being rendered when the page entered the scene, would pass
            // for one that shows it.
            if (m_pageInScene) m_pageSynchronised = true;
            if (m_picturesInScene) m_picturesSynchronised = true;
        },
        Qt::DirectConnection);
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            ++m_frames;
            // The exchange lets only the first such frame report; later swaps find the flag
            // already set.
            if (m_pageSynchronised && !m_reported.exchange(true))
                QMetaObject::invokeMethod(this, &StartupSmoke::onFirstPageDrawn, Qt::QueuedConnection);
            if (m_picturesSynchronised && !m_picturesReported.exchange(true))
                QMetaObject::invokeMethod(this, &StartupSmoke::onPicturesDrawn, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    // Only what is left of the bound is waited: if 1200 ms have gone, the timer runs for boundMs
    // minus 1200. Once the bound is used up it is 0, not negative, and fires as soon as the event
    // loop runs.
    m_bound.start(std::max<qint64>(0, boundMs - m_clock.elapsed()));
}

void StartupSmoke::onBeforeFrame() {
    // Once set, the flag stays, so the item tree is no longer searched for it on each frame.
    if (!m_pageInScene && shownTopPage()) m_pageInScene = true;
    if (!m_picturesInScene && shownTopPageWithPictures()) m_picturesInScene = true;
}

QQuickItem* StartupSmoke::shownTopPageWithPictures() const {
    QQuickItem* page = shownTopPage();
    // A page without a picturesDrawn property reads as false, so it never counts as having its
    // pictures.
    return page && page->property("picturesDrawn").toBool() ? page : nullptr;
}

QQuickItem* StartupSmoke::shownTopPage() const {
    if (!m_window || !m_navigator) return nullptr;
    const RouteHandle* top = m_navigator->top();
    if (!top) return nullptr;
    QQuickItem* page = findPage(m_window->contentItem(), top);
    // A page that exists but is hidden or has no area yet would put nothing on the screen, so it
    // does not count.
    if (!page || !page->isVisible() || page->width() <= 0 || page->height() <= 0) return nullptr;
    return page;
}

void StartupSmoke::onFirstPageDrawn() {
    // The report was queued, so the bound may have ended the run in the meantime; whichever comes
    // first decides.
    if (m_done || m_drawn) return;
    m_drawn = true;
    m_bound.stop();
    const RouteHandle* top = m_navigator ? m_navigator->top() : nullptr;
    std::printf("%s (%s) after %lld ms\n", drawnLine, top ? qPrintable(top->source().toString()) : "",
                static_cast<long long>(m_clock.elapsed()));
    std::fflush(stdout);
    Q_EMIT firstPageDrawn();
    // The run stays up for holdMs before it ends, which leaves time for the pictures to be
    // reported too.
    QTimer::singleShot(holdMs, this, [this] { end(0); });
}

// Only written: the run still ends holdMs after the first page.
void StartupSmoke::onPicturesDrawn() {
    if (m_done) return;
    const RouteHandle* top = m_navigator ? m_navigator->top() : nullptr;
    std::printf("%s (%s) after %lld ms\n", picturesDrawnLine, top ? qPrintable(top->source().toString()) : "",
                static_cast<long long>(m_clock.elapsed()));
    std::fflush(stdout);
    Q_EMIT picturesDrawn();
}

void StartupSmoke::onBoundElapsed() {
    if (m_done || m_drawn) return;
    QString missing;
    if (!m_navigator || !m_navigator->top())
        missing = QStringLiteral("no page was opened");
    else if (m_frames == 0)
        missing = QStringLiteral("no frame was drawn");
    else
        missing = QStringLiteral("frames were drawn, but never one showing the first page %1").arg(m_navigator->top()->source().toString());
    qCritical().noquote() << QStringLiteral("The kiosk did not draw its first page within %1 ms: %2").arg(boundMs).arg(missing);
    end(1);
}

void StartupSmoke::end(int code) {
    if (m_done) return;
    m_done = true;
    // A finish callback, when set, replaces leaving the event loop; the guard above makes either
    // happen once at most.
    if (finish) finish(code);
    else QCoreApplication::exit(code);
}
