// Windows and standard controls: the portable controls mirrored onto native windows.
#include "platform/native.h"
#include "platform/win32/handles.h"
#include "platform/win32/win32.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform::win32 {
namespace {

constexpr wchar_t kFormClass[] = L"TolvikForm";
constexpr wchar_t kPageClass[] = L"TolvikPage";
constexpr int kArrowsWidth = 16;     // the up-down arrows at the right end of a spin field (the control
                                     // keeps its default width of 16 whatever it is given)
constexpr int kFirstControlId = 100; // above IDOK and IDCANCEL, which the dialog manager sends itself

// The control of each window the program made. Kept here rather than in the window's user data:
// under Wine every SetWindowLongPtr is a round trip to its server, one for each window made. Never
// destroyed, so that windows going away at the very end still find the map.
std::unordered_map<HWND, TControl*>& Owners() {
    static auto* const owners = new std::unordered_map<HWND, TControl*>;
    return *owners;
}

// The native side of a control; Handle points to it. Windows are made when they are first needed:
// a form's when it is first shown, the controls of a page when the page is first shown (every
// window costs start-up time, under Wine above all); until then the portable object holds all the
// state, and making the window copies it.
struct Native {
    HWND window = nullptr;    // null until the window is made
    HWND arrows = nullptr;    // a spin field's up-down control
    HWND lastFocus = nullptr; // a form's focused control while it is inactive
    bool shownOnce = false;   // a form is centred at its first showing only
    bool populated = false;   // a page's controls have their windows
    RECT placed{};            // where a page's window stands in its tab control

