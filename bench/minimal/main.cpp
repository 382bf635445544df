// A minimal Qt Quick window for the start-up benchmark. Made full screen like the kiosk (and,
// like it, built at the screen's size, so its picture is decoded once at that size), it writes
// one line to standard output once its first frame is drawn and ends by itself after a while,
// in case nobody stops it. The first argument, when there is one, is the picture file it shows.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <atomic>
#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    QVariantMap properties;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        properties.insert(QStringLiteral("width"), screen->geometry().width());
        properties.insert(QStringLiteral("height"), screen->geometry().height());
    }
    if (argc > 1) properties.insert(QStringLiteral("picture"), QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    engine.setInitialProperties(properties);
    engine.load(QUrl(QStringLiteral("qrc:/MinimalWindow.qml")));
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window) return 1;

    std::atomic<bool> reported{false};
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [&reported, &app] {
            // Possibly on the render thread: the line is written from the GUI thread, as the kiosk does.
            if (!reported.exchange(true))
                QMetaObject::invokeMethod(&app, [] {
                    std::printf("minimal window: first frame drawn\n");
                    std::fflush(stdout);
                }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    window->showFullScreen();
    return QGuiApplication::exec();
}
