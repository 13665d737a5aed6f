/*
 * Keeps the state of forms and controls in portable objects and mirrors it to native peers once
 * those exist. Program setters store a value, then call Changed, which does nothing without a
 * Handle; the User... methods store what the front end reports and notify the form instead. Size
 * and visibility changes also climb to the parent, where an auto-sizing form recomputes its client
 * area. Peers are created from the form downwards when it is first shown. Parents and children
 * hold plain pointers to each other, so a child must be destroyed before its parent's child list.
 */
#include "platform/controls.h"

#include "platform/application.h"
#include "platform/native.h"
#include "rtl/encoding.h"
#include "rtl/spinvalue.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace platform {

int FontPointSize(const TFont& font, int pixelsPerInch) {
    // MulDiv(height, 72, ppi): the exact quotient rounded half away from zero.
    const long long num = static_cast<long long>(font.Height) * 72;
    // Doubling both sides lets half a divisor be added without losing a fraction, and its sign
    // follows num. At 96 pixels per inch, height 2 gives (288 + 96) / 192 = 2, and height -2 gives
    // -2.
    const long long q = (2 * num + (num >= 0 ? pixelsPerInch : -pixelsPerInch)) / (2 * pixelsPerInch);
    return static_cast<int>(q);
}

// ---- TControl

TControl::TControl(ControlKind kind, TWinControl* parent, std::string name)
    : Kind(kind), Name(std::move(name)), parent_(parent) {
    // Siblings are listed in construction order, which later decides ties in WindowOrder and which
    // label LabelFor finds first.
    if (parent_) parent_->children_.push_back(this);
}

TControl::~TControl() {
    DestroyHandle();
    if (parent_) std::erase(parent_->children_, this);
}

TForm* TControl::ParentForm() {
    TControl* c = this;
    while (c->parent_)
        c = c->parent_;
    return c->Kind == ControlKind::Form ? static_cast<TForm*>(c) : nullptr;
}

const TForm* TControl::ParentForm() const { return const_cast<TControl*>(this)->ParentForm(); }

void TControl::Changed(Change what) {
    if (Handle) native::Changed(*this, what);
}

void TControl::UserChanged() {
    if (const TForm* form = ParentForm(); form && form->OnUserChange)
        Application.Dispatch(form->OnUserChange);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    BoundsChanged();
}

void TControl::BoundsChanged() {
    Changed(Change::Bounds);
    // The parent is told even when no peer exists, so automatic sizing works before the window is
    // created.
    if (parent_) parent_->ChildBoundsChanged();
}

void TControl::SetCaption(std::string caption) {
    if (caption == caption_) return;
    caption_ = std::move(caption);
    Changed(Change::Text);
    // Runs after the caption is stored, because a label measures caption_ here and may then resize
    // itself.
    TextChanged();
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    Changed(Change::Visible);
    if (parent_) parent_->ChildBoundsChanged();
}

const TFont& TControl::Font() const {
    // Static, because the function returns a reference that must outlive the call.
    static const TFont defaultFont;
    for (const TControl* c = this; c; c = c->parent_)
        if (c->font_) return *c->font_;
    return defaultFont;
}

void TControl::SetFont(const TFont& font) {
    if (font_ && *font_ == font) return;
    font_ = font;
    Changed(Change::Font);
    TextChanged();
}

void TControl::SetFontColor(TColor color) {
    // Starts from the font in effect, which may be inherited. SetFont then makes the copy this
    // control's own, so later changes to a parent's font no longer reach it.
    TFont font = Font();
    font.Color = color;
    SetFont(font);
}

void TControl::CreateHandle() {
    if (!Handle) CreatePeer();
}

void TControl::DestroyHandle() {
    if (Handle) native::DestroyPeer(*this);
    // Clearing the pointer makes a repeated call harmless: for a form, both ~TForm and ~TControl
    // come through here.
    Handle = nullptr;
}

void TWinControl::CreateHandle() {
    TControl::CreateHandle();
    for (TControl* child : children_)
        child->CreateHandle();
    // Tab order is applied last, when the children have been asked to create their peers.
    native::ApplyTabOrder(*this);
}

// ---- TLabel

TSize LabelExtent(const TFont& font, const std::string& caption) {
    return native::MeasureText(font, ParseMnemonic(caption).Text);
}

void TLabel::AdjustSize() {
    const TSize size = LabelExtent(Font(), caption_);
    SetBounds(left_, top_, size.cx, size.cy);
}

void TLabel::Click() {
    if (visible_ && OnClick) Application.Dispatch(OnClick);
}
void TLabel::MouseMove() {
    if (visible_ && OnMouseMove) Application.Dispatch(OnMouseMove);
}
void TLabel::MouseLeave() {
    if (visible_ && OnMouseLeave) Application.Dispatch(OnMouseLeave);
}

// ---- Accessibility

namespace {

const TLabel* LabelFor(const TControl& control) {
    if (!control.Parent()) return nullptr;
    for (const TControl* sibling : control.Parent()->Controls())
        if (sibling->Kind == ControlKind::Label &&
            static_cast<const TLabel*>(sibling)->FocusControl == &control)
            return static_cast<const TLabel*>(sibling);
    return nullptr;
}

} // namespace

