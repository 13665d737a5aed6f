#pragma once
#include "platform/types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class TControl;
class TWinControl;
class TForm;
class TLabel;
class TButton;
class TCheckBox;
class TSpinEdit;
class TComboBox;
class TPageControl;
class TTabSheet;

namespace native {
// A control's native object. Each front end defines this base of its own peers, one kind of peer
// per family of controls; the portable code only holds it.
class Peer;
// Each front end makes the peer of each kind of control (all of the control's state is set by then)
// and destroys it.
void CreatePeer(TForm& form);
void CreatePeer(TLabel& label);
void CreatePeer(TButton& button);
void CreatePeer(TCheckBox& box);
void CreatePeer(TSpinEdit& field);
void CreatePeer(TComboBox& box);
void CreatePeer(TPageControl& pages);
void CreatePeer(TTabSheet& page);
void DestroyPeer(TControl& control);
} // namespace native

enum class ControlKind { Form, Label, Button, CheckBox, SpinEdit, ComboBox, PageControl, TabSheet };

// What changed on a control, so that the front end can copy it to the native object.
enum class Change {
    Bounds,
    Text,
    Visible,
    Font,
    Color,
    Checked,
    ActivePage,
    WindowState,
    ClientSize,
    Items,
    ItemIndex
};

using TNotifyEvent = std::function<void()>;

// State and rules of a control, the same on every front end. A front end keeps its native object
// in Handle and is told of every change made after the handle exists.
class TControl {
  public:
    TControl(ControlKind kind, TWinControl* parent, std::string name);
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;
    virtual ~TControl();

    const ControlKind Kind;
    const std::string Name;
    TWinControl* Parent() const { return parent_; }
    TForm* ParentForm();
    const TForm* ParentForm() const;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetBounds(int left, int top, int width, int height);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    // The control's own font, or its parent's when it has none.
    const TFont& Font() const;
    void SetFont(const TFont& font);
    bool HasOwnFont() const { return font_.has_value(); }
    void SetFontColor(TColor color);

    int TabOrder = -1; // -1: not a tab stop
    native::Peer* Handle = nullptr;
    bool HandleAllocated() const { return Handle != nullptr; }
    virtual void CreateHandle();
    void DestroyHandle();

  protected:
    // Asks the front end for this kind of control's peer.
    virtual void CreatePeer() = 0;
    void Changed(Change what);
    // Tells the form that the user changed what the control holds.
    void UserChanged();
    virtual void TextChanged() {}
    virtual void BoundsChanged();

    TWinControl* parent_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::string caption_;
    bool visible_ = true;
    std::optional<TFont> font_;
};

class TWinControl : public TControl {
  public:
    using TControl::TControl;
    const std::vector<TControl*>& Controls() const { return children_; }
    void CreateHandle() override;
    // Called by children when their place, size or visibility changes.
    virtual void ChildBoundsChanged() {}

  private:
    friend class TControl;
    std::vector<TControl*> children_;
};

// A label is one line of text sized to it; a single "&" underlines the next character.
class TLabel : public TControl {
  public:
    TLabel(TWinControl* parent, std::string name) : TControl(ControlKind::Label, parent, std::move(name)) {}
    TNotifyEvent OnClick, OnMouseMove, OnMouseLeave;
    // The field this label stands for on its page: assistive tools name the field by the label.
    TControl* FocusControl = nullptr;
    // Front end events.
    void Click();
    void MouseMove();
    void MouseLeave();

  protected:
    void CreatePeer() override { native::CreatePeer(*this); }
    void TextChanged() override { AdjustSize(); }

  public:
    void AdjustSize();
};

struct MnemonicText {
    std::string Text;   // what is shown: "&" markers removed, "&&" as one "&"
    int Underline = -1; // index in code points of the underlined character, or -1
};
MnemonicText ParseMnemonic(const std::string& caption);
// The size a label with that font takes for the caption.
TSize LabelExtent(const TFont& font, const std::string& caption);

// Accessibility: what assistive tools call a control, and the order of a container's native windows.
// A field or a list takes its name from the label that stands for it (trailing blanks dropped); any
// other control is named by its shown caption.
std::string AccessibleName(const TControl& control);
// Tab stops in TabOrder, then the other controls as they stand, with each label moved to directly
// before the field it stands for: the order in which a system that names a field by the label just
// before it finds the right label, while the tab stops keep their order.
std::vector<TControl*> WindowOrder(const TWinControl& container);

class TButton : public TControl {
  public:
    TButton(TWinControl* parent, std::string name) : TControl(ControlKind::Button, parent, std::move(name)) {}
    TNotifyEvent OnClick;
    void Click(); // front end event

  protected:
    void CreatePeer() override { native::CreatePeer(*this); }
};

class TCheckBox : public TControl {
  public:
    TCheckBox(TWinControl* parent, std::string name)
        : TControl(ControlKind::CheckBox, parent, std::move(name)) {}
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    void UserToggled(bool checked); // front end event

  protected:
    void CreatePeer() override { native::CreatePeer(*this); }

  private:
    bool checked_ = false;
};

// An integer field without bounds: the text is kept as typed and read when a value is wanted.
class TSpinEdit : public TControl {
  public:
    TSpinEdit(TWinControl* parent, std::string name)
        : TControl(ControlKind::SpinEdit, parent, std::move(name)) {}
    std::int32_t Value() const;
    void SetValue(std::int32_t value) { SetCaption(std::to_string(value)); }
    // The arrows and the Up and Down keys: the value read, plus or minus one, written back as text.
    void Step(int delta);
    // Whether a typed character is taken; the front end beeps at the others.
    static bool AcceptsChar(char32_t ch, char32_t decimalSeparator);
    void UserEdited(std::string text); // front end event

