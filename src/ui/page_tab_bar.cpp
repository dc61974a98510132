#include "page_tab_bar.h"

#include <QEvent>

#include <algorithm>
#include <cstdlib>

namespace pxr::ui {

namespace {

// Sizes kept at least, whatever the number of tabs: the captions of a few large workbooks.
constexpr qsizetype kKeptSizes = 2048;

enum Placement {
    Current = 1,
    NextToCurrent = 2,
    First = 4,
    Last = 8,
    Minimum = 16,
    ElideModeShift = 5,
};

}  // namespace

void PageTabBar::setCaptions(const QStringList& captions, int current) {
    const auto wanted = static_cast<int>(captions.size());
    int changes = std::abs(count() - wanted);
    for (int i = 0; i < std::min(count(), wanted); ++i)
        if (tabText(i) != captions[i]) ++changes;

    // Each change lays all the tabs out again and measures each one. All changes but the
    // last are made while the tabs take a size that costs nothing to find; the last one
    // lays the bar out with the real sizes.
    const auto changing = [&] { placeholders_ = --changes > 0; };
    while (count() > wanted) {
        changing();
        removeTab(count() - 1);
    }
    for (int i = 0; i < wanted; ++i) {
        if (i >= count()) {
            changing();
            addTab(captions[i]);
        } else if (tabText(i) != captions[i]) {
            changing();
            setTabText(i, captions[i]);
        }
    }
    placeholders_ = false;
    setCurrentIndex(current);
}

QSize PageTabBar::tabSizeHint(int index) const {
    return measured(index, false);
}

QSize PageTabBar::minimumTabSizeHint(int index) const {
    return measured(index, true);
}

QSize PageTabBar::measured(int index, bool minimum) const {
    if (placeholders_) return {0, 0};
    const int current = currentIndex();
    int placement = minimum ? Minimum : 0;
    if (index == current) placement |= Current;
    if (index == current - 1 || index == current + 1) placement |= NextToCurrent;
    if (index == 0) placement |= First;
    if (index == count() - 1) placement |= Last;
    // The smallest size is that of the text shortened as the bar's elide mode says.
    if (minimum) placement |= static_cast<int>(elideMode()) << ElideModeShift;
    // While it measures a tab's smallest size the bar puts the shortened text in the tab, so
    // the text read here is always the one being measured.
    Key key{tabText(index), placement};
    if (const auto found = sizes_.constFind(key); found != sizes_.cend()) return *found;
    // Captions of earlier workbooks are not kept for ever.
    if (sizes_.size() > std::max<qsizetype>(kKeptSizes, 4 * count())) sizes_.clear();
    const QSize size = minimum ? QTabBar::minimumTabSizeHint(index) : QTabBar::tabSizeHint(index);
    sizes_.insert(std::move(key), size);
    return size;
}

void PageTabBar::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        sizes_.clear();
        break;
    default:
        break;
    }
    QTabBar::changeEvent(event);
}

}  // namespace pxr::ui
