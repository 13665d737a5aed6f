#pragma once
// What the open-file and save-file dialogs share (open_dialog.cpp).
#include <QFileDialog>

#include <functional>
#include <string>

namespace platform::qt {

// Qt's own file dialog, which may look at the name chosen before it takes it.
class FileDialog : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;
    // Told the full path of a name chosen that is no folder; false keeps the dialog open.
    std::function<bool(const QString& path)> BeforeTaking;

  protected:
    void accept() override;
};

// Qt's own file dialog with its columns shown whole, given its mode by `setUp`, shown modally at
// `folder` with `fileName` in its name box: true with fileName set to the full path chosen.
bool RunFileDialog(const std::string& folder, std::string& fileName,
                   const std::function<void(FileDialog&)>& setUp);

} // namespace platform::qt
