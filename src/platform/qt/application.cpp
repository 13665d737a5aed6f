// The application, timers, dialogs and boxes, and the machine, on Qt.
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/native.h"
#include "platform/qt/widgets.h"
#include "platform/timer.h"

#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <QTimerEvent>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <thread>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace platform::native {
namespace {

// One object receives the ticks of every armed timer, so that a timer disarmed from inside its own
// tick leaves no Qt object to delete under its feet. Qt timers deliver a late tick once.
class TimerHost : public QObject {
  public:
    bool Arm(TTimer& timer, int ms) {
        // Precise: Qt's default coarse timers may tick up to 5 % early, and the modes' pace is
        // the pause the user typed.
        const int id = startTimer(std::chrono::milliseconds(ms), Qt::PreciseTimer);
        if (id == 0) return false;
        ids_[id] = &timer;
        return true;
    }
    void Disarm(TTimer& timer) {
        for (auto it = ids_.begin(); it != ids_.end(); ++it) {
            if (it->second != &timer) continue;
            killTimer(it->first);
            ids_.erase(it);
            return;
        }
    }

  protected:
    void timerEvent(QTimerEvent* event) override {
        if (const auto it = ids_.find(event->timerId()); it != ids_.end()) it->second->Tick();
    }

  private:
    std::map<int, TTimer*> ids_;
};

struct FrontEnd {
    std::unique_ptr<TimerHost> timers;
};

FrontEnd& State() {
    static FrontEnd state;
    return state;
}

// Qt wants argc and argv that outlive the application object.
int argc = 1;
char arg0[] = "tolvik";
char* argv[] = {arg0, nullptr};

// Debian's metric-compatible Tahoma lies outside the system's font folders; the window font is
// Tahoma, so the program brings it in itself.
// Only the regular face: no control is bold, and every font file costs start-up time.
void AddWindowFont() {
    const QString path = QStringLiteral(TOLVIK_TAHOMA_DIR "/tahoma.ttf");
    if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
}

// Qt's own dialogs and buttons in the language of the system's locale, as the system's dialogs on
// Windows are; without a catalogue for that language they stay in English.
void LoadQtTranslations() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale::system(), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

// The program's icon on every window, built in at the sizes the desktop asks for. Each size is read
// as the PNG it is: a reader left to find the format itself first loads every image plugin (and
// the JPEG library with them) to ask each one.
void AddIconSizes(QIcon& icon, std::initializer_list<int> sizes) {
    for (const int size : sizes) {
        QImageReader reader(QStringLiteral(":/icons/tolvik-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
}

// The window manager draws the title bar's icon from the small sizes, which the first window
// carries; the large ones, nearly all of the 350 KB the icon sends to the X server and the window
// manager reads before it maps the window, follow once a window has been drawn on screen.
class LargeIconsLater : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && !pending_) {
            pending_ = true;
            // Queued, so that the window is drawn first.
            QTimer::singleShot(0, this, [this] {
                qApp->removeEventFilter(this);
                QIcon icon = QApplication::windowIcon();
                AddIconSizes(icon, {64, 128, 256});
                QApplication::setWindowIcon(icon);
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool pending_ = false;
};

void SetWindowIcon() {
    QIcon icon;
    AddIconSizes(icon, {16, 32, 48});
    QApplication::setWindowIcon(icon);
    qApp->installEventFilter(new LargeIconsLater(qApp));
}

// A form is a plain QWidget, which assistive tools would see as a pane; it is a window.
QAccessibleInterface* FormAccessible(const QString&, QObject* object) {
    if (auto* form = dynamic_cast<qt::FormWindow*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

// ---- The message box

// Qt's box wraps its text at 500 pixels at most; the program's notices wrap at half the screen's
// width, as they do on Windows. Qt sizes the box again whenever it lays it out, so the width is
// set after Qt's own pass each time.
class NoticeBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    bool event(QEvent* event) override {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest) FitText();
        // Once the window manager has framed the box, its frame is known: centre it again. It has
        // surely framed it by the time the box takes the keyboard.
        if (event->type() == QEvent::Show) QTimer::singleShot(0, this, [this] { Centre(); });
        if (event->type() == QEvent::WindowActivate) QTimer::singleShot(0, this, [this] { Centre(); });
        return handled;
    }

  private:
    void FitText() {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!label || !layout()) return;
        const int limit = ScreenSize().cx / 2;
        const QRect wrapped = label->fontMetrics().boundingRect(QRect(0, 0, limit, INT_MAX / 2),
                                                                Qt::TextWordWrap, label->text());
        label->setWordWrap(true);
        label->setFixedWidth(wrapped.width());
        layout()->activate();
        const int width = layout()->totalMinimumSize().width();
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                         : layout()->totalMinimumSize().height();
        if (size() != QSize(width, height)) setFixedSize(width, height);
        // In the middle of the screen at its final size, wherever an earlier size had put it.
        Centre();
        // The changes above asked for another layout pass, which would only undo and redo this.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }

    void Centre() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        // While the window manager is still building its frame, Qt may read that frame at a size
        // that does not even hold the box (1 x 1); centred by it, the box landed off the middle
        // by half its size. Until the frame holds the box, the box itself is centred.
        const QRect frame = frameGeometry(), own = geometry();
        const bool framed = frame.contains(own);
        QRect centred = framed ? frame : own;
        centred.moveCenter(screen->geometry().center());
        if (framed && centred.topLeft() != frame.topLeft())
            move(centred.topLeft());
        else if (!framed && centred.topLeft() != own.topLeft())
            move(centred.topLeft() - (own.topLeft() - pos()));
    }
};

// ---- The open-file dialog

// Once the folder is read, the size, type and date columns take the width of what they show, and
// the dialog grows as far as the screen allows so that no column is cut.
void GrowToFit(QFileDialog& box, QTreeView& view) {
    const int shortBy = view.header()->length() - view.viewport()->width();
    if (shortBy <= 0) return;
    const QScreen* screen = box.screen();
    const int widest = screen ? screen->availableGeometry().width() : box.width() + shortBy;
    box.resize(std::min(box.width() + shortBy, widest), box.height());
}

void FitColumns(QFileDialog& box) {
    auto* view = box.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view || !view->isVisible()) return;
    QHeaderView* header = view->header();
    for (int column = 1; column < header->count(); ++column)
        view->resizeColumnToContents(column);
    GrowToFit(box, *view);
}

// A scroll bar that comes once the rows are in narrows the view while the dialog keeps its width:
// the dialog grows by it too. A view narrowed by the user's own resize of the dialog is left so.
class ScrollBarWatch : public QObject {
  public:
    ScrollBarWatch(QFileDialog& box, QTreeView& view) : QObject(&box), box_(box), view_(view) {
        view.viewport()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && view_.isVisible()) {
            const int boxWidth = box_.width();
            if (boxWidth == lastBoxWidth_)
                QTimer::singleShot(0, this, [this] { GrowToFit(box_, view_); });
            lastBoxWidth_ = boxWidth;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QFileDialog& box_;
    QTreeView& view_;
    int lastBoxWidth_ = -1;
};

void ShowColumnsWhole(QFileDialog& box) {
    auto* model = box.findChild<QFileSystemModel*>();
    if (!model) return;
    // A folder read before the dialog is up is fitted as soon as the dialog shows.
    QTimer::singleShot(0, &box, [&box] { FitColumns(box); });
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &box,
                     [&box] { QTimer::singleShot(0, &box, [&box] { FitColumns(box); }); });
    if (auto* view = box.findChild<QTreeView*>(QStringLiteral("treeView"))) new ScrollBarWatch(box, *view);
}

// Wayland lets no window place itself, stay above the others or refuse the keyboard, and the
// floating word needs all three; where the desktop also runs an X server (Xwayland), the program
// runs on it.
// A window system the user names is used as named. Set for the start of the application only, so
// that programs started from this one (the web browser) make their own choice.
class PreferXServer {
  public:
    PreferXServer()
        : set_(!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        // Wayland after it: a DISPLAY that names no running server still leaves a window system.
        if (set_) qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    }
    // Qt's threads are running by now; a variable added last is taken out without moving another.
    ~PreferXServer() {
        if (set_) qunsetenv("QT_QPA_PLATFORM");
    }
    PreferXServer(const PreferXServer&) = delete;
    PreferXServer& operator=(const PreferXServer&) = delete;

  private:
    bool set_;
};

// ---- Ends from outside: each one closes the main window, so that the program ends the one way
// it always does, its windows destroyed before it returns.

void CloseMainWindow() {
    if (TForm* main = Application.MainForm()) main->Close();
}

// SIGTERM and SIGINT: a signal handler may only write to a pipe; the message loop reads it.
int signalPipe[2] = {-1, -1};

void OnEndSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = write(signalPipe[1], &byte, 1);
}

void EndOnSignals(QObject& owner) {
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &owner);
    QObject::connect(notifier, &QSocketNotifier::activated, &owner, [] {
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
        const auto* window = main ? static_cast<const QWidget*>(main->Handle) : nullptr;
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
    if (type == QtWarningMsg && text.startsWith(QLatin1String("The X11 connection broke"))) EndWithoutWindows();
}

void WatchTheEnds(QObject& owner) {
    EndOnSignals(owner);
    static CloseWhileBlocked closeFilter;
    qApp->installNativeEventFilter(&closeFilter);
    // A desktop session that ends asks the program to keep its data: it ends the way a close does.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &owner,
                     [](QSessionManager&) { CloseMainWindow(); });
    std::atexit(EndWithoutWindows);
    qtMessages = qInstallMessageHandler(OnQtMessage);
}

} // namespace

void Initialize() {
    const PreferXServer windowSystem;
    // The application object lives as long as the process: nothing in native.h comes after the
    // windows are gone, and by the time static objects are destroyed Qt's own statics are gone too,
    // so deleting it then would crash. The end of the process reclaims it.
    if (!QApplication::instance()) {
        // fontconfig reads its configuration and the caches of the system's fonts (some three
        // milliseconds, which the first text would wait for) on another core while the application
        // connects to the window system.
        std::jthread fontConfiguration([] { FcInit(); });
        new QApplication(argc, argv);
    }
    // Only closing the main window ends the program, through Terminate.
    QApplication::setQuitOnLastWindowClosed(false);
    if (State().timers) return; // a second start-up in the same process (tests)
    AddWindowFont();
    LoadQtTranslations();
    SetWindowIcon();
    QAccessible::installFactory(FormAccessible);
    State().timers = std::make_unique<TimerHost>();
    WatchTheEnds(*State().timers);
}

void RunLoop() {
    QApplication::exec();
}
void ProcessMessages() {
    QCoreApplication::processEvents();
}
// exit, not quit: quit would first ask every window to close, and the main window's close is ours.
void Terminate() {
    QCoreApplication::exit(0);
}

std::string ExeName() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

char32_t DecimalSeparator() {
    const QString separator = QLocale::system().decimalPoint();
    return separator.isEmpty() ? U'.' : separator.toUcs4().value(0, U'.');
}

void Beep() {
    QApplication::beep();
}

bool ArmTimer(TTimer& timer, std::uint32_t ms) {
    // Qt counts in int milliseconds; a longer interval (24 days and more) never ticks in practice.
    if (ms > static_cast<std::uint32_t>(INT_MAX)) return true;
    return State().timers->Arm(timer, static_cast<int>(ms));
}

void DisarmTimer(TTimer& timer) {
    if (State().timers) State().timers->Disarm(timer);
}

bool ExecuteOpenDialog(TOpenDialog& dialog) {
    QFileDialog box(QApplication::activeWindow());
    box.setOption(QFileDialog::DontUseNativeDialog);
    ShowColumnsWhole(box);
    // A typed name of a file that does not exist is accepted; the load then reports it.
    box.setFileMode(QFileDialog::AnyFile);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    box.setLabelText(QFileDialog::Accept, QFileDialog::tr("&Open"));
    box.setDirectory(QFile::decodeName(QByteArray::fromStdString(dialog.InitialDir)));
    if (!dialog.FileName.empty())
        box.selectFile(QFile::decodeName(QByteArray::fromStdString(dialog.FileName)));
    if (box.exec() != QDialog::Accepted) return false;
    const QStringList chosen = box.selectedFiles();
    if (chosen.isEmpty()) return false;
    dialog.FileName = QFile::encodeName(chosen.first()).toStdString();
    return true;
}

void MessageBox(std::string_view caption, std::string_view text, TBoxIcon icon) {
    // No parent: the box stands in the middle of the screen. One OK button, which is both the
    // default (Enter) and the escape button.
    NoticeBox box(icon == TBoxIcon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon,
                  qt::ToQString(caption), qt::ToQString(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

// There is no COM here; the speech voice comes another way.
bool ComInitialize() {
    return true;
}
void ComUninitialize() {}

TSize ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? TSize{screen->size().width(), screen->size().height()} : TSize{};
}

int PixelsPerInch() {
    return 96;
}

// The whole desktop's origin: the top-left corner of all screens together.
int DesktopLeft() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry().left() : 0;
}
int DesktopTop() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry().top() : 0;
}

void Sleep(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::uint64_t TickCount() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

} // namespace platform::native