    Native() = default;
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;
    ~Native() {
        // The control object is going away: its windows must not reach it while they are destroyed.
        for (HWND w : {arrows, window}) {
            if (!w) continue;
            Owners().erase(w);
            DestroyWindow(w);
        }
    }
};

Native* NativeOf(const TControl& control) { return static_cast<Native*>(control.Handle); }
HWND WindowOf(const TControl& control) { return control.Handle ? NativeOf(control)->window : nullptr; }
TControl* ControlOf(HWND window) {
    const auto& owners = Owners();
    const auto it = window ? owners.find(window) : owners.end();
    return it == owners.end() ? nullptr : it->second;
}

// ---- Fonts, colours and brushes, shared by all windows for the program's life

COLORREF ColorRef(TColor color) {
    return (color & 0x80000000u) ? GetSysColor(static_cast<int>(color & 0xFF)) : static_cast<COLORREF>(color);
}

// A crisp font is drawn without smoothing: in a colour-keyed window smoothed edges would leave a
// fringe of blended key colour around the letters.
HFONT FontFor(const TFont& font, bool crisp = false) {
    static std::vector<std::pair<std::pair<TFont, bool>, GdiObject<HFONT>>> cache;
    TFont plain = font;
    plain.Color = 0; // the colour is the text colour of the control, not part of the GDI font
    const std::pair key{plain, crisp};
    for (const auto& [known, handle] : cache)
        if (known == key) return handle.get();

    LOGFONTW logFont{};
    logFont.lfHeight = -std::abs(font.Height); // the character height, without internal leading
    logFont.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = font.Italic;
    logFont.lfUnderline = font.Underline;
    logFont.lfStrikeOut = font.StrikeOut;
    logFont.lfCharSet = static_cast<BYTE>(font.Charset);
    if (crisp) logFont.lfQuality = NONANTIALIASED_QUALITY;
    const std::wstring face = Widen(font.Name);
    face.copy(logFont.lfFaceName, LF_FACESIZE - 1);
    cache.emplace_back(key, GdiObject<HFONT>(CreateFontIndirectW(&logFont)));
    return cache.back().second.get();
}

HBRUSH BrushFor(TColor color) {
    if (color & 0x80000000u) return GetSysColorBrush(static_cast<int>(color & 0xFF));
    static std::map<TColor, GdiObject<HBRUSH>> cache;
    auto& brush = cache[color];
    if (!brush.get()) brush = GdiObject<HBRUSH>(CreateSolidBrush(ColorRef(color)));
    return brush.get();
}

// The colour that a container's children paint on.
TColor BackgroundOf(const TControl& container) {
    return container.Kind == ControlKind::Form ? static_cast<const TForm&>(container).Color : clBtnFace;
}

// ---- Creation

struct WindowKind {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

WindowKind KindOf(const TControl& control) {
    switch (control.Kind) {
    case ControlKind::Form: {
        const auto& form = static_cast<const TForm&>(control);
        const DWORD frame = form.BorderStyle == TBorderStyle::bsNone ? WS_POPUP : WS_OVERLAPPEDWINDOW;
        DWORD exStyle = form.StayOnTop ? DWORD(WS_EX_TOPMOST) : 0;
        // Floating word window: colour key, no hold on the keyboard, and its own task-bar entry,
        // which a window that takes no activation only gets when it asks for it.
        if (form.TransparentColor) exStyle |= WS_EX_LAYERED;
        if (form.NoActivate) exStyle |= WS_EX_NOACTIVATE;
        if (form.ParentIsDesktop) exStyle |= WS_EX_APPWINDOW;
        // Made taking dropped files, as DragAcceptFiles would mark it afterwards.
        if (form.OnDropFiles) exStyle |= WS_EX_ACCEPTFILES;
        return {kFormClass, frame | WS_CLIPCHILDREN, exStyle};
    }
    case ControlKind::Label:
        // SS_NOTIFY: the labels that are links take clicks; "&" is drawn as an underline by STATIC itself.
        return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOTIFY, 0};
    case ControlKind::Button:
        return {L"BUTTON", BS_PUSHBUTTON, 0};
    case ControlKind::CheckBox:
        return {L"BUTTON", BS_AUTOCHECKBOX, 0};
    case ControlKind::SpinEdit:
        return {L"EDIT", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::PageControl:
        // The pages are its children; the dialog manager walks into them for the Tab key.
        return {WC_TABCONTROLW, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
    case ControlKind::TabSheet:
        return {kPageClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
    }
    return {L"STATIC", 0, 0};
}

int PageIndex(const TTabSheet& page) {
    const auto& pages = static_cast<const TPageControl*>(page.Parent())->Pages;
    return static_cast<int>(std::find(pages.begin(), pages.end(), &page) - pages.begin());
}

// The page area of a tab control, in its client coordinates.
RECT PageArea(HWND tabControl) {
    RECT area{};
    GetClientRect(tabControl, &area);
    TabCtrl_AdjustRect(tabControl, FALSE, &area);
    return area;
}

void Populate(TControl& page);
void Realize(TControl& control);
void OrderTabStops(const TWinControl& container);

// Brings the active page to the front. A page's window, and those of its controls, are made when
// the page first comes there: the pages behind are not in the first picture.
void ShowActivePage(TPageControl& pageControl) {
    const HWND tabs = WindowOf(pageControl);
    if (!tabs) return;
    if (TTabSheet* active = pageControl.ActivePage(); active && active->Handle) {
        if (!WindowOf(*active)) {
            Realize(*active);
            OrderTabStops(pageControl);
        }
        Populate(*active);
    }
    TabCtrl_SetCurSel(tabs, pageControl.ActivePageIndex());
    for (TTabSheet* page : pageControl.Pages)
        if (const HWND w = WindowOf(*page))
            ShowWindow(w, page == pageControl.ActivePage() ? SW_SHOW : SW_HIDE);
}

// Pages already in place stay untouched: moving a window, even to where it stands, is a round
// trip to Wine's server, and each page made moves the pages made before it.
void PlacePages(TPageControl& pageControl) {
    const RECT area = PageArea(WindowOf(pageControl));
    for (TTabSheet* page : pageControl.Pages) {
        const HWND w = WindowOf(*page);
        RECT& placed = NativeOf(*page)->placed;
        if (!w || EqualRect(&placed, &area)) continue;
        placed = area;
        MoveWindow(w, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    }
}

void PlaceSpinEdit(TControl& control) {
    const Native& native = *NativeOf(control);
    const int fieldWidth = std::max(0, control.Width() - kArrowsWidth);
    MoveWindow(native.window, control.Left(), control.Top(), fieldWidth, control.Height(), TRUE);
    MoveWindow(native.arrows, control.Left() + fieldWidth, control.Top(), kArrowsWidth, control.Height(),
               TRUE);
}

// Outer size of a form for its client size.
// The system keeps a window's size within 32767 and its place within 16 signed bits, and cuts a larger
// request to that; the program keeps its own values and asks for no more, so that no sum with a frame
// overflows on the way.
constexpr int kLargestWindowSide = 32767;

int WindowSide(int side) { return std::clamp(side, 0, kLargestWindowSide); }
int WindowPlace(int place) { return std::clamp(place, -kLargestWindowSide - 1, kLargestWindowSide); }

SIZE FrameSize(const TForm& form, DWORD style, DWORD exStyle) {
    RECT rect{0, 0, WindowSide(form.ClientWidth()), WindowSide(form.ClientHeight())};
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    return {WindowSide(rect.right - rect.left), WindowSide(rect.bottom - rect.top)};
}

bool InKeyedForm(TControl& control) {
    const TForm* form = control.ParentForm();
    return form && form->TransparentColor;
}

void ApplyFont(TControl& control) {
    const HFONT font = FontFor(control.Font(), InKeyedForm(control));
    if (const HWND w = WindowOf(control)) SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (control.Kind == ControlKind::Form || control.Kind == ControlKind::PageControl ||
        control.Kind == ControlKind::TabSheet)
        for (TControl* child : static_cast<TWinControl&>(control).Controls())
            if (!child->HasOwnFont()) ApplyFont(*child);
}

bool Waits(const TControl& control);
void Realize(TControl& control);
void RealizeTree(TControl& control);
LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK LabelProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
LRESULT CALLBACK FieldProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

bool settingFieldText = false; // the program writes a field's text: no user edit to report

void CreateWindowOf(TControl& control) {
    Native* native = NativeOf(control);
    const WindowKind kind = KindOf(control);
    const std::wstring caption = Widen(control.Kind == ControlKind::TabSheet ? "" : control.Caption());
    DWORD style = kind.style;
    HWND parent = nullptr;
    HMENU id = nullptr;
    int x = control.Left(), y = control.Top(), width = control.Width(), height = control.Height();

    if (control.Kind == ControlKind::Form) {
        const auto& form = static_cast<TForm&>(control);
        const SIZE size = FrameSize(form, style, kind.exStyle);
        x = form.Placed() ? WindowPlace(form.Left()) : CW_USEDEFAULT; // else the system places a new window
        y = form.Placed() ? WindowPlace(form.Top()) : CW_USEDEFAULT;
        width = size.cx;
        height = size.cy;
        // A window of its own beside the main window, with its own task-bar entry.
        if (form.ParentIsDesktop) parent = GetDesktopWindow();
    } else {
        static int nextId = kFirstControlId;
        parent = WindowOf(*control.Parent());
        id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId++));
        style |= WS_CHILD;
        if (control.TabOrder >= 0) style |= WS_TABSTOP;
        const bool shown = control.Kind == ControlKind::TabSheet
                               ? static_cast<TPageControl*>(control.Parent())->ActivePage() == &control
                               : control.Visible();
        if (shown) style |= WS_VISIBLE;
        if (control.Kind == ControlKind::TabSheet) {
            const RECT area = PageArea(parent);
            native->placed = area;
            x = area.left, y = area.top, width = area.right - area.left, height = area.bottom - area.top;
        }
        if (control.Kind == ControlKind::SpinEdit) width = std::max(0, width - kArrowsWidth);
    }

    native->window = CreateWindowExW(kind.exStyle, kind.className, caption.c_str(), style, x, y, width,
                                     height, parent, id, GetModuleHandleW(nullptr), &control);
    if (!native->window) throw rtl::EOutOfResources("Error creating window");
    Owners()[native->window] = &control;
    if (control.Kind == ControlKind::Form)
        if (const auto& form = static_cast<TForm&>(control); form.TransparentColor)
            SetLayeredWindowAttributes(native->window, ColorRef(form.TransparentColorValue), 0, LWA_COLORKEY);
}

void InsertTab(TTabSheet& page) {
    std::wstring caption = Widen(page.Caption());
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    const HWND tabs = WindowOf(*page.Parent());
    TabCtrl_InsertItem(tabs, PageIndex(page), &item);
}

void CreateArrows(TSpinEdit& field) {
    Native& native = *NativeOf(field);
    DWORD style = WS_CHILD | (field.Visible() ? WS_VISIBLE : 0);
    native.arrows = CreateWindowExW(
        0, UPDOWN_CLASSW, nullptr, style, field.Left() + field.Width() - kArrowsWidth, field.Top(),
        kArrowsWidth, field.Height(), GetParent(native.window), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!native.arrows) throw rtl::EOutOfResources("Error creating window");
    Owners()[native.arrows] = &field;
    // The field has no bounds; the arrows only say which way, and the position never moves.
    SendMessageW(native.arrows, UDM_SETRANGE32, static_cast<WPARAM>(-10), 10);
    SendMessageW(native.arrows, UDM_SETPOS32, 0, 0);
}

// ---- Window procedures

void Command(HWND sender, WORD id, WORD code) {
    if (id == IDCANCEL) return; // Escape presses no button
    TControl* control = ControlOf(sender);
    if (!control) return;
    switch (control->Kind) {
    case ControlKind::Button:
        if (code == BN_CLICKED) static_cast<TButton*>(control)->Click();
        break;
    case ControlKind::CheckBox:
        if (code == BN_CLICKED)
            static_cast<TCheckBox*>(control)->UserToggled(SendMessageW(sender, BM_GETCHECK, 0, 0) ==
                                                          BST_CHECKED);
        break;
    case ControlKind::Label:
        if (code == STN_CLICKED) static_cast<TLabel*>(control)->Click();
        break;
    case ControlKind::SpinEdit:
        if (code == EN_CHANGE && !settingFieldText) {
            std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(sender)) + 1, L'\0');
            text.resize(
                static_cast<std::size_t>(GetWindowTextW(sender, text.data(), static_cast<int>(text.size()))));
            static_cast<TSpinEdit*>(control)->UserEdited(Narrow(text));
        }
        break;
    default:
        break;
    }
}

void Step(TSpinEdit& field, int delta) {
    Application.Dispatch([&] { field.Step(delta); });
}

LRESULT Notify(const NMHDR& header) {
    TControl* control = ControlOf(header.hwndFrom);
    if (!control) return 0;
    if (header.code == UDN_DELTAPOS && control->Kind == ControlKind::SpinEdit) {
        const int delta = reinterpret_cast<const NMUPDOWN&>(header).iDelta;
        Step(static_cast<TSpinEdit&>(*control), delta > 0 ? 1 : -1);
        return 1; // the arrows keep their own position
    }
    if (header.code == TCN_SELCHANGE && control->Kind == ControlKind::PageControl) {
        auto& pageControl = static_cast<TPageControl&>(*control);
        pageControl.UserSelected(TabCtrl_GetCurSel(header.hwndFrom));
        ShowActivePage(pageControl);
    }
    return 0;
}

LRESULT ColorStatic(TControl& container, HDC dc, HWND child) {
    const TColor background = BackgroundOf(container);
    const TControl* control = ControlOf(child);
    SetTextColor(dc, ColorRef(control ? control->Font().Color : clWindowText));
    SetBkColor(dc, ColorRef(background));
    return reinterpret_cast<LRESULT>(BrushFor(background));
}

// Non-dialog windows lose the focused control when they are deactivated; keep it for the return.
LRESULT Activate(Native& native, HWND window, WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(window, focus)) native.lastFocus = focus;
        return 0;
    }
    if (native.lastFocus && IsWindow(native.lastFocus) && IsChild(window, native.lastFocus)) {
        SetFocus(native.lastFocus);
        return 0;
    }
    return DefWindowProcW(window, WM_ACTIVATE, wParam, lParam);
}

