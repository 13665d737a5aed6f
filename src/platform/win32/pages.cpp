// The page control and its pages: a system tab control whose strip turns the pages, each page a
// window of the program's own class laid over the tab control's page area. A page's window, and those
// of its controls, are made when the page first comes to the front: the pages behind are not in the
// first picture.
#include "platform/native.h"
#include "platform/win32/peer.h"
#include "platform/win32/window_classes.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace platform::win32 {
namespace {

class TabSheetPeer;

// A tab's item with its text, as the tab control takes it.
TCITEMW TabItem(std::wstring& caption) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    return item;
}

class PageControlPeer : public ContainerPeer {
  public:
    explicit PageControlPeer(TPageControl& pages);
    ~PageControlPeer() override;

    // The page control's peer, for a page made inside it.
    static PageControlPeer& Of(const TTabSheet& page);
    TPageControl& Pages() const { return pages_; }
    void Adopt(TabSheetPeer& sheet) { sheets_.push_back(&sheet); }
    void Leave(const TabSheetPeer& sheet) { std::erase(sheets_, &sheet); }

    // Brings the active page to the front, making its windows the first time.
    void ShowActivePage();
    // Lays the pages over the page area. Pages already in place stay untouched: moving a window,
    // even to where it stands, is a round trip to Wine's server, and each page made moves the pages
    // made before it.
    void PlacePages();
    // The page area, in the tab control's client coordinates.
    RECT PageArea() const;
    int IndexOf(const TTabSheet& page) const;

    void Changed(Change what) override;
    LRESULT Notify(const NMHDR& header) override;
    bool TurnPage(int direction) override;
    void AddInnerStops(std::vector<HWND>& stops) const override;

  protected:
    // The pages are its children; the dialog manager walks into them for the Tab key.
    HWND Create() override { return CreateChild({WC_TABCONTROLW, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT}); }
    void Made() override;
    void Place() override;

  private:
    TabSheetPeer* SheetOf(const TTabSheet* page) const;

    TPageControl& pages_;
    std::vector<TabSheetPeer*> sheets_; // a handful, looked for one by one
};

class TabSheetPeer : public ContainerPeer {
  public:
    TabSheetPeer(TTabSheet& page, PageControlPeer& owner) : ContainerPeer(page), page_(page), owner_(&owner) {
        owner.Adopt(*this);
    }
    ~TabSheetPeer() override {
        if (owner_) owner_->Leave(*this);
    }
    const TTabSheet& Page() const { return page_; }
    // The page control's peer is going first.
    void Orphan() { owner_ = nullptr; }

