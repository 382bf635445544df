/*
 * Fills the global registry for one test. The calls that install a double or service hand its
 * ownership to the registry and keep a plain pointer, which the accessors give out later. Such a
 * pointer holds only as long as the registry keeps that instance, so a reference taken before a
 * repeated call must not be used after it.
 */
#include "TestWorld.h"

#include "db/DatabaseHelper.h"

#include <QtGlobal>

namespace {

template <typename T>
T& asked(T* part, const char* call) {
    // qFatal ends the whole test process, so a forgotten builder call shows at once by name
    // instead of as a null dereference.
    if (!part) qFatal("The test world was not built with %s()", call);
    return *part;
}

}  // namespace

TestWorld::TestWorld() {
    GVariables::clear();
    withSaleJournal(m_journalFolder.filePath(QStringLiteral("sale-journal.jsonl")));
}

TestWorld::~TestWorld() { GVariables::clear(); }

TestWorld& TestWorld::withScratchFolders() {
    if (!m_folders) m_folders.emplace();
    return *this;
}

TestWorld& TestWorld::withLog() {
    m_log = &install<LogService>(std::make_unique<RecordingLogService>());
    return *this;
}

TestWorld& TestWorld::withSecureStorage() {
    m_secure = &install<SecureStorage>(std::make_unique<InMemorySecureStorage>());
    return *this;
}

TestWorld& TestWorld::withDeviceNumber() {
    m_device = &install<DeviceInfoFunc>(std::make_unique<FixedDeviceNumber>());
    return *this;
}

TestWorld& TestWorld::withDatabase() {
    // Earlier folders stay in the list until the world goes, so the cache being replaced still has
    // its files.
    const QTemporaryDir& folder = m_documents.emplace_back();
    install<DatabaseHelper>(std::make_unique<DatabaseHelper>(folder.path()));
    return *this;
}

TestWorld& TestWorld::withSaleJournal(const QString& path) {
    m_journal = &install<SaleJournal>(std::make_unique<SaleJournal>(path));
    return *this;
}

TestWorld& TestWorld::withSettings(const QList<QPair<QString, QString>>& settings) {
    // Calling emplace a second time would destroy the object that holds the earlier settings.
    if (m_settings) m_settings->add(settings);
    else m_settings.emplace(settings);
    return *this;
}

RecordingLogService& TestWorld::log() const { return asked(m_log, "withLog"); }

InMemorySecureStorage& TestWorld::secure() const { return asked(m_secure, "withSecureStorage"); }

FixedDeviceNumber& TestWorld::device() const { return asked(m_device, "withDeviceNumber"); }

QString TestWorld::documents() const {
    if (m_documents.empty()) qFatal("The test world was not built with withDatabase()");
    return m_documents.back().path();
}

const ScratchFolders& TestWorld::folders() const {
    if (!m_folders) qFatal("The test world was not built with withScratchFolders()");
    return *m_folders;
}