// The files of a drop from the shell, in its order.
std::vector<std::string> DroppedFiles(HDROP drop) {
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(Narrow(path));
    }
    DragFinish(drop);
    return paths;
}

LRESULT HandleContainer(TControl& self, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, BrushFor(BackgroundOf(self)));
        return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return ColorStatic(self, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_COMMAND:
        Command(reinterpret_cast<HWND>(lParam), LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_NOTIFY:
        return Notify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_CLOSE:
        if (self.Kind == ControlKind::Form) static_cast<TForm&>(self).Close();
        return 0;
    case WM_DROPFILES:
        if (self.Kind == ControlKind::Form)
            static_cast<TForm&>(self).DropFiles(DroppedFiles(reinterpret_cast<HDROP>(wParam)));
        return 0;
    case WM_ENDSESSION:
        // The process may be ended as soon as this returns: the close runs as the user's does, and
        // what the program keeps is kept now; where the process lives on, the message loop then ends.
        if (wParam && &self == Application.MainForm()) {
            static_cast<TForm&>(self).Close();
            if (Application.OnEndingNow) Application.OnEndingNow();
        }
        return 0;
    case WM_ACTIVATE:
        if (self.Kind == ControlKind::Form) return Activate(*NativeOf(self), window, wParam, lParam);
        break;
    case WM_SIZE:
        // The user's minimising, maximising and restoring; a window being made is not shown yet.
        if (self.Kind == ControlKind::Form && IsWindowVisible(window) && wParam <= SIZE_MAXIMIZED)
            static_cast<TForm&>(self).UserChangedState(wParam == SIZE_MINIMIZED   ? TWindowState::wsMinimized
                                                       : wParam == SIZE_MAXIMIZED ? TWindowState::wsMaximized
                                                                                  : TWindowState::wsNormal);
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TControl* self = ControlOf(window);
    if (!self || !self->Handle) return DefWindowProcW(window, message, wParam, lParam);
    return Guarded([&] { return HandleContainer(*self, window, message, wParam, lParam); });
}

LRESULT CALLBACK LabelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_NCDESTROY) RemoveWindowSubclass(window, LabelProc, 1);
    auto* label = static_cast<TLabel*>(ControlOf(window));
    if (!label) return DefSubclassProc(window, message, wParam, lParam);
    return Guarded([&] {
        if (message == WM_MOUSEMOVE) {
            // Asks for the WM_MOUSELEAVE that ends this visit of the pointer.
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
            TrackMouseEvent(&track);
            label->MouseMove();
        } else if (message == WM_MOUSELEAVE) {
            label->MouseLeave();
        }
        return DefSubclassProc(window, message, wParam, lParam);
    });
}

