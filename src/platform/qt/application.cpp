// The application, timers, dialogs and boxes, and the machine, on Qt.
#include "platform/dialogs.h"
#include "platform/native.h"
#include "platform/qt/widgets.h"
#include "platform/timer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTimerEvent>

#include <chrono>
#include <climits>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

namespace platform::native {
namespace {

// One object receives the ticks of every armed timer, so that a timer disarmed from inside its own
// tick leaves no Qt object to delete under its feet. Qt timers deliver a late tick once.
class TimerHost : public QObject {
  public:
    bool Arm(TTimer& timer, int ms) {
        const int id = startTimer(std::chrono::milliseconds(ms));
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

// A form is a plain QWidget, which assistive tools would see as a pane; it is a window.
QAccessibleInterface* FormAccessible(const QString&, QObject* object) {
    if (auto* form = dynamic_cast<qt::FormWindow*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

} // namespace

void Initialize() {
    // The application object lives as long as the process: nothing in native.h comes after the
    // windows are gone, and by the time static objects are destroyed Qt's own statics are gone too,
    // so deleting it then would crash. The end of the process reclaims it.
    if (!QApplication::instance()) new QApplication(argc, argv);
    // Only closing the main window ends the program, through Terminate.
    QApplication::setQuitOnLastWindowClosed(false);
    if (State().timers) return; // a second start-up in the same process (tests)
    AddWindowFont();
    QAccessible::installFactory(FormAccessible);
    State().timers = std::make_unique<TimerHost>();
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
    QMessageBox box(icon == TBoxIcon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon,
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

} // namespace platform::native
