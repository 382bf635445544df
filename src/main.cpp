/*
 * Calls boundHeapArenas before constructing the Qt application; KioskStartup::run supplies the
 * exit code.
 */
#include "app/KioskStartup.h"
#include "util/HeapArenas.h"

#include <QGuiApplication>

int main(int argc, char* argv[]) {
    boundHeapArenas();
    QGuiApplication app(argc, argv);
    return KioskStartup::run(app);
}
