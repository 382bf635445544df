#pragma once

class QGuiApplication;

// The start-up sequence of the kiosk, strictly in order: the HTTP client factory, the
// preferences and texts, the shared state registrations, the root view, the window with its
// first page; then the event loop. Gives the process's exit code.
class KioskStartup {
public:
    static int run(QGuiApplication& app);
    // The names the kiosk's preferences, folders and keyring entries are filed under.
    static void nameTheApplication();
};
