#include "app/KioskShell.h"

#include "app/AppLocalizations.h"
#include "app/ApplicationProvider.h"
#include "core/GVariables.h"
#include "core/MyHttpOverrides.h"
#include "core/NavigationService.h"
#include "app/RootView.h"
#include "core/SPService.h"
#include "app/StartupSmoke.h"
#include "platform/KioskWindow.h"
#include "platform/PressObserver.h"
#include "ui/KioskScreens.h"
#include "ui/SavedPictures.h"
#include "util/AppError.h"
#include "util/WaitForTask.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

KioskShell::KioskShell(RootView& root) : m_root(root) {}

void KioskShell::showWindow() {
    if (m_shown) return;
    m_shown = true;
    QObject::disconnect(m_firstPage);
    KioskWindow::show(m_window);
}

KioskShell::~KioskShell() {
    // A picture still decoding when its engine goes would finish for nobody and never be freed:
    // those decoded ahead stop, and the rest may end first.
    SavedPictures::dropAhead();
    if (!SavedPictures::waitForDecodes(2000)) qWarning("Pictures were still decoding as the window closed");
    // The screens go before the presses they report and the root view they call.
    m_engine.reset();
}

void KioskShell::sizeTextureAtlas() {
    for (const char* name : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"})
        if (!qEnvironmentVariableIsSet(name)) qputenv(name, "512");
}

bool KioskShell::open(QString* error, StartupSmoke* smoke) {
    sizeTextureAtlas();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    MyHttpOverrides::install(m_engine.get());

    try {
        waitForTask(GVariables::spService().init());
        const QLocale locale = AppLocalizations::isSupported(QLocale::system()) ? QLocale::system() : AppLocalizations::locales().constFirst();
        AppLocalizations(locale).load();
    } catch (const std::exception& e) {
        if (error) *error = QStringLiteral("The kiosk cannot start: %1").arg(AppError::textOf(e));
        return false;
    }

    ApplicationProvider::instance().registerAll();
    KioskScreens::registerTypes(&m_root);

    // The first build already has the screen's size and orientation.
    if (const QSize size = KioskWindow::initialSize(); !size.isEmpty())
        m_engine->setInitialProperties({{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}});
    m_engine->load(KioskScreens::qml(QStringLiteral("Main.qml")));
    KioskScreens::dropFileSelector(*m_engine);
    m_window = m_engine->rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
    if (!m_window) {
        if (error) *error = QStringLiteral("The kiosk window could not be created");
        return false;
    }
    if (smoke) smoke->watch(m_window, &GVariables::navigator());
    QQuickWindow* window = m_window;
    QTimer::singleShot(0, window, [window] { KioskWindow::setUp(window); });

    m_presses = std::make_unique<PressObserver>();
    m_presses->watch(m_window);
    QObject::connect(m_presses.get(), &PressObserver::pressed, &m_root, &RootView::onPress);
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &m_root, &RootView::onLifecycleChanged);

    NavigationService& navigator = GVariables::navigator();
    navigator.open(KioskScreens::startUpScreen());
    // Shown with the first page the start-up opens in the splash screen's place (once the stack
    // has changed): a configured kiosk's first frame is its attract screen, and the splash page,
    // a still picture nobody needs to see, is not drawn. A window's first frame holds the
    // interface thread until it is drawn, drawing programs made for it included: the splash
    // page's frame held the start's reads up, and the attract screen's frame came after it.
    // A start slower than splashDelayMs shows its splash screen until then.
    m_firstPage = QObject::connect(navigator.routes(), &QAbstractItemModel::rowsInserted, window, [this] {
        QTimer::singleShot(0, m_window, [this] { showWindow(); });
    });
    QTimer::singleShot(splashDelayMs, window, [this] { showWindow(); });
    m_root.start();
    return true;
}
