#pragma once
// Shows a grid's children one page at a time, so a list of any length fits its board: a page is as
// many cells as the grid's rectangle holds (columns and rows from its cell size, spacing and
// padding; the grid's column count follows the rectangle's width), the children of other pages are
// switched off, and the cost of drawing and pointing follows the one page shown. Children added
// later (a list built over several frames) join the pages as they come. PageText, when set, reads
// "Page 2 of 7". NextPage and PreviousPage are bindable, for page buttons; Scroll pages by a signed
// number of pages (a thumbstick, a drag).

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
    int page_ = 0;
    int columns_ = 1;
    int rows_ = 1;
    int shownChildren_ = -1;  // child count when the page was last shown
};

} // namespace eng
