// The font dialog on Qt: Qt's own font chooser set in one dialog with a choice of the sixteen basic
// colours, so that face, size, effects and colour are chosen together as in the Windows dialog.
#include "platform/dialogs.h"
#include "platform/native.h"
#include "platform/qt/convert.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QVBoxLayout>

namespace platform::native {
namespace {

struct NamedColor {
    TColor color;
    const char* english;
    const char* russian;
};

// The colours the Windows font dialog offers, in its order.
constexpr NamedColor kBasicColors[] = {
    {0x000000, "Black", "Чёрный"},       {0x000080, "Maroon", "Бордовый"},
    {0x008000, "Green", "Зелёный"},      {0x008080, "Olive", "Оливковый"},
    {0x800000, "Navy", "Тёмно-синий"},   {0x800080, "Purple", "Фиолетовый"},
    {0x808000, "Teal", "Сине-зелёный"},  {0x808080, "Gray", "Серый"},
    {0xC0C0C0, "Silver", "Серебристый"}, {0x0000FF, "Red", "Красный"},
    {0x00FF00, "Lime", "Ярко-зелёный"},  {0x00FFFF, "Yellow", "Жёлтый"},
    {0xFF0000, "Blue", "Синий"},         {0xFF00FF, "Fuchsia", "Фуксия"},
    {0xFFFF00, "Aqua", "Голубой"},       {0xFFFFFF, "White", "Белый"},
};

bool RussianLocale() { return QLocale::system().language() == QLocale::Russian; }

QIcon Swatch(TColor color) {
    QPixmap pixmap(24, 12);
    pixmap.fill(qt::ToQColor(color));
    return QIcon(pixmap);
}

QComboBox* ColorChoice(TColor current, QWidget* parent) {
    auto* choice = new QComboBox(parent);
    const bool russian = RussianLocale();
    for (const NamedColor& named : kBasicColors)
        choice->addItem(Swatch(named.color), QString::fromUtf8(russian ? named.russian : named.english),
                        QVariant::fromValue(named.color));
    int index = choice->findData(QVariant::fromValue(current));
    if (index < 0) {
        // A colour chosen another way stays on offer, as the Windows dialog keeps a custom colour.
        choice->addItem(Swatch(current), QString::fromUtf8(russian ? "Другой" : "Custom"),
                        QVariant::fromValue(current));
        index = choice->count() - 1;
    }
    choice->setCurrentIndex(index);
    return choice;
}

// The chooser's face box names the face as chosen, also one that is not installed and is shown with
// its substitute. The box is the chooser's first line edit (face, style, size).
void ShowFaceName(QFontDialog& fonts, const std::string& name) {
    const QString face = QString::fromStdString(name);
    if (QFontDatabase::hasFamily(face)) return;
    const auto edits = fonts.findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
    if (!edits.isEmpty()) edits.front()->setText(face);
}

int MulDiv(int number, int numerator, int denominator) {
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>((product >= 0 ? product + half : product - half) / denominator);
}

} // namespace

bool ExecuteFontDialog(TFontDialog& dialog) {
    const int ppi = PixelsPerInch();

    QDialog box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("FontDialog"));
    box.setWindowTitle(QCoreApplication::translate("QFontDialog", "Select Font"));

    auto* fonts = new QFontDialog(&box);
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    QFont initial = qt::ToQFont(dialog.Font);
    initial.setPointSize(FontPointSize(dialog.Font, ppi));
    fonts->setCurrentFont(initial);
    // What the chooser shows at first: a face that is not installed shows as its substitute.
    const QFont shown = fonts->currentFont();
    ShowFaceName(*fonts, dialog.Font.Name);
    // Enter and Escape inside the chooser end the whole dialog.
    QObject::connect(fonts, &QDialog::accepted, &box, &QDialog::accept);
    QObject::connect(fonts, &QDialog::rejected, &box, &QDialog::reject);

    auto* colorLabel = new QLabel(QString::fromUtf8(RussianLocale() ? "&Цвет:" : "&Color:"), &box);
    QComboBox* colors = ColorChoice(dialog.Font.Color, &box);
    colors->setObjectName(QStringLiteral("Color"));
    colors->setAccessibleName(colorLabel->text().remove(QLatin1Char('&')));
    colorLabel->setBuddy(colors);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(colorLabel);
    colorRow->addWidget(colors);
    colorRow->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);

    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(fonts);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);

    if (box.exec() != QDialog::Accepted) return false;
    // Of face, size and style, only what the user changed is taken; the rest stays as it was, so
    // that OK alone never swaps a face that is not installed for its substitute.
    const QFont chosen = fonts->currentFont();
    TFont font = dialog.Font; // the character set is not chosen here and stays
    if (chosen.family() != shown.family()) font.Name = chosen.family().toStdString();
    if (chosen.pointSize() != shown.pointSize() && chosen.pointSize() > 0)
        font.Height = MulDiv(chosen.pointSize(), ppi, 72);
    if (chosen.bold() != shown.bold()) font.Bold = chosen.bold();
    if (chosen.italic() != shown.italic()) font.Italic = chosen.italic();
    if (chosen.underline() != shown.underline()) font.Underline = chosen.underline();
    if (chosen.strikeOut() != shown.strikeOut()) font.StrikeOut = chosen.strikeOut();
    font.Color = colors->currentData().value<TColor>();
    dialog.Font = font;
    return true;
}

} // namespace platform::native