    // A page added to a tab control already made: its tab now, its window if it is in front.
    void Attached() override {
        if (!owner_->Window()) return;
        InsertTab();
        owner_->ShowActivePage();
    }
    // Made by the page control when the page first comes to the front, with its controls.
    bool Waits() const override { return true; }
    bool ChildrenDue() const override { return populated_; }
    void Populate() {
        if (populated_) return;
        populated_ = true;
        RealizeTree();
    }
    // The tab shows the caption before the page's window is made.
    void ChangedBeforeMade(Change what) override {
        if (what == Change::Text && owner_->Window()) ShowText();
    }
    void InsertTab() {
        std::wstring caption = Widen(page_.Caption());
        const TCITEMW item = TabItem(caption);
        TabCtrl_InsertItem(owner_->Window(), owner_->IndexOf(page_), &item);
    }
    void PlaceIn(const RECT& area) {
        if (!window_ || EqualRect(&placed_, &area)) return;
        placed_ = area;
        MoveWindow(window_, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    }
    void AddInnerStops(std::vector<HWND>& stops) const override { AddChildStops(stops); }

  protected:
    // The page's caption is its tab's text; the window shows none.
    HWND Create() override {
        placed_ = owner_->PageArea();
        return CreateChild({kPageClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT}, L"",
                           {placed_.left, placed_.top},
                           {placed_.right - placed_.left, placed_.bottom - placed_.top},
                           owner_->Pages().ActivePage() == &page_);
    }
    void Made() override { owner_->PlacePages(); }
    // A page fills its tab control's page area and is shown when it is the active page.
    void Place() override {}
    void ShowWindows(int) override {}
    void ShowText() override {
        std::wstring caption = Widen(page_.Caption());
        const TCITEMW item = TabItem(caption);
        TabCtrl_SetItem(owner_->Window(), owner_->IndexOf(page_), &item);
    }

  private:
    TTabSheet& page_;
    PageControlPeer* owner_;
    bool populated_ = false; // the page's controls have their windows
    RECT placed_{};          // where the page's window stands in its tab control
};

// The page controls' peers, for the pages made inside them.
std::vector<PageControlPeer*>& PageControls() {
    static auto* const peers = new std::vector<PageControlPeer*>;
    return *peers;
}

PageControlPeer::PageControlPeer(TPageControl& pages) : ContainerPeer(pages), pages_(pages) {
    PageControls().push_back(this);
}

PageControlPeer::~PageControlPeer() {
    std::erase(PageControls(), this);
    for (TabSheetPeer* sheet : sheets_)
        sheet->Orphan();
}

PageControlPeer& PageControlPeer::Of(const TTabSheet& page) {
    for (PageControlPeer* peer : PageControls())
        if (&peer->Pages() == page.Parent()) return *peer;
    throw rtl::Exception("A page stands only in a page control: " + page.Name);
}

TabSheetPeer* PageControlPeer::SheetOf(const TTabSheet* page) const {
    const auto it = std::find_if(sheets_.begin(), sheets_.end(),
                                 [page](const TabSheetPeer* sheet) { return &sheet->Page() == page; });
    return it == sheets_.end() ? nullptr : *it;
}

int PageControlPeer::IndexOf(const TTabSheet& page) const {
    const auto& pages = pages_.Pages;
    return static_cast<int>(std::find(pages.begin(), pages.end(), &page) - pages.begin());
}

RECT PageControlPeer::PageArea() const {
    RECT area{};
    GetClientRect(window_, &area);
    TabCtrl_AdjustRect(window_, FALSE, &area);
    return area;
}

void PageControlPeer::ShowActivePage() {
    if (!window_) return;
    if (TabSheetPeer* active = SheetOf(pages_.ActivePage())) {
        if (!active->Window()) {
            active->Realize();
            OrderTabStops(pages_);
        }
        active->Populate();
    }
    TabCtrl_SetCurSel(window_, pages_.ActivePageIndex());
    for (const TTabSheet* page : pages_.Pages)
        if (const TabSheetPeer* sheet = SheetOf(page); sheet && sheet->Window())
            ShowWindow(sheet->Window(), page == pages_.ActivePage() ? SW_SHOW : SW_HIDE);
}

void PageControlPeer::PlacePages() {
    const RECT area = PageArea();
    for (const TTabSheet* page : pages_.Pages)
        if (TabSheetPeer* sheet = SheetOf(page)) sheet->PlaceIn(area);
}

// Every page's tab stands on the strip from the start, which the page area lies below.
void PageControlPeer::Made() {
    for (const TTabSheet* page : pages_.Pages)
        if (TabSheetPeer* sheet = SheetOf(page)) sheet->InsertTab();
    ShowActivePage();
}

void PageControlPeer::Place() {
    Peer::Place();
    PlacePages();
}

void PageControlPeer::Changed(Change what) {
    if (what == Change::ActivePage)
        ShowActivePage();
    else
        ContainerPeer::Changed(what);
}

LRESULT PageControlPeer::Notify(const NMHDR& header) {
    if (header.code == TCN_SELCHANGE) {
        pages_.UserSelected(TabCtrl_GetCurSel(window_));
        ShowActivePage();
    }
    return 0;
}

// The next or previous page to the front, with the focus on its first control, as on the system's
// property sheets.
bool PageControlPeer::TurnPage(int direction) {
    const int count = static_cast<int>(pages_.Pages.size());
    if (count == 0) return false;
    pages_.UserSelected((pages_.ActivePageIndex() + direction + count) % count);
    ShowActivePage();
    if (const HWND page = WindowHandle(*pages_.ActivePage()))
        if (const HWND first = GetNextDlgTabItem(page, nullptr, FALSE); first && IsChild(page, first))
            FocusControl(first);
    return true;
}

void PageControlPeer::AddInnerStops(std::vector<HWND>& stops) const {
    if (const TabSheetPeer* sheet = SheetOf(pages_.ActivePage())) sheet->AddInnerStops(stops);
}

} // namespace
} // namespace platform::win32

namespace platform::native {

using win32::PageControlPeer;
using win32::TabSheetPeer;

void CreatePeer(TPageControl& pages) { Attach(pages, std::make_unique<PageControlPeer>(pages)); }
void CreatePeer(TTabSheet& page) {
    Attach(page, std::make_unique<TabSheetPeer>(page, PageControlPeer::Of(page)));
}

} // namespace platform::native
