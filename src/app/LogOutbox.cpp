#include "app/LogOutbox.h"

#include "util/JsonRead.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace {
constexpr int formatVersion = 1;
// Far beyond the bound's size in any form: a larger file is no outbox of ours.
constexpr qint64 largestFile = 64LL * 1024 * 1024;

std::optional<QString> textOr(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}
}  // namespace

LogOutbox::LogOutbox(QString path, int maxEvents, qint64 maxBytes)
    : m_path(std::move(path)), m_maxEvents(std::max(1, maxEvents)), m_maxBytes(std::max<qint64>(1024, maxBytes)) {}

bool LogOutbox::isEmpty() {
    load();
    return m_entries.empty();
}

int LogOutbox::size() {
    load();
    return int(m_entries.size());
}

void LogOutbox::load() {
    if (m_loaded) return;
    m_loaded = true;
    QFile file(m_path);
    if (!file.exists()) return;
    const bool readable = file.size() <= largestFile && file.open(QIODevice::ReadOnly);
    const std::optional<Json> stored = readable ? JsonRead::tryParse(file.readAll()) : std::nullopt;
    file.close();
    const Json* events = nullptr;
    if (stored && stored->is_object() && stored->value("version", 0) == formatVersion) {
        const auto it = stored->find("events");
        if (it != stored->end() && it->is_array()) events = &*it;
    }
    if (!events) {
        // Kept aside for a person to look at, never read again.
        const QString aside = m_path + QStringLiteral(".unreadable");
        QFile::remove(aside);
        QFile::rename(m_path, aside);
        qWarning().noquote() << "The log outbox could not be read; it was moved to" << aside;
        return;
    }
    for (const Json& item : *events) {
        if (!item.is_object()) continue;
        Entry entry;
        entry.seq = item.value("seq", qint64(0));
        entry.event = textOr(item, "event").value_or(QString());
        entry.post = item.value("post", false) && !entry.event.isEmpty();
        entry.cloudLog = textOr(item, "cloudLog");
        const auto master = item.find("masterUserId");
        if (master != item.end() && master->is_number_integer()) entry.masterUserId = master->get<qint64>();
        entry.charge = item.value("charge", false);
        if (entry.seq <= m_lastSeq || (!entry.post && !entry.cloudLog)) continue;  // out of order, or nothing due
        m_lastSeq = entry.seq;
        m_entries.push_back(std::move(entry));
    }
}

void LogOutbox::save() {
    Json events = Json::array();
    for (const Entry& e : m_entries) {
        Json item = Json::object();
        item["seq"] = e.seq;
        item["event"] = e.event.toStdString();
        item["post"] = e.post;
        item["cloudLog"] = jsonOrNull(e.cloudLog);
        item["masterUserId"] = jsonOrNull(e.masterUserId);
        item["charge"] = e.charge;
        events.push_back(std::move(item));
    }
    const Json document{{"version", formatVersion}, {"events", std::move(events)}};
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(JsonRead::dump(document).toUtf8());
        if (file.commit()) return;
    }
    qWarning().noquote() << "The log outbox could not be written to" << m_path << ":" << file.errorString();
}

qint64 LogOutbox::bytes() const {
    qint64 total = 0;
    for (const Entry& e : m_entries) total += e.event.size() + (e.cloudLog ? e.cloudLog->size() : 0) + 64;
    return total;
}

void LogOutbox::makeRoom() {
    while (int(m_entries.size()) > m_maxEvents || (m_entries.size() > 1 && bytes() > m_maxBytes)) {
        // The oldest event that records no charge; only when none is left, the oldest charge.
        auto victim = std::find_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.charge; });
        if (victim == m_entries.end()) victim = m_entries.begin();
        m_entries.erase(victim);
        ++m_dropped;
    }
}

qint64 LogOutbox::add(Entry entry) {
    load();
    entry.seq = ++m_lastSeq;
    const qint64 seq = entry.seq;
    m_entries.push_back(std::move(entry));
    makeRoom();
    save();
    return seq;
}

std::optional<LogOutbox::Entry> LogOutbox::next(qint64 afterSeq) {
    load();
    for (const Entry& e : m_entries)
        if (e.seq > afterSeq) return e;
    return std::nullopt;
}

void LogOutbox::update(const Entry& entry) {
    load();
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.seq == entry.seq; });
    if (it == m_entries.end()) return;
    if (!entry.post && !entry.cloudLog)
        m_entries.erase(it);
    else
        *it = entry;
    save();
}