std::string AccessibleName(const TControl& control) {
    if (control.Kind == ControlKind::SpinEdit || control.Kind == ControlKind::ComboBox) {
        const TLabel* label = LabelFor(control);
        if (!label) return std::string();
        std::string name = ParseMnemonic(label->Caption()).Text;
        // For a name of blanks only, the search returns npos; adding 1 wraps to 0 and the whole
        // name is erased.
        name.erase(name.find_last_not_of(' ') + 1);
        return name;
    }
    return ParseMnemonic(control.Caption()).Text;
}

std::vector<TControl*> WindowOrder(const TWinControl& container) {
    std::vector<TControl*> order(container.Controls().begin(), container.Controls().end());
    // Negative orders sort as INT_MAX, and the stable sort keeps equal entries in child order: -1,
    // 1, 0, -1 becomes 0, 1, then the two -1 controls.
    std::stable_sort(order.begin(), order.end(), [](const TControl* a, const TControl* b) {
        return (a->TabOrder < 0 ? INT_MAX : a->TabOrder) < (b->TabOrder < 0 ? INT_MAX : b->TabOrder);
    });
    auto names = [&](const TControl* c) {
        if (c->Kind != ControlKind::Label) return false;
        const TControl* field = static_cast<const TLabel*>(c)->FocusControl;
        return field && field->Parent() == &container;
    };
    std::vector<TControl*> labels;
    std::copy_if(order.begin(), order.end(), std::back_inserter(labels), names);
    std::erase_if(order, names);
    for (TControl* label : labels) {
        const auto field = std::find(order.begin(), order.end(), static_cast<TLabel*>(label)->FocusControl);
        // Inserting directly before the field keeps several labels of one field in their sorted
        // order: L1, then L2, then the field.
        order.insert(field, label);
    }
    return order;
}

MnemonicText ParseMnemonic(const std::string& caption) {
    MnemonicText out;
    int codePoints = 0;
    for (std::size_t i = 0; i < caption.size();) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out.Text += '&';
                ++codePoints;
                i += 2;
                continue;
            }
            // A later marker replaces an earlier one, and a lone "&" at the end is dropped without
            // underlining anything. "A&&B &C" gives the text "A&B C" with Underline 4.
            if (i + 1 < caption.size()) out.Underline = codePoints;
            ++i;
            continue;
        }
        const std::size_t start = i;
        // Decoding moves i past the whole character, so its bytes are copied together but counted
        // once.
        rtl::DecodeUtf8(caption, i);
        out.Text.append(caption, start, i - start);
        ++codePoints;
    }
    return out;
}

// ---- TButton, TCheckBox, TSpinEdit, TPageControl

void TButton::Click() {
    if (OnClick) Application.Dispatch(OnClick);
}

void TCheckBox::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    Changed(Change::Checked);
}

void TCheckBox::UserToggled(bool checked) {
    // No Changed call here: the new state came from the front end, so only the form needs to hear
    // of it.
    checked_ = checked;
    UserChanged();
}

void TSpinEdit::UserEdited(std::string text) {
    caption_ = std::move(text);
    UserChanged();
}

std::int32_t TSpinEdit::Value() const { return rtl::SpinValue(caption_); }

void TSpinEdit::Step(int delta) {
    // 32-bit arithmetic that wraps, as the field has no bounds to stop at.
    const auto value = static_cast<std::uint32_t>(Value()) + static_cast<std::uint32_t>(delta);
    // Going through SetCaption sends the new text to the peer. Stepping 2147483647 up by one
    // writes -2147483648.
    SetValue(static_cast<std::int32_t>(value));
    UserChanged();
}

bool TSpinEdit::AcceptsChar(char32_t ch, char32_t decimalSeparator) {
    if (ch == U'\r' || ch == U'\n') return false;
    // Other control characters, such as backspace, pass so that editing keys keep working.
    if (ch < 0x20) return true;
    return (ch >= U'0' && ch <= U'9') || ch == U'+' || ch == U'-' || ch == decimalSeparator;
}

void TComboBox::SetItems(std::vector<std::string> items) {
    items_ = std::move(items);
    // A choice still in range is kept by position, even if another item now stands there; index 4
    // with three new items becomes -1. OnChange does not run.
    if (index_ >= static_cast<int>(items_.size())) index_ = -1;
    Changed(Change::Items);
}

void TComboBox::SetItemIndex(int index) {
    if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
    if (index == index_) return;
    index_ = index;
    Changed(Change::ItemIndex);
}

void TComboBox::UserSelected(int index) {
    if (index == index_) return;
    index_ = index;
    // The form's handler runs before the list's own, and both already see the new index.
    UserChanged();
    if (OnChange) Application.Dispatch(OnChange);
}

