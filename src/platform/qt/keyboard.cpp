// The keyboard: the focus order of a container's controls.
#include "platform/native.h"
#include "platform/qt/peer.h"

#include <algorithm>
#include <vector>

namespace platform::native {

void ApplyTabOrder(TWinControl& container) {
    std::vector<TControl*> stops;
    for (TControl* child : container.Controls())
        if (child->TabOrder >= 0 && child->Handle) stops.push_back(child);
    std::stable_sort(stops.begin(), stops.end(),
                     [](const TControl* a, const TControl* b) { return a->TabOrder < b->TabOrder; });
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(qt::WidgetOf(*stops[i - 1]), qt::WidgetOf(*stops[i]));
}

} // namespace platform::native
