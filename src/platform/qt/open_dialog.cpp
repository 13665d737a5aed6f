// The open-file dialog: Qt's own file dialog, its columns shown whole; the save-file dialog is one
// of its kind (save_dialog.cpp).
#include "platform/dialogs.h"
#include "platform/native.h"
#include "platform/qt/file_dialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace platform::qt {
namespace {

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
            if (boxWidth == lastBoxWidth_) QTimer::singleShot(0, this, [this] { GrowToFit(box_, view_); });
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

QString FromFileName(const std::string& name) { return QFile::decodeName(QByteArray::fromStdString(name)); }

} // namespace

void FileDialog::accept() {
    // A folder is opened by Qt's own accept; a name typed that is none is Qt's to refuse.
    const QStringList chosen = selectedFiles();
    if (BeforeTaking && !chosen.isEmpty() && !QFileInfo(chosen.first()).isDir() &&
        !BeforeTaking(chosen.first()))
        return;
    QFileDialog::accept();
}

bool RunFileDialog(const std::string& folder, std::string& fileName,
                   const std::function<void(FileDialog&)>& setUp) {
    FileDialog box(QApplication::activeWindow());
    box.setOption(QFileDialog::DontUseNativeDialog);
    ShowColumnsWhole(box);
    setUp(box);
    box.setDirectory(FromFileName(folder));
    if (!fileName.empty()) box.selectFile(FromFileName(fileName));
    if (box.exec() != QDialog::Accepted) return false;
    const QStringList chosen = box.selectedFiles();
    if (chosen.isEmpty()) return false;
    fileName = QFile::encodeName(chosen.first()).toStdString();
    return true;
}

} // namespace platform::qt

namespace platform::native {

bool ExecuteOpenDialog(TOpenDialog& dialog) {
    return qt::RunFileDialog(dialog.InitialDir, dialog.FileName, [](qt::FileDialog& box) {
        // A typed name of a file that does not exist is accepted; the load then reports it.
        box.setFileMode(QFileDialog::AnyFile);
        box.setAcceptMode(QFileDialog::AcceptOpen);
        box.setLabelText(QFileDialog::Accept, QFileDialog::tr("&Open"));
    });
}

} // namespace platform::native