LRESULT HandleField(TSpinEdit& field, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE: {
        // Enter belongs to the field, which refuses it, rather than to the dialog manager.
        LRESULT code = DefSubclassProc(window, message, wParam, lParam);
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_CHAR:
        if (!TSpinEdit::AcceptsChar(static_cast<char32_t>(wParam), native::DecimalSeparator())) {
            native::Beep();
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN) {
            Step(field, wParam == VK_UP ? 1 : -1);
            return 0;
        }
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK FieldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_NCDESTROY) RemoveWindowSubclass(window, FieldProc, 1);
    auto* field = static_cast<TSpinEdit*>(ControlOf(window));
    if (!field) return DefSubclassProc(window, message, wParam, lParam);
    return Guarded([&] { return HandleField(*field, window, message, wParam, lParam); });
}

UINT ShowCommand(TWindowState state) {
    switch (state) {
    case TWindowState::wsMinimized:
        return SW_SHOWMINIMIZED;
    case TWindowState::wsMaximized:
        return SW_SHOWMAXIMIZED;
    default:
        return SW_SHOWNORMAL;
    }
}

void ResizeForm(TForm& form) {
    const HWND window = WindowOf(form);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    const SIZE size = FrameSize(form, style, exStyle);
    SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ChangeBounds(TControl& control) {
    switch (control.Kind) {
    case ControlKind::Form:
        if (const auto& form = static_cast<TForm&>(control); form.Placed())
            SetWindowPos(WindowOf(form), nullptr, WindowPlace(form.Left()), WindowPlace(form.Top()), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    case ControlKind::TabSheet: // a page fills its tab control's page area
        return;
    case ControlKind::SpinEdit:
        PlaceSpinEdit(control);
        return;
    case ControlKind::PageControl:
        MoveWindow(WindowOf(control), control.Left(), control.Top(), control.Width(), control.Height(), TRUE);
        PlacePages(static_cast<TPageControl&>(control));
        return;
    default:
        MoveWindow(WindowOf(control), control.Left(), control.Top(), control.Width(), control.Height(), TRUE);
    }
}

void ChangeText(TControl& control) {
    const std::wstring text = Widen(control.Caption());
    if (control.Kind == ControlKind::TabSheet) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(text.c_str());
        TabCtrl_SetItem(WindowOf(*control.Parent()), PageIndex(static_cast<TTabSheet&>(control)), &item);
        return;
    }
    const bool field = control.Kind == ControlKind::SpinEdit;
    settingFieldText = field;
    SetWindowTextW(WindowOf(control), text.c_str());
    settingFieldText = false;
    if (field) SendMessageW(WindowOf(control), EM_SETSEL, text.size(), static_cast<LPARAM>(text.size()));
}

void ChangeVisible(TControl& control) {
    const int command = control.Visible() ? SW_SHOW : SW_HIDE;
    switch (control.Kind) {
    case ControlKind::TabSheet: // shown when it is the active page
        return;
    case ControlKind::Form:
        if (!control.Visible())
            ShowWindow(WindowOf(control), SW_HIDE);
        else
            native::ShowForm(static_cast<TForm&>(control));
        return;
    case ControlKind::SpinEdit:
        ShowWindow(NativeOf(control)->arrows, command);
        [[fallthrough]];
    default:
        ShowWindow(WindowOf(control), command);
    }
}

// A container's children with their tab stops first, in TabOrder, then the others as they stand;
// a label stands directly before the field it names, which is where the system looks for the name
// of a field that has none of its own.
std::vector<TControl*> InTabOrder(const TWinControl& container) { return WindowOrder(container); }

// The dialog manager moves the focus in z-order. Windows made in tab order already stand so (a new
// child window goes below its siblings); the others are moved.
void OrderTabStops(const TWinControl& container) {
    HWND after = HWND_TOP;
    for (const TControl* child : InTabOrder(container)) {
        if (!child->Handle) continue;
        const Native& native = *NativeOf(*child);
        for (HWND w : {native.window, native.arrows}) {
            if (!w) continue;
            const HWND above = GetWindow(w, GW_HWNDPREV);
            if (after == HWND_TOP ? above != nullptr : above != after)
                SetWindowPos(w, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            after = w;
        }
    }
}

// Makes the control's own window from its portable state.
void Realize(TControl& control) {
    if (WindowOf(control)) return;
    CreateWindowOf(control);
    const HWND window = WindowOf(control);
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(control.Font(), InKeyedForm(control))),
                 FALSE);
    switch (control.Kind) {
    case ControlKind::Label:
        SetWindowSubclass(window, LabelProc, 1, 0);
        break;
    case ControlKind::CheckBox:
        SendMessageW(window, BM_SETCHECK,
                     static_cast<TCheckBox&>(control).Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
    case ControlKind::SpinEdit:
        SetWindowSubclass(window, FieldProc, 1, 0);
        CreateArrows(static_cast<TSpinEdit&>(control));
        break;
    case ControlKind::PageControl: {
        // Every page's tab stands on the strip from the start, which the page area lies below.
        auto& pageControl = static_cast<TPageControl&>(control);
        for (TTabSheet* page : pageControl.Pages)
            if (page->Handle) InsertTab(*page);
        ShowActivePage(pageControl);
        break;
    }
    case ControlKind::TabSheet:
        PlacePages(*static_cast<TPageControl*>(control.Parent()));
        break;
    default:
        break;
    }
}

// Whether a control's window waits to be made by its own event: a hidden form's until it is shown,
// a page's until it first comes to the front (ShowActivePage makes it with its controls), and
// those inside a window not made yet or on a page not shown yet.
bool Waits(const TControl& control) {
    if (control.Kind == ControlKind::Form) return !control.Visible();
    if (control.Kind == ControlKind::TabSheet) return true;
    const TControl& parent = *control.Parent();
    if (!WindowOf(parent)) return true;
    return parent.Kind == ControlKind::TabSheet && !NativeOf(parent)->populated;
}

// Makes the windows of a control and of those inside it that are due.
void RealizeTree(TControl& control) {
    if (control.Kind != ControlKind::Form && control.Kind != ControlKind::PageControl &&
        control.Kind != ControlKind::TabSheet) {
        Realize(control);
        return;
    }
    const auto& container = static_cast<const TWinControl&>(control);
    // Windows all made here, in tab order, already stand in that order; reading the order back
    // would cost a server round trip per window under Wine.
    const auto& children = container.Controls();
    const bool fresh = std::none_of(children.begin(), children.end(),
                                    [](const TControl* child) { return WindowOf(*child) != nullptr; });
    Realize(control);
    for (TControl* child : InTabOrder(container))
        if (child->Handle && !Waits(*child)) RealizeTree(*child);
    if (!fresh) OrderTabStops(container);
}

void Populate(TControl& page) {
    Native& native = *NativeOf(page);
    if (native.populated) return;
    native.populated = true;
    RealizeTree(page);
}

// Focuses a control as the dialog manager's Tab key does: a field's text comes selected.
void FocusControl(HWND control) {
    SetFocus(control);
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
}

// The page control that Ctrl+Tab turns: the one holding the focus, else the window's first one.
TPageControl* PageControlFor(HWND focus, const TControl& form) {
    for (HWND w = focus; w; w = GetParent(w))
        if (TControl* control = ControlOf(w); control && control->Kind == ControlKind::PageControl)
            return static_cast<TPageControl*>(control);
    for (TControl* child : static_cast<const TWinControl&>(form).Controls())
        if (child->Kind == ControlKind::PageControl && WindowOf(*child))
            return static_cast<TPageControl*>(child);
    return nullptr;
}

// Ctrl+Tab and Ctrl+Shift+Tab: the next or previous page to the front, with the focus on its first
// control, as on the system's property sheets.
bool NextPage(HWND root, int direction) {
    const TControl* form = ControlOf(root);
    TPageControl* pageControl = form ? PageControlFor(GetFocus(), *form) : nullptr;
    const int count = pageControl ? static_cast<int>(pageControl->Pages.size()) : 0;
    if (count == 0) return false;
    pageControl->UserSelected((pageControl->ActivePageIndex() + direction + count) % count);
    ShowActivePage(*pageControl);
    if (const HWND page = WindowOf(*pageControl->ActivePage()))
        if (const HWND first = GetNextDlgTabItem(page, nullptr, FALSE); first && IsChild(page, first))
            FocusControl(first);
    return true;
}

// ---- Keyboard: the Tab cycle and Enter

// The stops that Tab visits, in order: a container's children by TabOrder, and after a tab
// control's strip the controls of the page in front. The dialog manager would walk the windows
// instead, and it never stops on a tab control that holds its pages.
void CollectTabStops(const TWinControl& container, std::vector<HWND>& stops) {
    for (TControl* child : InTabOrder(container)) {
        const HWND w = WindowOf(*child);
        if (!w || !IsWindowVisible(w) || !IsWindowEnabled(w)) continue;
        if (child->TabOrder >= 0) stops.push_back(w);
        if (child->Kind == ControlKind::PageControl)
            if (const TTabSheet* page = static_cast<TPageControl*>(child)->ActivePage())
                CollectTabStops(*page, stops);
    }
}

std::vector<HWND> TabStops(HWND root) {
    std::vector<HWND> stops;
    if (const TControl* form = ControlOf(root); form && form->Kind == ControlKind::Form)
        CollectTabStops(static_cast<const TWinControl&>(*form), stops);
    return stops;
}

// Tab and Shift+Tab: the next or previous stop after the focused one, round the cycle.
bool MoveFocus(HWND root, bool backwards) {
    const std::vector<HWND> stops = TabStops(root);
    if (stops.empty()) return false;
    const auto at = std::find(stops.begin(), stops.end(), GetFocus());
    std::size_t next = backwards ? stops.size() - 1 : 0;
    if (at != stops.end()) {
        const auto index = static_cast<std::size_t>(at - stops.begin());
        next = (index + (backwards ? stops.size() - 1 : 1)) % stops.size();
    }
    FocusControl(stops[next]);
    return true;
}

// Enter presses the focused button however the focus came there; the dialog manager presses only
// a default button, which a button becomes when Tab reaches it but not when it is clicked.
bool PressFocusedButton(HWND root) {
    const HWND focus = GetFocus();
    const TControl* control = focus && IsChild(root, focus) ? ControlOf(focus) : nullptr;
    if (!control || control->Kind != ControlKind::Button) return false;
    SendMessageW(GetParent(focus), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED),
                 reinterpret_cast<LPARAM>(focus));
    return true;
}

