// kiosk-demo-peers: serves on 127.0.0.1 everything the kiosk talks to, so that it can take an
// order on one machine with no outside system. Runs until it is stopped.
#include "DemoPeers.h"
#include "DemoRestaurant.h"
#include "core/KioskConfig.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

namespace {
// Takes one line without its line break, which is added here. The text is passed as an argument to
// "%s", so a percent sign in it is printed as it is.
void say(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
    // Output to a pipe or file is buffered in blocks, and this process runs until it is stopped;
    // without the flush a reader would see lines late or lose the last ones.
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char* argv[]) {
    // The pictures are drawn without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is constructed, so the variable above has to
    // be set first.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("kiosk-demo-peers"));

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Serves a simulated restaurant for the kiosk on 127.0.0.1: its cloud account, "
                                                     "the point of sale's message server, a card terminal and a receipt printer."));
    options.addHelpOption();
    const QCommandLineOption settingsFile(QStringLiteral("settings-file"),
                                          QStringLiteral("Write the kiosk's settings (shell export lines) to <file> once serving."),
                                          QStringLiteral("file"));
    const QCommandLineOption receipts(QStringLiteral("receipts"), QStringLiteral("Write each printed receipt as text into <folder>."),
                                      QStringLiteral("folder"), QDir::current().filePath(QStringLiteral("demo-receipts")));
    const QCommandLineOption products(QStringLiteral("products"),
                                      QStringLiteral("Serve a menu of <count> products (the restaurant's own 31, then numbered copies)."),
                                      QStringLiteral("count"), QString::number(DemoRestaurant::productCount));
    options.addOption(settingsFile);
    options.addOption(receipts);
    options.addOption(products);
    // Ends the process itself after --help or on an unknown option, so the code below sees only
    // well-formed options.
    options.process(app);
    bool counted = false;
    const int productCount = options.value(products).toInt(&counted);
    // Text that is no whole number leaves counted false. With the restaurant's own 31 products as
    // the lower bound, 30 is refused, while 31 and 100000 are both accepted.
    if (!counted || productCount < DemoRestaurant::productCount || productCount > 100000) {
        std::fprintf(stderr, "kiosk-demo-peers: --products takes a count from %d to 100000\n", DemoRestaurant::productCount);
        return 1;
    }

    DemoPeers peers(QDir(options.value(receipts)).absolutePath());
    peers.setMenuSize(productCount);
    QString error;
    if (!peers.start(&error)) {
        std::fprintf(stderr, "kiosk-demo-peers: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    // Connected after start() has succeeded, so only reports from then on are printed.
    QObject::connect(&peers, &DemoPeers::report, &app, [](const QString& line) { say(QStringLiteral("  ") + line); });

    say(QStringLiteral("kiosk-demo-peers: serving on 127.0.0.1 until stopped"));
    for (const QString& line : peers.summary()) say(QStringLiteral("  ") + line);
    if (options.isSet(settingsFile)) {
        // Reached only once the peers are serving, so a failed start writes no settings file.
        if (!peers.writeSettingsFile(options.value(settingsFile), &error)) {
            std::fprintf(stderr, "kiosk-demo-peers: %s\n", error.toLocal8Bit().constData());
            return 1;
        }
        say(QStringLiteral("  kiosk settings written to %1").arg(options.value(settingsFile)));
    } else {
        say(QStringLiteral("  kiosk settings:"));
        // Keys ending in password or adminSecret are kept off the console, so this list is not the
        // complete settings.
        for (const auto& [key, value] : peers.kioskSettings())
            if (!key.endsWith(QLatin1String("password")) && !key.endsWith(QLatin1String("adminSecret")))
                say(QStringLiteral("    %1=%2").arg(KioskConfig::environmentName(key), value));
    }
    return QGuiApplication::exec();
}
