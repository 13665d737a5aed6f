#pragma once
#include "platform/controls.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class TApplication {
  public:
    // Readies the front end and what it takes of the system (on Windows, COM for the GUI thread, which
    // the voice needs); comes before the first window is created.
    void Initialize();
    // Lets go of what Initialize took of the system; comes once the voices are released.
    void ReleaseSystem();
    // Creates a window; the first one created becomes the main window. Its OnCreate runs before the
    // native window exists.
    template <class F, class... Args> void CreateForm(F*& ref, Args&&... args) {
        auto form = std::make_unique<F>(std::forward<Args>(args)...);
        ref = form.get();
        Adopt(std::move(form));
    }
    TForm* MainForm() const { return mainForm_; }

    // Shows the main window and runs the message loop until the main window is closed.
    void Run();
    // Handles the messages that are waiting, then returns.
    void ProcessMessages();
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Destroys the windows, last created first.
    void DestroyForms();

    std::string ExeName() const;
    std::string Title() const;

    // Runs an event handler; an error raised inside it ends the handler and is shown in the error box.
    void Dispatch(const std::function<void()>& handler) noexcept;
    void ShowException(const std::exception& error) noexcept;

    // Runs when the process is about to end without its orderly end (the window system lost, the
    // desktop session over): what it does may touch no window and no front-end object.
    std::function<void()> OnEndingNow;

  private:
    void Adopt(std::unique_ptr<TForm> form);
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
};

extern TApplication Application;

} // namespace platform