  protected:
    void CreatePeer() override { native::CreatePeer(*this); }
};

// A list to choose one item of, dropped down from a box that shows the chosen one; the user cannot
// type into it. Named for assistive tools by the label that stands for it, as a field is.
class TComboBox : public TControl {
  public:
    TComboBox(TWinControl* parent, std::string name)
        : TControl(ControlKind::ComboBox, parent, std::move(name)) {}
    const std::vector<std::string>& Items() const { return items_; }
    void SetItems(std::vector<std::string> items);
    // The chosen item, -1 for none.
    int ItemIndex() const { return index_; }
    void SetItemIndex(int index);
    // The user chose another item.
    TNotifyEvent OnChange;
    void UserSelected(int index); // front end event

  protected:
    void CreatePeer() override { native::CreatePeer(*this); }

  private:
    std::vector<std::string> items_;
    int index_ = -1;
};

class TTabSheet : public TWinControl {
  public:
    TTabSheet(TWinControl* pageControl, std::string name)
        : TWinControl(ControlKind::TabSheet, pageControl, std::move(name)) {}

  protected:
    void CreatePeer() override { native::CreatePeer(*this); }
};

class TPageControl : public TWinControl {
  public:
    TPageControl(TWinControl* parent, std::string name)
        : TWinControl(ControlKind::PageControl, parent, std::move(name)) {}
    std::vector<TTabSheet*> Pages;
    int ActivePageIndex() const { return active_; }
    TTabSheet* ActivePage() const { return active_ < 0 ? nullptr : Pages[active_]; }
    void SetActivePage(TTabSheet* page);
    void UserSelected(int index); // front end event

  protected:
    void CreatePeer() override { native::CreatePeer(*this); }

  private:
    int active_ = -1;
};

class TForm : public TWinControl {
  public:
    explicit TForm(std::string name);
    ~TForm() override;

    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    void SetClientSize(int width, int height);
    // The client area follows the extent of the visible controls placed on the window itself.
    bool AutoSize = false;
    TColor Color = clBtnFace;
    TBorderStyle BorderStyle = TBorderStyle::bsSizeable;
    bool StayOnTop = false;
    bool ParentIsDesktop = false; // a top-level window of its own, with its own task-bar entry
    TPosition Position = TPosition::poDefault;

    TWindowState WindowState() const { return state_; }
    void SetWindowState(TWindowState state);
    // Front end event: the user minimised, maximised or restored the window.
    void UserChangedState(TWindowState state);

    // Showing runs OnShow first when the window was hidden, and brings it to the front.
    void Show();
    void Hide();
    // Runs OnClose; the main window then ends the program, any other window is hidden.
    void Close();

    TNotifyEvent OnCreate, OnShow, OnClose;
    // The user changed a field, a check box or the page in front; the window was minimised.
    TNotifyEvent OnUserChange, OnMinimize;
    // A key that stands for a command (a digit, a letter, Space, Enter: the character it types),
    // pressed anywhere in the window but in a field, which takes its own keys; `focus` is the control
    // that has the keyboard (null: the window itself, or something that is no control of the
    // program's). True when it was taken; otherwise the key does what it does anyway (Space and Enter
    // press the focused button, Space ticks the focused check box).
    std::function<bool(char32_t key, const TControl* focus)> OnShortcut;
    bool Shortcut(char32_t key, const TControl* focus); // front end event
    // The window's picture is wanted again (it was uncovered, or first shown): what a handler draws
    // here on the form's canvas stays until the next time.
    TNotifyEvent OnPaint;
    void Paint(); // front end event
    // Asks for OnPaint soon, as when the window is uncovered.
    void Invalidate();
    // Files dropped on the window, full paths in the order given; a window with this set takes drops.
    std::function<void(const std::vector<std::string>&)> OnDropFiles;
    void DropFiles(const std::vector<std::string>& paths); // front end event

    void ChildBoundsChanged() override;
    void CreateHandle() override;
    void DoCreate();

    // The floating word window: a colour key, a place of its own, and no hold on the keyboard.
    // Pixels of TransparentColorValue are see-through when TransparentColor is on.
    bool TransparentColor = false;
    TColor TransparentColorValue = 0;
    // Shown and raised without taking the keyboard from the window that has it, nor taking it on a click.
    bool NoActivate = false;
    // The outer top-left corner on the screen. A form never placed goes where the system puts new
    // windows; a centred one is placed at its first showing.
    void SetLeft(int left);
    void SetTop(int top);
    bool Placed() const { return placed_; }

  protected:
    void CreatePeer() override { native::CreatePeer(*this); }

  private:
    void CentreOnScreen();
    int clientWidth_ = 0, clientHeight_ = 0;
    TWindowState state_ = TWindowState::wsNormal;
    bool shownOnce_ = false;
    bool placed_ = false;
};

// Whether the control stands in a colour-keyed window, where text is drawn without smoothing: a
// smoothed edge would leave a fringe of blended key colour around the letters.
bool InKeyedForm(const TControl& control);

// What a real window is asked for. X11 and Windows keep a window's size within 32767 and its place
// within 16 signed bits, and a larger request breaks the connection (X11) or overflows a sum with
// the frame (Windows); the program keeps the values it works out, and only the real window is held
// within these, clipping what lies beyond.
constexpr int kLargestWindowSide = 32767;
int WindowSystemSide(int side);
int WindowSystemPlace(int place);

} // namespace platform