void TPageControl::SetActivePage(TTabSheet* page) {
    const auto it = std::find(Pages.begin(), Pages.end(), page);
    // A page not in Pages, null included, selects -1, for which ActivePage returns null.
    const int index = it == Pages.end() ? -1 : static_cast<int>(it - Pages.begin());
    if (index == active_) return;
    active_ = index;
    Changed(Change::ActivePage);
}

void TPageControl::UserSelected(int index) {
    // The index is stored unchecked, so it must be negative or a valid position in Pages, which
    // ActivePage indexes directly.
    active_ = index;
    UserChanged();
}

// ---- TForm

TForm::TForm(std::string name) : TWinControl(ControlKind::Form, nullptr, std::move(name)) {
    visible_ = false;
    // Giving the form its own font ends the search in Font() here for children that have none.
    font_ = TFont{};
}

TForm::~TForm() {
    // Children are members of the derived class and are gone by now; only the window remains.
    DestroyHandle();
}

void TForm::SetClientSize(int width, int height) {
    if (width == clientWidth_ && height == clientHeight_) return;
    clientWidth_ = width;
    clientHeight_ = height;
    Changed(Change::ClientSize);
}

void TForm::ChildBoundsChanged() {
    if (!AutoSize) return;
    // Extents start at the client origin, so the margin left of and above the controls is
    // included. Controls spanning 10 to 60 and 30 to 110 give a width of 110; with none visible
    // the size is 0 by 0.
    int right = 0, bottom = 0;
    for (const TControl* c : Controls()) {
        if (!c->Visible()) continue;
        right = std::max(right, c->Left() + c->Width());
        bottom = std::max(bottom, c->Top() + c->Height());
    }
    SetClientSize(right, bottom);
}

void TForm::SetWindowState(TWindowState state) {
    if (state == state_) return;
    state_ = state;
    // While hidden, the state is only stored and no change is sent.
    if (visible_) Changed(Change::WindowState);
}

void TForm::Show() {
    if (!visible_) {
        // OnShow comes before centring, so a client size it sets is the one that gets centred.
        if (OnShow) OnShow();
        if (!shownOnce_ && Position == TPosition::poScreenCenter) CentreOnScreen();
        visible_ = true;
        shownOnce_ = true;
    }
    CreateHandle();
    native::ShowForm(*this);
}

void TForm::Hide() { SetVisible(false); }

void TForm::SetLeft(int left) {
    // A first placement counts as a move even when the coordinate equals the initial 0.
    const bool moved = !placed_ || left != left_;
    placed_ = true;
    left_ = left;
    if (moved) Changed(Change::Bounds);
}

void TForm::SetTop(int top) {
    const bool moved = !placed_ || top != top_;
    placed_ = true;
    top_ = top;
    if (moved) Changed(Change::Bounds);
}

// On the primary screen, but never left of or above the whole desktop, so that a window larger than
// the screen keeps its top-left corner where it can be reached. The outer size of a borderless
// window is its client size, which is what centring is used for.
void TForm::CentreOnScreen() {
    const TSize screen = native::ScreenSize();
    // With an 800-pixel screen and a 1000-pixel client width, the middle is -100; a desktop
    // starting at 0 raises it to 0, one starting at -1920 leaves it.
    SetLeft(std::max((screen.cx - clientWidth_) / 2, native::DesktopLeft()));
    SetTop(std::max((screen.cy - clientHeight_) / 2, native::DesktopTop()));
}

void TForm::DropFiles(const std::vector<std::string>& paths) {
    if (OnDropFiles) Application.Dispatch([&] { OnDropFiles(paths); });
}

void TForm::Close() {
    // OnClose returns nothing, so it cannot keep the window open.
    if (OnClose) Application.Dispatch(OnClose);
    if (this == Application.MainForm())
        Application.Terminate();
    else
        Hide();
}

void TForm::CreateHandle() {
    // Later showings stop here instead of walking the children and applying the tab order again.
    if (Handle) return;
    TWinControl::CreateHandle();
}

void TForm::DoCreate() {
    if (OnCreate) Application.Dispatch(OnCreate);
}

bool TForm::Shortcut(char32_t key, const TControl* focus) {
    if (!OnShortcut) return false;
    bool taken = false;
    // The result comes back through a captured local, which relies on Dispatch running the handler
    // before it returns.
    Application.Dispatch([&] { taken = OnShortcut(key, focus); });
    return taken;
}

void TForm::Paint() {
    if (OnPaint) Application.Dispatch(OnPaint);
}

void TForm::Invalidate() { native::InvalidateForm(*this); }

void TForm::UserChangedState(TWindowState state) {
    state_ = state;
    if (state == TWindowState::wsMinimized && OnMinimize) Application.Dispatch(OnMinimize);
}

bool InKeyedForm(const TControl& control) {
    const TForm* form = control.ParentForm();
    return form && form->TransparentColor;
}

int WindowSystemSide(int side) { return std::clamp(side, 0, kLargestWindowSide); }
// The negative limit reaches one further: -40000 becomes -32768, while 40000 becomes 32767.
int WindowSystemPlace(int place) { return std::clamp(place, -kLargestWindowSide - 1, kLargestWindowSide); }

} // namespace platform