// Whether the focused control takes the key itself, as a control that wants Tab would.
bool FocusWantsKey(MSG& msg, UINT codes) {
    const HWND focus = GetFocus();
    return focus && (SendMessageW(focus, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)) & codes);
}

// The program's own icon at the size of a caption's, or null for a program without one, whose
// windows then take the small icon that the system makes from the large one.
HICON ProgramSmallIcon() {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                         GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                         LR_SHARED));
}

} // namespace

// The program's own icon (resource 1), or the system's application icon for a program without one.
HICON ProgramIcon() {
    if (const HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1))) return icon;
    return LoadIconW(nullptr, MAKEINTRESOURCEW(32512)); // IDI_APPLICATION
}

void RegisterClasses() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    for (const wchar_t* name : {kFormClass, kPageClass}) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = ContainerProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        // A page is a child window, which shows no icon. The form's small icon, which its caption
        // shows, is loaded from the resource at that size, as the system would pick it: left to
        // the system, it was made again for each class at a few dozen round trips to Wine's server.
        if (name == kFormClass) {
            windowClass.hIcon = ProgramIcon();
            windowClass.hIconSm = ProgramSmallIcon();
        }
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
        windowClass.lpszClassName = name;
        RegisterClassExW(&windowClass);
    }
}

HWND WindowHandle(const TControl& control) { return WindowOf(control); }

