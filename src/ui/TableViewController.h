#pragma once
// The list views of the game: one recycling implementation (RecyclingListCore) on the engine's
// scroll view, in four variants. Vertical: TableViewController / TableViewCell (names its cells
// after "HomeCell" and "ScheduleCell" templates) and StoryGroupTBViewController /
// StoryGroupTBCell. Horizontal: CostumeTableViewController / CostumeTableViewCell and
// GiftTableViewController / GiftTableViewCell, whose spacingWidth is subtracted.
//
// Cells are anchored to the content's top edge (vertical) or left edge (horizontal); the content's
// origin is its top-left corner, so rows lie at negative y, or positive x.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "ui/RecyclingList.h"

class ViewController : public engine::Behaviour {
  public:
    engine::Rect* CachedRectTransform() {
        if (cachedRectTransform == nullptr)
            cachedRectTransform = Object().template Get<engine::Rect>();
        return cachedRectTransform;
    }
    virtual std::string Title() const { return ""; }
    virtual void Title(const std::string&) {}

  protected:
    engine::Rect* cachedRectTransform = nullptr;
};

class StoryViewController : public ViewController {};
class CostumeViewController : public ViewController {};
class GiftViewController : public ViewController {};

// One row view: binds a row, and knows its edges along the list's axis.
//
// The engine places a child by its centre relative to the parent's centre, y up. The list
// arithmetic uses the content's top-left corner as origin; a cell's "anchored position" there is
// its centre plus (content width / 2, -content height / 2), and its corners lie half its size
// away from it.
template <class T, class Base, ListAxis A>
class RecyclingCell : public Base, public ListCellSlot {
  public:
    virtual void UpdateContent(T itemData) { (void)itemData; }

    // row size: the cell's height (vertical) or width (horizontal); writing keeps the other side
    float Size() const { return A == ListAxis::Vertical ? Rect()->size.y : Rect()->size.x; }
    void SetSize(float s) {
        engine::Vec2 size = Rect()->size;
        (A == ListAxis::Vertical ? size.y : size.x) = s;
        Rect()->size = size;
    }

    // anchored position in the content's top-left frame
    engine::Vec2 Anchored() const {
        const engine::Vec2 c = ContentSize();
        return Rect()->position + engine::Vec2{c.x / 2, -c.y / 2};
    }
    void SetAnchored(engine::Vec2 a) {
        const engine::Vec2 c = ContentSize();
        Rect()->position = a - engine::Vec2{c.x / 2, -c.y / 2};
    }
    engine::Vec2 TopLeftCorner() const { return {-Rect()->size.x / 2, Rect()->size.y / 2}; }
    engine::Vec2 BottomRightCorner() const { return {Rect()->size.x / 2, -Rect()->size.y / 2}; }

    float LeadEdge() const override {
        return A == ListAxis::Vertical ? -(Anchored().y + TopLeftCorner().y)
                                       : Anchored().x + TopLeftCorner().x;
    }
    float TrailEdge() const override {
        return A == ListAxis::Vertical ? -(Anchored().y + BottomRightCorner().y)
                                       : Anchored().x + BottomRightCorner().x;
    }
    void PlaceLead(float d) override { Place(d, TopLeftCorner()); }
    void PlaceTrail(float d) override { Place(d, BottomRightCorner()); }

  protected:
    engine::Rect* Rect() const { return const_cast<RecyclingCell*>(this)->CachedRectTransform(); }
    engine::Vec2 ContentSize() const {
        const engine::SceneObject* parent = this->Object().Parent();
        const engine::Rect* content =
            parent != nullptr ? parent->template Get<engine::Rect>() : nullptr;
        return content != nullptr ? content->size : engine::Vec2{};
    }
    void Place(float d, engine::Vec2 corner) {
        engine::Vec2 a = Anchored();
        if (A == ListAxis::Vertical) {
            a.y = -d - corner.y;
        } else {
            a.x = d - corner.x;
        }
        SetAnchored(a);
    }
};

// Vertical cells: Height, Top and Bottom as the list screens use them.
template <class T, class Base>
class VerticalCell : public RecyclingCell<T, Base, ListAxis::Vertical> {
  public:
    float Height() const { return this->Size(); }
    void Height(float h) { this->SetSize(h); }
    engine::Vec2 Top() const { return this->Anchored() + engine::Vec2{0, this->TopLeftCorner().y}; }
    engine::Vec2 Bottom() const {
        return this->Anchored() + engine::Vec2{0, this->BottomRightCorner().y};
    }
    void Top(engine::Vec2 p) { this->SetAnchored(p - engine::Vec2{0, this->TopLeftCorner().y}); }
    void Bottom(engine::Vec2 p) {
        this->SetAnchored(p - engine::Vec2{0, this->BottomRightCorner().y});
    }
};

