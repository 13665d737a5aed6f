// The ends that come from outside the program: SIGTERM and SIGINT, the window manager's close of the
// main window while a modal box is open, the desktop session's end, and the X server's loss. Each one
// but the last closes the main window, so that the program ends the one way it always does, its
// windows destroyed before it returns.
#include "platform/application.h"
#include "platform/qt/peer.h"
#include "platform/qt/start_up.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace platform::qt {
namespace {

void CloseMainWindow() {
    if (TForm* main = Application.MainForm()) main->Close();
}

// SIGTERM and SIGINT: a signal handler may only write to a pipe; the message loop reads it.
int signalPipe[2] = {-1, -1};

void OnEndSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = write(signalPipe[1], &byte, 1);
}

void EndOnSignals() {
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char bytes[16];
        while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        CloseMainWindow();
    });
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // A second signal ends the program at once, should the first have found it stuck.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// Qt hands no close to a window that a modal box blocks, so that closing the main window from the
// task bar or the window manager while a box is open would do nothing at all; the window manager's
// request to close the main window is taken here, box or not.
class CloseWhileBlocked : public QAbstractNativeEventFilter {
  public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !QApplication::activeModalWidget()) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        const TForm* main = Application.MainForm();
        const QWidget* window = main ? WidgetOf(*main) : nullptr;
        if (!window || !window->windowHandle() || client->window != window->winId()) return false;
        if (client->format != 32 || client->data.data32[0] != DeleteWindowAtom()) return false;
        QTimer::singleShot(0, qApp, CloseMainWindow);
        return true;
    }

  private:
    static xcb_atom_t DeleteWindowAtom() {
        static const xcb_atom_t atom = [] {
            auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
            xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
            if (!connection) return xcb_atom_t{XCB_ATOM_NONE};
            const auto cookie = xcb_intern_atom(connection, 1, 16, "WM_DELETE_WINDOW");
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
            const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
            std::free(reply);
            return found;
        }();
        return atom;
    }
};

// Qt ends the process with exit() from inside the message loop when the connection to the X server
// is lost. The windows cannot be destroyed after that (Qt's per-thread data is gone before the
// functions registered with atexit run), so the process ends before the static objects that hold
// them are destroyed, after the program has kept what it can.
void EndWithoutWindows() {
    if (!Application.MainForm()) return; // the orderly end has destroyed them already
    if (Application.OnEndingNow) Application.OnEndingNow();
    _exit(EXIT_FAILURE);
}

// Qt says so just before its exit(): the program keeps what it can while Qt is still whole. Should
// the words ever change, the end above still comes, only later.
QtMessageHandler qtMessages = nullptr;

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (qtMessages) qtMessages(type, context, text);
    if (type == QtWarningMsg && text.startsWith(QLatin1String("The X11 connection broke")))
        EndWithoutWindows();
}

} // namespace

void WatchTheEnds() {
    EndOnSignals();
    static CloseWhileBlocked closeFilter;
    qApp->installNativeEventFilter(&closeFilter);
    // A desktop session that ends asks the program to keep its data: it ends the way a close does.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp,
                     [](QSessionManager&) { CloseMainWindow(); });
    std::atexit(EndWithoutWindows);
    qtMessages = qInstallMessageHandler(OnQtMessage);
}

} // namespace platform::qt
