/*
 * Splits a list of items into pages sized by how many grid cells fit in the rectangle. Measuring
 * sets the column and row counts, the page index is clamped to the resulting page count, and
 * listeners are then told which run of items to show. LateUpdate repeats this when a resize
 * changes the fit.
 */
#include "platform/ui/GridPager.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace eng {

namespace {
// How many cells of `cell` with `spacing` between them fit in `length` after `padding` on both sides.
int CellsThatFit(float length, float padding, float cell, float spacing) {
    // n cells have only n - 1 gaps, so one extra spacing makes each cell cost a whole pitch:
    // length 320, padding 10, cell 90, spacing 10 gives 310 / 100, so 3 cells.
    const float room = length - 2.0f * padding + spacing;
    const float pitch = cell + spacing;
    return pitch > 0.0f ? std::max(1, static_cast<int>(std::floor(room / pitch))) : 1;
}
} // namespace

void GridPager::Awake() {
    grid_ = GetComponent<GridLayoutGroup>();
    rect_ = GetComponent<RectTransform>();
}

// Rounds up: 13 items at 6 per page give 18 / 6 = 3 pages. An empty list still has one page.
int GridPager::GetPageCount() const { return std::max(1, (items_ + GetPageSize() - 1) / GetPageSize()); }

void GridPager::SetItemCount(int count) {
    items_ = std::max(0, count);
    Measure();
    page_ = std::clamp(page_, 0, GetPageCount() - 1);
    ShowPage();
}

void GridPager::SetPage(int page) {
    Measure();
    const int clamped = std::clamp(page, 0, GetPageCount() - 1);
    if (clamped == page_ && shown_) return;
    page_ = clamped;
    ShowPage();
}

// True only when the column or row count changed; without a grid or rectangle the old counts stay.
bool GridPager::Measure() {
    if (!grid_ || !rect_) return false;
    const Vec2 size = rect_->GetSize();
    const Vec2 cell = grid_->GetCellSize();
    const Vec2 spacing = grid_->GetSpacing();
    const Vec2 padding = grid_->GetPadding();
    const int columns = CellsThatFit(size.x, padding.x, cell.x, spacing.x);
    const int rows = CellsThatFit(size.y, padding.y, cell.y, spacing.y);
    if (columns == columns_ && rows == rows_) return false;
    columns_ = columns;
    rows_ = rows;
    grid_->SetConstraintCount(columns_);
    return true;
}

void GridPager::LateUpdate() {
    if (!Measure() && shown_) return;
    page_ = std::clamp(page_, 0, GetPageCount() - 1);
    ShowPage();
}

void GridPager::ShowPage() {
    // Set before the listeners run, so one that asks for this same page again returns early from
    // SetPage.
    shown_ = true;
    const int first = page_ * GetPageSize();
    // The last page may be short: 13 items at 6 per page leave 1 from index 12.
    OnPageShown.Invoke(first, std::clamp(items_ - first, 0, GetPageSize()));
    if (Text* text = PageText.Get()) {
        text->SetText("Page " + std::to_string(page_ + 1) + " of " + std::to_string(GetPageCount()));
    }
}

void GridPager::Reflect(TypeBuilder<GridPager>& t) {
    t.Field("PageText", &GridPager::PageText)
        .Method("NextPage", &GridPager::NextPage)
        .Method("PreviousPage", &GridPager::PreviousPage);
}

} // namespace eng