bool DialogMessage(MSG& msg) {
    const HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (!root) return false;
    wchar_t className[32];
    if (!GetClassNameW(root, className, 32) || wcscmp(className, kFormClass) != 0) return false;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0)
        return Guarded([&]() -> LRESULT { return NextPage(root, GetKeyState(VK_SHIFT) < 0 ? -1 : 1); });
    // Tab walks the program's own cycle; Enter presses the focused button.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB &&
        !FocusWantsKey(msg, DLGC_WANTTAB | DLGC_WANTALLKEYS))
        return Guarded([&]() -> LRESULT { return MoveFocus(root, GetKeyState(VK_SHIFT) < 0); });
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && PressFocusedButton(root)) return true;
    return IsDialogMessageW(root, &msg);
}

} // namespace platform::win32

// ---- The front end's side of the platform layer

namespace platform::native {

using namespace win32;

void CreateHandle(TControl& control) {
    RegisterClasses();
    control.Handle = new Native;
    if (control.Kind == ControlKind::TabSheet) {
        // A page added to a tab control already made: its tab now, its window if it is in front.
        auto& pageControl = *static_cast<TPageControl*>(control.Parent());
        if (!WindowOf(pageControl)) return;
        InsertTab(static_cast<TTabSheet&>(control));
        ShowActivePage(pageControl);
        return;
    }
    if (!Waits(control)) Realize(control);
}

void DestroyHandle(TControl& control) {
    std::unique_ptr<Native> native(NativeOf(control));
    control.Handle = nullptr;
}

void Changed(TControl& control, Change what) {
    if (!WindowOf(control)) {
        // The window copies the whole state when it is made; a form made visible is made now, and
        // a page's tab shows its caption before the page's window is made.
        if (control.Kind == ControlKind::Form && what == Change::Visible && control.Visible())
            ShowForm(static_cast<TForm&>(control));
        if (control.Kind == ControlKind::TabSheet && what == Change::Text && control.Handle &&
            WindowOf(*control.Parent()))
            ChangeText(control);
        return;
    }
    switch (what) {
    case Change::Bounds:
        ChangeBounds(control);
        break;
    case Change::Text:
        ChangeText(control);
        break;
    case Change::Visible:
        ChangeVisible(control);
        break;
    case Change::Font:
        ApplyFont(control);
        InvalidateRect(WindowOf(control), nullptr, TRUE);
        break;
    case Change::Color:
        RedrawWindow(WindowOf(control), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
        break;
    case Change::Checked:
        SendMessageW(WindowOf(control), BM_SETCHECK,
                     static_cast<TCheckBox&>(control).Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
    case Change::ActivePage:
        ShowActivePage(static_cast<TPageControl&>(control));
        break;
    case Change::WindowState:
        if (control.Visible())
            ShowWindow(WindowOf(control), ShowCommand(static_cast<TForm&>(control).WindowState()));
        break;
    case Change::ClientSize:
        ResizeForm(static_cast<TForm&>(control));
        break;
    }
}

void ApplyTabOrder(TWinControl& container) { OrderTabStops(container); }

void ShowForm(TForm& form) {
    if (!WindowOf(form)) RealizeTree(form);
    Native& native = *NativeOf(form);
    const HWND window = native.window;
    const bool first = !native.shownOnce;
    native.shownOnce = true;
    if (form.NoActivate) {
        // Shown and raised, while the keyboard stays with the window that has it.
        ShowWindow(window, SW_SHOWNOACTIVATE);
        SetWindowPos(window, form.StayOnTop ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    ShowWindow(window, ShowCommand(form.WindowState()));
    SetForegroundWindow(window);
    BringWindowToTop(window);
    if (first && !native.lastFocus)
        if (const std::vector<HWND> stops = TabStops(window); !stops.empty()) FocusControl(stops.front());
}

// A memory DC with a picture of the screen's colour depth: one left with its first, one-bit picture
// lays text out as unsmoothed glyphs, whose widths can differ from those the labels on the screen
// are drawn with, so that a label measured there may be too narrow for its text.
HDC MeasuringDC() {
    const HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return nullptr;
    const ScreenDC screen;
    if (const HBITMAP picture = CreateCompatibleBitmap(screen.get(), 1, 1)) SelectObject(dc, picture);
    return dc;
}

TSize MeasureText(const TFont& font, std::string_view text) {
    // Every label's caption is measured as the windows are built; one memory DC of the screen's kind,
    // kept for the program's life, spares a screen DC taken and released for each, which under Wine
    // is a round trip to its server.
    static const HDC measuring = MeasuringDC();
    std::optional<ScreenDC> screen;
    const HDC dc = measuring ? measuring : screen.emplace().get();
    const Selection selected(dc, FontFor(font));
    const std::wstring wide = Widen(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    return {size.cx, metrics.tmHeight};
}

} // namespace platform::native