// Horizontal cells: Width, Left and Right.
template <class T, class Base>
class HorizontalCell : public RecyclingCell<T, Base, ListAxis::Horizontal> {
  public:
    float Width() const { return this->Size(); }
    void Width(float w) { this->SetSize(w); }
    engine::Vec2 Left() const {
        return this->Anchored() + engine::Vec2{this->TopLeftCorner().x, 0};
    }
    engine::Vec2 Right() const {
        return this->Anchored() + engine::Vec2{this->BottomRightCorner().x, 0};
    }
    void Left(engine::Vec2 p) { this->SetAnchored(p - engine::Vec2{this->TopLeftCorner().x, 0}); }
    void Right(engine::Vec2 p) {
        this->SetAnchored(p - engine::Vec2{this->BottomRightCorner().x, 0});
    }
};

template <class T>
class TableViewCell : public VerticalCell<T, ViewController> {};
template <class T>
class StoryGroupTBCell : public VerticalCell<T, StoryViewController> {};
template <class T>
class CostumeTableViewCell : public HorizontalCell<T, CostumeViewController> {};
template <class T>
class GiftTableViewCell : public HorizontalCell<T, GiftViewController> {};

struct ListOptions {
    ListAxis axis = ListAxis::Vertical;
    bool namesCells = false;  // "HomeCell" -> "Stage1-<n>", "ScheduleCell" -> "Schedule<n>"
    bool keepsWorldPlacement = false;
};

// The controller shared by the four variants. Cell is the variant's cell class (the template's
// cell component derives from it).
template <class T, class Cell, class Base>
class RecyclingListController : public Base, public RecyclingListCore {
  public:
    explicit RecyclingListController(ListOptions options)
        : RecyclingListCore(options.axis), options_(options) {}

    int num = 0;
    std::vector<T> tableData;
    engine::SceneObject* cellBase = nullptr;  // the template's object under the content
    engine::Template cellTemplate;            // what cellBase was built from

    engine::ScrollView* CachedScrollRect() {
        if (cachedScrollRect == nullptr)
            cachedScrollRect = this->Object().template Get<engine::ScrollView>();
        return cachedScrollRect;
    }

    // cells in screen order (first = top, or left)
    std::vector<Cell*> Cells() const {
        std::vector<Cell*> out;
        for (ListCellSlot* s : Slots()) out.push_back(static_cast<Cell*>(s));
        return out;
    }

    void Start() override {
        if (cellBase != nullptr) cellBase->SetActive(false);
        if (engine::ScrollView* scroll = CachedScrollRect()) {
            // the first move is measured from where the list stands, not from (0, 0): a vertical
            // list starts at the top (1), and its first scroll down would read as one up
            prevScrollPos = {scroll->NormalizedPosition().x, scroll->NormalizedPosition().y};
            // the scroll view lives on this object, so the subscription ends with the controller
            scroll->OnValueChanged().Add([this](engine::Vec2 pos) {
                OnScrollPosChanged({pos.x, pos.y});
            });
        }
    }

    Cell* CreateCellForIndex(int index) { return static_cast<Cell*>(MakeCell(index)); }

  protected:
    virtual float RowSizeAtIndex(int index) = 0;

    int RowCount() const override { return int(tableData.size()); }
    float RowSize(int index) override { return RowSizeAtIndex(index); }

    ListCellSlot* MakeCell(int index) override {
        // the template object stands in the scene; clones come from the builder it was made by
        engine::SceneObject* parent = cellBase->Parent();
        engine::SceneObject& clone = engine::Instantiate(cellTemplate, parent);
        clone.SetActive(true);
        if (options_.namesCells) {
            if (cellBase->Name() == "HomeCell") clone.SetName("Stage1-" + std::to_string(num));
            if (cellBase->Name() == "ScheduleCell") clone.SetName("Schedule" + std::to_string(num));
        }
        ++num;
        engine::Rect* from = cellBase->template Get<engine::Rect>();
        engine::Rect* to = clone.template Get<engine::Rect>();
        if (from != nullptr && to != nullptr) {
            // both ways of re-parenting land the clone where the template stands, at its scale
            // and size (the clone is built under the template's own parent)
            to->position = from->position;
            to->scale = from->scale;
            to->size = from->size;
        }
        Cell* cell = clone.template GetInChildren<Cell>();
        Bind(cell, index);
        return cell;
    }

    void Bind(ListCellSlot* slot, int index) override {
        Cell* cell = static_cast<Cell*>(slot);
        cell->DataIndex = index;
        if (index >= 0 && index < int(tableData.size())) {
            cell->Object().SetActive(true);
            cell->UpdateContent(tableData[std::size_t(index)]);
            cell->SetSize(RowSizeAtIndex(index));
        } else {
            cell->Object().SetActive(false);
        }
    }

