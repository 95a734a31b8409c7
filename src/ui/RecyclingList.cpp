/*
 * Shows a long list with few cells by laying them along d and moving those that leave the band to
 * the rows coming in. UpdateContents builds or rebinds the chain from the current data, and
 * OnScrollPosChanged shifts cells between the two ends of slots_. Both refresh visibleRect first,
 * because the band edges derive from it. slots_ stays in screen order with consecutive row
 * indices.
 */
#include "ui/RecyclingList.h"

void RecyclingListCore::UpdateContentSize() {
    const int n = RowCount();
    const bool vertical = axis_ == ListAxis::Vertical;
    // Three rows of 100 with a gap of 10 and padding of 20 at both ends give 40 + 300 + 20 = 360.
    float length =
        vertical ? float(padding.top + padding.bottom) : float(padding.left + padding.right);
    for (int i = 0; i < n; ++i) length += RowSize(i);
    if (n > 1) length += Gap() * float(n - 1);
    SetContentLength(length);
}

void RecyclingListCore::UpdateVisibleRect() {
    const ListVec2 offset = ContentOffset();
    const ListVec2 view = ViewportSize();
    visibleRect.x = offset.x + float(visibleRectPadding.left);
    visibleRect.y = float(visibleRectPadding.top) - offset.y;
    visibleRect.width = view.x + float(visibleRectPadding.left + visibleRectPadding.right);
    visibleRect.height = view.y + float(visibleRectPadding.top + visibleRectPadding.bottom);
}

// The padding widens the band at both ends: a vertical offset of 300, a view of 800 and paddings
// of 20 give y = -280 and height 840, so the band runs from 280 to 1120.
float RecyclingListCore::BandStart() const {
    return axis_ == ListAxis::Vertical ? -visibleRect.y : -visibleRect.x;
}

float RecyclingListCore::BandEnd() const {
    return axis_ == ListAxis::Vertical ? visibleRect.height - visibleRect.y
                                       : visibleRect.width - visibleRect.x;
}

// Appends at the back, so index has to follow the last slot's; placing the cell is left to the
// caller.
ListCellSlot* RecyclingListCore::CreateCellForIndex(int index) {
    ListCellSlot* cell = MakeCell(index);
    slots_.push_back(cell);
    return cell;
}

void RecyclingListCore::UpdateContents() {
    UpdateContentSize();
    UpdateVisibleRect();
    const int n = RowCount();
    const float start = BandStart();
    const float end = BandEnd();
    if (slots_.empty()) {
        float lead = axis_ == ListAxis::Vertical ? float(padding.top) : float(padding.left);
        for (int i = 0; i < n; ++i) {
            const float trail = lead + RowSize(i);
            if ((start <= lead && lead <= end) || (start <= trail && trail <= end)) {
                CreateCellForIndex(i)->PlaceLead(lead);
                break;
            }
            lead = trail + Gap();
        }
    } else {
        ListCellSlot* prev = nullptr;
        for (ListCellSlot* cell : slots_) {
            if (prev == nullptr) {
                // The first cell keeps its row and anchors the rest.
                Bind(cell, cell->DataIndex);
            } else {
                // Bind comes before placing, since it may resize the cell and PlaceLead works from
                // that size.
                Bind(cell, prev->DataIndex + 1);
                cell->PlaceLead(prev->TrailEdge() + Gap());
            }
            prev = cell;
        }
    }
    FillVisibleRectWithCells();
}

void RecyclingListCore::FillVisibleRectWithCells() {
    if (slots_.empty()) return;
    const int n = RowCount();
    const float end = BandEnd();
    ListCellSlot* last = slots_.back();
    int next = last->DataIndex + 1;
    float nextLead = last->TrailEdge() + Gap();
    while (next < n && nextLead <= end) {
        // a row pitch of 0 or less never covers the band: such a row gets no cell
        if (nextLead + RowSize(next) <= last->TrailEdge()) break;
        ListCellSlot* cell = CreateCellForIndex(next);
        cell->PlaceLead(nextLead);
        last = cell;
        next = last->DataIndex + 1;
        nextLead = last->TrailEdge() + Gap();
    }
}

void RecyclingListCore::OnScrollPosChanged(ListVec2 pos) {
    UpdateVisibleRect();
    int direction;
    if (axis_ == ListAxis::Vertical) {
        // The vertical position is 1 at the top and falls on the way down, so a smaller y means
        // forward.
        direction = pos.y < prevScrollPos.y ? 1 : -1;
    } else {
        direction = pos.x < prevScrollPos.x ? -1 : 1;
    }
    ReuseCells(direction);
    prevScrollPos = pos;
}

void RecyclingListCore::ReuseCells(int scrollDirection) {
    if (slots_.empty()) return;
    const float start = BandStart();
    const float end = BandEnd();
    if (scrollDirection > 0) {
        while (slots_.front()->TrailEdge() < start) {
            const float before = slots_.front()->TrailEdge();
            ListCellSlot* first = slots_.front();
            ListCellSlot* last = slots_.back();
            // With rows 0 to 5 live, the cell of row 0 takes row 6 behind row 5. The index may
            // pass the last row; the controller's Bind then hides the cell, which still holds its
            // place in the chain.
            Bind(first, last->DataIndex + 1);
            first->PlaceLead(last->TrailEdge() + Gap());
            slots_.pop_front();
            slots_.push_back(first);
            // without a positive row pitch the chain would never leave the band's edge
            if (slots_.front()->TrailEdge() <= before) break;
        }
        FillVisibleRectWithCells();
    } else {
        while (slots_.back()->LeadEdge() > end) {
            const float before = slots_.back()->LeadEdge();
            ListCellSlot* first = slots_.front();
            ListCellSlot* last = slots_.back();
            Bind(last, first->DataIndex - 1);
            last->PlaceTrail(first->LeadEdge() - Gap());
            slots_.pop_back();
            slots_.push_front(last);
            if (slots_.back()->LeadEdge() >= before) break;
        }
    }
}
