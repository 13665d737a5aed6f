// The save-file dialog: the open-file dialog's kind, in save mode, with a title of its own.
#include "platform/dialogs.h"
#include "platform/native.h"
#include "platform/qt/convert.h"
#include "platform/qt/file_dialog.h"

namespace platform::native {

bool ExecuteSaveDialog(TSaveDialog& dialog) {
    return qt::RunFileDialog(dialog.InitialDir, dialog.FileName, [&dialog](QFileDialog& box) {
        box.setWindowTitle(qt::ToQString(dialog.Title));
        box.setFileMode(QFileDialog::AnyFile);
        box.setAcceptMode(QFileDialog::AcceptSave);
        // A file that is there is replaced only once the user has said so, in Qt's own question.
        box.setOption(QFileDialog::DontConfirmOverwrite, false);
    });
}

} // namespace platform::native
