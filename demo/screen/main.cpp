// kiosk-demo-screen: looks at and taps the X11 screen that a headless demo runs on
// (scripts/demo --x11 <width>x<height>), from another shell, with the screen's DISPLAY and
// XAUTHORITY in the environment (the demo writes them into build/demo-screen.env):
//   kiosk-demo-screen shot <file.png>               the whole screen as a picture
//   kiosk-demo-screen tap <x> <y> [<times> [<ms>]]  taps at that point, in screen pixels,
//                                                   their presses <ms> apart (150 by default)
// A tap is made by the X server itself (XTest), as a touch screen's would be.
#include <QImage>
#include <QTextStream>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

int usage() {
    QTextStream(stderr) << "usage: kiosk-demo-screen shot <file.png> | tap <x> <y> [<times> [<ms apart>]]\n";
    return 2;
}

int failed(const QString& why) {
    QTextStream(stderr) << "kiosk-demo-screen: " << why << '\n';
    return 1;
}

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

const xcb_screen_t* screenOf(xcb_connection_t* connection) { return xcb_setup_roots_iterator(xcb_get_setup(connection)).data; }

int shot(xcb_connection_t* connection, const QString& file) {
    const xcb_screen_t* screen = screenOf(connection);
    const uint16_t width = screen->width_in_pixels;
    const uint16_t height = screen->height_in_pixels;
    std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> image(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, width, height, ~0u), nullptr),
        &free);
    // Xvfb's 24-bit screens hold 32 bits a pixel, blue first: what QImage calls RGB32.
    if (!image || image->depth != 24 || xcb_get_image_data_length(image.get()) < int(width) * height * 4)
        return failed(QStringLiteral("the screen could not be read"));
    const QImage picture(xcb_get_image_data(image.get()), width, height, width * 4, QImage::Format_RGB32);
    if (!picture.save(file)) return failed(QStringLiteral("the picture could not be written to ") + file);
    return 0;
}

int tap(xcb_connection_t* connection, int x, int y, int times, int apartMs) {
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection, &xcb_test_id);
    if (!xtest || !xtest->present) return failed(QStringLiteral("the X server has no XTest extension"));
    // Each event reaches the server before the clock goes on: a round trip after it.
    const auto send = [connection](uint8_t type, uint8_t detail, xcb_window_t window, int16_t atX, int16_t atY) {
        xcb_test_fake_input(connection, type, detail, XCB_CURRENT_TIME, window, atX, atY, XCB_NONE);
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    };
    using namespace std::chrono;
    const steady_clock::time_point start = steady_clock::now();
    const int holdMs = std::min(50, apartMs / 2);
    send(XCB_MOTION_NOTIFY, 0, screenOf(connection)->root, int16_t(x), int16_t(y));
    for (int i = 0; i < times; ++i) {
        std::this_thread::sleep_until(start + milliseconds(i * apartMs));
        send(XCB_BUTTON_PRESS, 1, XCB_NONE, 0, 0);
        std::this_thread::sleep_until(start + milliseconds(i * apartMs + holdMs));
        send(XCB_BUTTON_RELEASE, 1, XCB_NONE, 0, 0);
    }
    return 0;
}

// A whole number within the bounds, or -1.
int number(const char* text, int low, int high) {
    bool ok = false;
    const int value = QString::fromLocal8Bit(text).toInt(&ok);
    return ok && value >= low && value <= high ? value : -1;
}

}  // namespace

int main(int argc, char* argv[]) {
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool isShot = command == QLatin1String("shot") && argc == 3;
    const bool isTap = command == QLatin1String("tap") && argc >= 4 && argc <= 6;
    if (!isShot && !isTap) return usage();
    Connection connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get())) return failed(QStringLiteral("no X11 screen (are DISPLAY and XAUTHORITY set?)"));
    if (isShot) return shot(connection.get(), QString::fromLocal8Bit(argv[2]));
    const int x = number(argv[2], 0, 32767);
    const int y = number(argv[3], 0, 32767);
    const int times = argc > 4 ? number(argv[4], 1, 100) : 1;
    const int apartMs = argc > 5 ? number(argv[5], 20, 10000) : 150;
    if (x < 0 || y < 0 || times < 0 || apartMs < 0) return usage();
    return tap(connection.get(), x, y, times, apartMs);
}
