#pragma once
// What the open-file and save-file dialogs share (open_dialog.cpp).
#include <QFileDialog>

#include <functional>
#include <string>

namespace platform::qt {

// Qt's own file dialog with its columns shown whole, given its mode by `setUp`, shown modally at
// `folder` with `fileName` in its name box: true with fileName set to the full path chosen.
bool RunFileDialog(const std::string& folder, std::string& fileName,
                   const std::function<void(QFileDialog&)>& setUp);

} // namespace platform::qt
