#pragma once
// The recycling list shared by every scrolling list of the game. The arithmetic runs in one
// "depth" coordinate d that grows along the rows (vertical lists: d = -y, horizontal: d = x),
// so one implementation serves both orientations; the controllers translate to rect space.
#include <list>

enum class ListAxis { Vertical, Horizontal };

struct ListPadding {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

struct ListVec2 {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const ListVec2&) const = default;
};

struct ListRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// What the algorithm needs of one live cell: its row index and its two edges along the axis.
class ListCellSlot {
  public:
    virtual ~ListCellSlot() = default;
    int DataIndex = 0;
    virtual float LeadEdge() const = 0;   // top (vertical) or left (horizontal), in d
    virtual float TrailEdge() const = 0;  // bottom or right, in d
    virtual void PlaceLead(float d) = 0;
    virtual void PlaceTrail(float d) = 0;
};

class RecyclingListCore {
  public:
    explicit RecyclingListCore(ListAxis axis) : axis_(axis) {}
    virtual ~RecyclingListCore() = default;

    ListAxis Axis() const { return axis_; }

    ListPadding padding;
    // spacingHeight of the vertical lists, spacingWidth of the horizontal ones (subtracted there)
    float spacing = 0.0f;
    ListPadding visibleRectPadding;
    ListRect visibleRect;
    ListVec2 prevScrollPos;

    void UpdateContents();
    void UpdateContentSize();
    void UpdateVisibleRect();
    void FillVisibleRectWithCells();
    void OnScrollPosChanged(ListVec2 pos);
    void ReuseCells(int scrollDirection);

    float BandStart() const;  // the band along d
    float BandEnd() const;
    const std::list<ListCellSlot*>& Slots() const { return slots_; }

  protected:
    virtual int RowCount() const = 0;
    virtual float RowSize(int index) = 0;
    // make a cell from the template for a row and bind it; the core appends it
    virtual ListCellSlot* MakeCell(int index) = 0;
    virtual void Bind(ListCellSlot* cell, int index) = 0;
    virtual ListVec2 ContentOffset() const = 0;  // anchored position of the content
    virtual ListVec2 ViewportSize() const = 0;
    virtual void SetContentLength(float length) = 0;

  private:
    // next lead = previous trail + gap: a gap below in vertical lists, an overlap sideways
    float Gap() const { return axis_ == ListAxis::Vertical ? spacing : -spacing; }
    ListCellSlot* CreateCellForIndex(int index);

    ListAxis axis_;
    std::list<ListCellSlot*> slots_;
};
