// The application on Qt: the application object and what comes with it at start-up, the message
// loop, and the program's own name and locale.
#include "platform/native.h"
#include "platform/qt/form_window.h"
#include "platform/qt/start_up.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <filesystem>
#include <thread>

#include <fontconfig/fontconfig.h>

namespace platform::qt {
namespace {

// Qt wants argc and argv that outlive the application object.
int argc = 1;
char arg0[] = "tolvik";
char* argv[] = {arg0, nullptr};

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

// The application object lives as long as the process: nothing in native.h comes after the windows
// are gone, and by the time static objects are destroyed Qt's own statics are gone too, so deleting
// it then would crash. The end of the process reclaims it.
void MakeApplication() {
    const PreferXServer windowSystem;
    // fontconfig reads its configuration and the caches of the system's fonts (some three
    // milliseconds, which the first text would wait for) on another core while the application
    // connects to the window system.
    std::jthread fontConfiguration([] { FcInit(); });
    new QApplication(argc, argv);
}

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

// A form is a plain QWidget, which assistive tools would see as a pane; it is a window.
QAccessibleInterface* FormAccessible(const QString&, QObject* object) {
    if (auto* form = dynamic_cast<FormWindow*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

} // namespace
} // namespace platform::qt

namespace platform::native {

void Initialize() {
    if (!QApplication::instance()) qt::MakeApplication();
    // Only closing the main window ends the program, through Terminate.
    QApplication::setQuitOnLastWindowClosed(false);
    static bool started = false;
    if (started) return; // a second start-up in the same process (tests)
    started = true;
    qt::AddWindowFont();
    qt::LoadQtTranslations();
    qt::SetWindowIcon();
    QAccessible::installFactory(qt::FormAccessible);
    qt::StartTimers();
    qt::WatchTheEnds();
    qt::OfferCommandKeys();
}

// The voice takes nothing of the system that outlives it.
void ReleaseSystem() {}

void RunLoop() { QApplication::exec(); }

void ProcessMessages() { QCoreApplication::processEvents(); }

// exit, not quit: quit would first ask every window to close, and the main window's close is ours.
void Terminate() { QCoreApplication::exit(0); }

std::string ExeName() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

char32_t DecimalSeparator() {
    const QString separator = QLocale::system().decimalPoint();
    return separator.isEmpty() ? U'.' : separator.toUcs4().value(0, U'.');
}

void Beep() { QApplication::beep(); }

} // namespace platform::native
