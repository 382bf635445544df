/*
 * Sets up the process that the fuzz targets run in and gives them their byte conversion and their
 * way to report a broken promise.
 */
#include "FuzzSupport.h"

#include "core/GVariables.h"
#include "core/LogService.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

class DroppingLogService : public LogService {
public:
    QCoro::Task<void> sendLog(LogModel) override { co_return; }
};

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

namespace FuzzSupport {

QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

void broken(const char* promise) {
    std::fprintf(stderr, "Broken promise: %s\n", promise);
    std::abort();
}

}  // namespace FuzzSupport

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Static because the application object has to outlive this call and stay in place for every
    // input.
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler(dropMessage);
    GVariables::install<LogService>(std::make_unique<DroppingLogService>());
    return 0;
}