    // scroll offset of the content: 0 with the content's top-left corner on the viewport's;
    // y grows as the list scrolls down, x falls as it scrolls right
    ListVec2 ContentOffset() const override {
        auto* self = const_cast<RecyclingListController*>(this);
        const engine::Rect* content = self->ContentRect();
        const engine::Rect* own = self->CachedRectTransform();
        if (content == nullptr || own == nullptr) return {};
        return {content->position.x - content->size.x / 2 + own->size.x / 2,
                content->position.y + content->size.y / 2 - own->size.y / 2};
    }
    ListVec2 ViewportSize() const override {
        const engine::Rect* own = const_cast<RecyclingListController*>(this)->CachedRectTransform();
        return own ? ListVec2{own->size.x, own->size.y} : ListVec2{};
    }
    // the content grows from its top (left) edge: the offset and every cell's place stay
    void SetContentLength(float length) override {
        engine::Rect* content = ContentRect();
        if (content == nullptr) return;
        if (length < 0) length = 0;  // only a negative spacing gets here
        const bool vertical = Axis() == ListAxis::Vertical;
        const float delta = length - (vertical ? content->size.y : content->size.x);
        if (delta == 0.0f) return;
        for (std::size_t i = 0; i < content->Object().ChildCount(); ++i) {
            if (engine::Rect* child = content->Object().Child(i).template Get<engine::Rect>()) {
                (vertical ? child->position.y : child->position.x) +=
                    vertical ? delta / 2 : -delta / 2;
            }
        }
        engine::ScrollView* scroll = CachedScrollRect();
        if (vertical) {
            content->size.y = length;
            content->position.y -= delta / 2;
            scroll->contentOrigin.y -= delta / 2;
        } else {
            content->size.x = length;
            content->position.x += delta / 2;
            scroll->contentOrigin.x += delta / 2;
        }
        // the content stays where it is; its normalized position follows the new range
        const engine::Vec2 range = scroll->Range();
        engine::Vec2 n = scroll->NormalizedPosition();
        if (range.x > 0) n.x = (scroll->contentOrigin.x - content->position.x) / range.x;
        if (range.y > 0) n.y = 1 - (content->position.y - scroll->contentOrigin.y) / range.y;
        scroll->SetNormalizedPositionWithoutNotify(n);
    }

    engine::Rect* ContentRect() {
        engine::ScrollView* scroll = CachedScrollRect();
        return scroll != nullptr && scroll->content != nullptr
                   ? scroll->content->template Get<engine::Rect>()
                   : nullptr;
    }

    engine::ScrollView* cachedScrollRect = nullptr;

  private:
    ListOptions options_;
};

// Vertical variants: rows are CellHeightAtIndex tall, spacingHeight apart.
template <class T, class Cell, class Base>
class VerticalListController : public RecyclingListController<T, Cell, Base> {
  public:
    VerticalListController(bool namesCells, bool keepsWorldPlacement)
        : RecyclingListController<T, Cell, Base>(
              {ListAxis::Vertical, namesCells, keepsWorldPlacement}) {}
    float& spacingHeight = this->spacing;
    virtual float CellHeightAtIndex(int index) {
        (void)index;
        return 0.0f;
    }

  protected:
    float RowSizeAtIndex(int index) override { return CellHeightAtIndex(index); }
};

// Horizontal variants: columns are CellWidthAtIndex wide; spacingWidth is subtracted.
template <class T, class Cell, class Base>
class HorizontalListController : public RecyclingListController<T, Cell, Base> {
  public:
    HorizontalListController()
        : RecyclingListController<T, Cell, Base>({ListAxis::Horizontal, false, true}) {}
    float& spacingWidth = this->spacing;
    virtual float CellWidthAtIndex(int index) {
        (void)index;
        return 0.0f;
    }

  protected:
    float RowSizeAtIndex(int index) override { return CellWidthAtIndex(index); }
};

template <class T>
class TableViewController : public VerticalListController<T, TableViewCell<T>, ViewController> {
  public:
    TableViewController()
        : VerticalListController<T, TableViewCell<T>, ViewController>(true, false) {}
};

template <class T>
class StoryGroupTBViewController
    : public VerticalListController<T, StoryGroupTBCell<T>, StoryViewController> {
  public:
    StoryGroupTBViewController()
        : VerticalListController<T, StoryGroupTBCell<T>, StoryViewController>(false, true) {}
};

template <class T>
class CostumeTableViewController
    : public HorizontalListController<T, CostumeTableViewCell<T>, CostumeViewController> {};

template <class T>
class GiftTableViewController
    : public HorizontalListController<T, GiftTableViewCell<T>, GiftViewController> {};
