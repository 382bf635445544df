#include "app/KioskStartup.h"

#include <QGuiApplication>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    return KioskStartup::run(app);
}
