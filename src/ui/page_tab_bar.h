#pragma once

#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTabBar>

namespace pxr::ui {

// The workbook's page tabs. A tab bar lays all its tabs out again whenever one is added,
// removed or renamed, measuring each one; a workbook can have hundreds of pages, so this bar
// takes all its captions at once and measures its tabs for one layout only, and it measures a
// caption once, keeping the sizes until the font, the style or the layout direction changes.
class PageTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

    // Makes the tabs show `captions` in order and `current` the current tab, changing only
    // the tabs that differ. Signals as QTabBar's own calls would.
    void setCaptions(const QStringList& captions, int current);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void changeEvent(QEvent* event) override;

private:
    struct Key {
        QString text;
        // The style may size the current tab, its neighbours and the ends differently; and
        // whether the smallest size is asked for, with the elide mode.
        int placement = 0;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0) noexcept { return qHashMulti(seed, key.text, key.placement); }
    };
    QSize measured(int index, bool minimum) const;

    mutable QHash<Key, QSize> sizes_;
    bool placeholders_ = false;
};

}  // namespace pxr::ui
