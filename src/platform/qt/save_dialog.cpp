// The save-file dialog: the open-file dialog's kind, in save mode, with a title of its own.
#include "platform/dialogs.h"
#include "platform/native.h"
#include "platform/qt/convert.h"
#include "platform/qt/file_dialog.h"

#include <QFileInfo>
#include <QMessageBox>

namespace platform::qt {
namespace {

// Whether anything stands at the name itself. QFileInfo::exists() follows a link, so one that points
// nowhere would look like a free name, and Qt's own question would not come.
bool NameTaken(const QString& path) {
    const QFileInfo name(path);
    return name.exists() || name.isSymLink();
}

} // namespace
} // namespace platform::qt

namespace platform::native {

bool ExecuteSaveDialog(TSaveDialog& dialog) {
    return qt::RunFileDialog(dialog.InitialDir, dialog.FileName, [&dialog](qt::FileDialog& box) {
        box.setWindowTitle(qt::ToQString(dialog.Title));
        box.setFileMode(QFileDialog::AnyFile);
        box.setAcceptMode(QFileDialog::AcceptSave);
        // A name that is taken is replaced only once the user has said so, in Qt's own question
        // (and its words in the user's language), asked here for a link of any kind too.
        box.setOption(QFileDialog::DontConfirmOverwrite, true);
        box.BeforeTaking = [&box](const QString& path) {
            if (!qt::NameTaken(path)) return true;
            const QString question = QFileDialog::tr("%1 already exists.\nDo you want to replace it?");
            return QMessageBox::warning(&box, box.windowTitle(), question.arg(QFileInfo(path).fileName()),
                                        QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::No) == QMessageBox::Yes;
        };
    });
}

} // namespace platform::native
