// The peers of a page control and its tab sheets: a QTabWidget and its pages.
#include "platform/native.h"
#include "platform/qt/peer.h"

#include <QSignalBlocker>
#include <QTabWidget>

namespace platform::qt {
namespace {

class PageControlPeer : public PeerWidget<QTabWidget> {
  public:
    explicit PageControlPeer(TPageControl& pages) : PeerWidget(pages, ParentWidget(pages)), pages_(pages) {
        connect(this, &QTabWidget::currentChanged, this, [&pages](int index) { pages.UserSelected(index); });
    }

    void Changed(Change what) override {
        if (what == Change::ActivePage)
            ApplyActivePage();
        else
            Peer::Changed(what);
    }

    // The program's choice of page is not the user's: it sends no event back.
    void ApplyActivePage() {
        const QSignalBlocker quiet(this);
        if (TTabSheet* active = pages_.ActivePage(); active && active->Handle)
            setCurrentWidget(WidgetOf(*active));
    }

  private:
    TPageControl& pages_;
};

PageControlPeer& TabsOf(const TTabSheet& sheet) {
    return static_cast<PageControlPeer&>(*sheet.Parent()->Handle);
}

class TabSheetPeer : public PeerWidget<QWidget> {
  public:
    explicit TabSheetPeer(TTabSheet& sheet) : PeerWidget(sheet), tabs_(TabsOf(sheet)) {
        // The page shows the window's colour, as a tab sheet does on Windows.
        setAutoFillBackground(true);
        const QSignalBlocker quiet(&tabs_);
        tabs_.addTab(this, ToQString(sheet.Caption()));
    }
    // Taking a page away moves the current tab, which is not the user's choice either; and it happens
    // while the window's own members are being torn down.
    ~TabSheetPeer() override {
        const QSignalBlocker quiet(&tabs_);
        tabs_.removeTab(tabs_.indexOf(this));
    }
    TabSheetPeer(const TabSheetPeer&) = delete;
    TabSheetPeer& operator=(const TabSheetPeer&) = delete;

    // Shown by its tab control when it is the page in front.
    void Start() override {
        if (control_.HasOwnFont()) ApplyFont();
        ApplyText();
        tabs_.ApplyActivePage();
    }

  protected:
    void ApplyText() override { tabs_.setTabText(tabs_.indexOf(this), ToQString(control_.Caption())); }
    // Placed by its tab control.
    void ApplyBounds() override {}

  private:
    PageControlPeer& tabs_;
};

} // namespace
} // namespace platform::qt

namespace platform::native {

void CreatePeer(TPageControl& pages) { qt::MakePeer<qt::PageControlPeer>(pages); }
void CreatePeer(TTabSheet& page) { qt::MakePeer<qt::TabSheetPeer>(page); }

} // namespace platform::native
