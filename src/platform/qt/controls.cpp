// Native windows and controls: a QWidget per control, created parent first and kept in step with
// the portable state.
#include "platform/native.h"
#include "platform/qt/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>
#include <vector>

namespace platform::native {
namespace {

using namespace platform::qt;

QWidget* Widget(const TControl& control) {
    return static_cast<QWidget*>(control.Handle);
}
QWidget* ParentWidget(const TControl& control) {
    return control.Parent() ? Widget(*control.Parent()) : nullptr;
}

void ApplyColor(QWidget& widget, QPalette::ColorRole role, TColor color) {
    QPalette palette = widget.palette();
    palette.setColor(role, IsSystemColor(color) ? QApplication::palette().color(role) : ToQColor(color));
    widget.setPalette(palette);
}

// A colour-keyed window's shape follows its pixels: smoothed text edges would leave a fringe of
// blended key colour around the letters, so its text is drawn without smoothing.
bool InKeyedForm(TControl& control) {
    const TForm* form = control.ParentForm();
    return form && form->TransparentColor;
}

void ApplyFont(TControl& control) {
    QWidget* widget = Widget(control);
    QFont font = ToQFont(control.Font());
    if (InKeyedForm(control)) font.setStyleStrategy(QFont::NoAntialias);
    widget->setFont(font);
    ApplyColor(*widget, QPalette::WindowText, control.Font().Color);
}

void ApplyFormColor(TForm& form) {
    QWidget* widget = Widget(form);
    widget->setAutoFillBackground(true);
    ApplyColor(*widget, QPalette::Window, form.Color);
}

void ApplyWindowState(TForm& form) {
    QWidget* widget = Widget(form);
    switch (form.WindowState()) {
    case TWindowState::wsNormal: {
        const bool restoring = widget->isMinimized() && widget->isVisible();
        widget->setWindowState(Qt::WindowNoState);
        // Some window managers (mutter's) keep a minimised window mapped, so that mapping it again,
        // Qt's way out of minimised, leaves it minimised; being activated restores it everywhere.
        if (restoring) widget->activateWindow();
        break;
    }
    case TWindowState::wsMinimized:
        widget->setWindowState(Qt::WindowMinimized);
        break;
    case TWindowState::wsMaximized:
        widget->setWindowState(Qt::WindowMaximized);
        break;
    }
}

QTabWidget* TabWidgetOf(const TTabSheet& sheet) {
    return static_cast<QTabWidget*>(ParentWidget(sheet));
}

// A label that stands for a field gives the field its accessible name and is its buddy, which
// assistive tools see as the field's "labelled by".
void NameField(TLabel& label) {
    if (!label.FocusControl || !label.FocusControl->Handle) return;
    QWidget* field = Widget(*label.FocusControl);
    field->setAccessibleName(ToQString(AccessibleName(*label.FocusControl)));
    static_cast<QLabel*>(Widget(label))->setBuddy(field);
}

void ApplyText(TControl& control) {
    const QString text = ToQString(control.Caption());
    switch (control.Kind) {
    case ControlKind::Form:
        Widget(control)->setWindowTitle(text);
        break;
    case ControlKind::Label:
        static_cast<LabelWidget*>(Widget(control))->SetCaption(control.Caption());
        NameField(static_cast<TLabel&>(control));
        break;
    case ControlKind::Button:
        static_cast<QPushButton*>(Widget(control))->setText(text);
        break;
    case ControlKind::CheckBox:
        static_cast<QCheckBox*>(Widget(control))->setText(text);
        break;
    case ControlKind::SpinEdit:
        static_cast<SpinField*>(Widget(control))->SetText(text);
        break;
    case ControlKind::TabSheet: {
        QTabWidget* tabs = TabWidgetOf(static_cast<TTabSheet&>(control));
        tabs->setTabText(tabs->indexOf(Widget(control)), text);
        break;
    }
    case ControlKind::PageControl:
        break;
    }
}

void ApplyActivePage(TPageControl& pages) {
    auto* tabs = static_cast<QTabWidget*>(Widget(pages));
    const QSignalBlocker quiet(tabs);
    if (TTabSheet* active = pages.ActivePage(); active && active->Handle)
        tabs->setCurrentWidget(Widget(*active));
}

// X11 holds a window's place in signed and its size in unsigned 16 bits; a larger request breaks
// the connection to the server. The program keeps the sizes it works out; only the real window is
// held within these, and what lies beyond is clipped.
constexpr int kLargestWindowSide = 32767;

QSize RealWindowSize(const TForm& form) {
    return {std::clamp(form.ClientWidth(), 0, kLargestWindowSide),
            std::clamp(form.ClientHeight(), 0, kLargestWindowSide)};
}

QPoint RealWindowPlace(const TForm& form) {
    return {std::clamp(form.Left(), -kLargestWindowSide - 1, kLargestWindowSide),
            std::clamp(form.Top(), -kLargestWindowSide - 1, kLargestWindowSide)};
}

// Tab sheets are placed by the tab control, and windows by their client size and, once the program
// has placed them, their place.
void ApplyBounds(TControl& control) {
    if (control.Kind == ControlKind::Form) {
        if (const auto& form = static_cast<TForm&>(control); form.Placed())
            Widget(form)->move(RealWindowPlace(form));
        return;
    }
    if (control.Kind == ControlKind::TabSheet) return;
    Widget(control)->setGeometry(control.Left(), control.Top(), control.Width(), control.Height());
}

QWidget* CreateForm(TForm& form) {
    auto* window = new FormWindow(form);
    Qt::WindowFlags flags = window->windowFlags();
    if (form.BorderStyle == TBorderStyle::bsNone) flags |= Qt::FramelessWindowHint;
    if (form.StayOnTop) flags |= Qt::WindowStaysOnTopHint;
    // A window without a parent is a top-level window of its own with its own task-bar entry, which
    // is what ParentIsDesktop asks for.
    if (form.NoActivate) {
        flags |= Qt::WindowDoesNotAcceptFocus;
        window->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    window->setWindowFlags(flags);
    window->resize(RealWindowSize(form));
    return window;
}

QWidget* CreateTabSheet(TTabSheet& sheet) {
    QTabWidget* tabs = TabWidgetOf(sheet);
    auto* page = new QWidget;
    // The page shows the window's colour, as a tab sheet does on Windows.
    page->setAutoFillBackground(true);
    const QSignalBlocker quiet(tabs);
    tabs->addTab(page, ToQString(sheet.Caption()));
    return page;
}

QWidget* CreatePageControl(TPageControl& pages, QWidget* parent) {
    auto* tabs = new QTabWidget(parent);
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs,
                     [&pages](int index) { pages.UserSelected(index); });
    return tabs;
}

QWidget* CreateWidget(TControl& control) {
    QWidget* parent = ParentWidget(control);
    switch (control.Kind) {
    case ControlKind::Form:
        return CreateForm(static_cast<TForm&>(control));
    case ControlKind::Label:
        return new LabelWidget(static_cast<TLabel&>(control), parent);
    case ControlKind::Button:
        return new ButtonWidget(static_cast<TButton&>(control), parent);
    case ControlKind::CheckBox: {
        auto& box = static_cast<TCheckBox&>(control);
        auto* widget = new QCheckBox(parent);
        widget->setChecked(box.Checked());
        QObject::connect(widget, &QCheckBox::toggled, widget, [&box](bool on) { box.UserToggled(on); });
        return widget;
    }
    case ControlKind::SpinEdit: {
        auto* field = new SpinField(static_cast<TSpinEdit&>(control), parent);
        // A field has no caption: assistive tools call it by the label that stands for it.
        field->setAccessibleName(ToQString(AccessibleName(control)));
        return field;
    }
    case ControlKind::PageControl:
        return CreatePageControl(static_cast<TPageControl&>(control), parent);
    case ControlKind::TabSheet:
        return CreateTabSheet(static_cast<TTabSheet&>(control));
    }
    return nullptr;
}

void ChangeLook(TControl& control, Change what);

} // namespace

void CreateHandle(TControl& control) {
    QWidget* widget = CreateWidget(control);
    widget->setObjectName(ToQString(control.Name));
    control.Handle = widget;
    // A widget deleted with its parent leaves no dangling handle behind.
    QObject::connect(widget, &QObject::destroyed, [&control] { control.Handle = nullptr; });

    if (control.Kind == ControlKind::Form) ApplyFormColor(static_cast<TForm&>(control));
    if (control.Kind == ControlKind::Form || control.HasOwnFont()) ApplyFont(control);
    ApplyBounds(control);
    ApplyText(control);
    if (control.Kind == ControlKind::TabSheet) ApplyActivePage(*static_cast<TPageControl*>(control.Parent()));
    if (control.Kind != ControlKind::Form && control.Kind != ControlKind::TabSheet)
        widget->setHidden(!control.Visible());
}

void DestroyHandle(TControl& control) {
    delete Widget(control);
}

void Changed(TControl& control, Change what) {
    ChangeLook(control, what);
    if (InKeyedForm(control)) static_cast<FormWindow*>(Widget(*control.ParentForm()))->UpdateShape();
}

namespace {
void ChangeLook(TControl& control, Change what) {
    switch (what) {
    case Change::Bounds:
        ApplyBounds(control);
        break;
    case Change::Text:
        ApplyText(control);
        break;
    case Change::Visible:
        Widget(control)->setVisible(control.Visible());
        break;
    case Change::Font:
        ApplyFont(control);
        break;
    case Change::Color:
        if (control.Kind == ControlKind::Form) ApplyFormColor(static_cast<TForm&>(control));
        break;
    case Change::Checked: {
        auto* box = static_cast<QCheckBox*>(Widget(control));
        box->setChecked(static_cast<TCheckBox&>(control).Checked());
        break;
    }
    case Change::ActivePage:
        ApplyActivePage(static_cast<TPageControl&>(control));
        break;
    case Change::WindowState:
        ApplyWindowState(static_cast<TForm&>(control));
        break;
    case Change::ClientSize: {
        auto& form = static_cast<TForm&>(control);
        Widget(form)->resize(RealWindowSize(form));
        // Some window managers move a window that grows past the screen; the program placed it.
        if (form.Placed()) Widget(form)->move(RealWindowPlace(form));
        break;
    }
    }
}
} // namespace

void ApplyTabOrder(TWinControl& container) {
    std::vector<TControl*> stops;
    for (TControl* child : container.Controls())
        if (child->TabOrder >= 0 && child->Handle) stops.push_back(child);
    std::stable_sort(stops.begin(), stops.end(),
                     [](const TControl* a, const TControl* b) { return a->TabOrder < b->TabOrder; });
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(Widget(*stops[i - 1]), Widget(*stops[i]));
}

void ShowForm(TForm& form) {
    auto* window = static_cast<FormWindow*>(Widget(form));
    window->ShownBefore = true;
    ApplyWindowState(form);
    ApplyBounds(form);
    window->UpdateShape();
    window->show();
    window->raise();
    if (!form.NoActivate) window->activateWindow();
}

TSize MeasureText(const TFont& font, std::string_view text) {
    const QFont qfont = ToQFont(font);
    return {QFontMetrics(qfont).horizontalAdvance(qt::ToQString(text)), WindowsLineMetrics(qfont).Height};
}

} // namespace platform::native
