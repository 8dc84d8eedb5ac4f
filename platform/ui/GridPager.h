#pragma once
// Shows a list of any length on a grid one page at a time: a page is as many cells as the grid's
// rectangle holds (columns and rows from its cell size, spacing and padding; the grid's column
// count follows the rectangle's width). The pager keeps the page; the list's owner tells it how many
// items there are (SetItemCount) and makes the grid's children for the page shown whenever
// OnPageShown asks, with the page's first item and its number of items: when the page, the page
// size or the item count changes. So a list costs, in objects, layout, drawing and pointing, the
// one page shown. PageText, when set, reads "Page 2 of 7". NextPage and PreviousPage are bindable,
// for page buttons; Scroll pages by a signed number of pages (a thumbstick, a drag).

#include "platform/reflect/EventList.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {

class GridLayoutGroup;
class RectTransform;
class Text;
template <class T> class TypeBuilder;

class GridPager : public Component {
public:
    Ref<Text> PageText;
    // (first item, number of items) of the page to show now.
    EventList<int, int> OnPageShown;

    // The list now has `count` items; the page shown stays where it is while it still exists.
    void SetItemCount(int count);

    int GetPage() const { return page_; }          // from 0
    int GetPageCount() const;
    int GetPageSize() const { return columns_ * rows_; }

    void NextPage() { SetPage(page_ + 1); }
    void PreviousPage() { SetPage(page_ - 1); }
    void Scroll(int pages) { SetPage(page_ + pages); }
    // Clamped to the pages there are.
    void SetPage(int page);

    void Awake() override;
    void LateUpdate() override;

    static void Reflect(TypeBuilder<GridPager>& t);

private:
    // Columns and rows that fit the rectangle; true when they changed.
    bool Measure();
    void ShowPage();

    Ref<GridLayoutGroup> grid_;
    Ref<RectTransform> rect_;
    int items_ = 0;
    int page_ = 0;
    int columns_ = 1;
    int rows_ = 1;
    bool shown_ = false;  // a page has been shown since the pager started
};

} // namespace eng
