/*
 * Shows one text at a time on a single-shot timer and queues those that arrive meanwhile. The
 * current text is itself the state: non-empty means a toast is up, and each timeout moves on to
 * the next.
 */
#include "state/GetToast.h"

#include "core/GVariables.h"
#include "state/LanguageProvider.h"

GetToast::GetToast(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &GetToast::advance);
}

void GetToast::bind() { m_bound = true; }

void GetToast::showConnectionErrorToast(const QString& detail) {
    if (!m_bound) return;
    QString text = GVariables::languageProvider().currentLanguage().connectionProblem;
    if (!detail.isEmpty()) text += QStringLiteral(" (") + detail + QLatin1Char(')');
    show(text);
}

void GetToast::show(const QString& text) {
    // Empty text is refused because it would read as no toast showing.
    if (!m_bound || text.isEmpty()) return;
    if (showing()) {
        m_queue.append(text);
        return;
    }
    m_current = text;
    m_timer.start(showMs);
    Q_EMIT changed();
}

void GetToast::advance() {
    // Needed when advance is called before the timeout and nothing waits: the timer must not fire
    // again.
    m_timer.stop();
    m_current = m_queue.isEmpty() ? QString() : m_queue.takeFirst();
    if (showing()) m_timer.start(showMs);
    Q_EMIT changed();
}
