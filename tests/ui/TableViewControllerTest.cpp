/*
 * Checks how table lists lay out, reuse and hide their cells as data and scroll position change.
 * BuildList puts a list on a scroll view with a content object and a cell template, Make runs the
 * test's setup on it and steps a frame, and Fill loads numbered rows and calls UpdateContents.
 * ScrollDown and ScrollRight then move the content, and the tests read indices, positions and
 * names back through Cells(). Expected numbers follow from the viewport of 600 × 600 and the row
 * pitch, often 148 + 10 = 158.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "support/World.h"
#include "ui/TableViewController.h"

namespace {

struct RowData {
    int id = 0;
};

// A cell that remembers the last row it was bound to.
template <class Base>
class ShowingCell : public Base {
  public:
    // Starts at -1, which Fill gives to no row, so a cell that was never bound can't pass for one
    // showing row 0.
    int shown = -1;
    void UpdateContent(RowData d) override { shown = d.id; }
};
using RowCell = ShowingCell<TableViewCell<RowData>>;
using GroupCell = ShowingCell<StoryGroupTBCell<RowData>>;
using GiftCell = ShowingCell<GiftTableViewCell<RowData>>;

class ShopCell : public CostumeTableViewCell<RowData> {
  public:
    void UpdateContent(RowData) override {}
};

class RowList : public TableViewController<RowData> {
  public:
    float rowSize = 148;
    float CellHeightAtIndex(int) override { return rowSize; }
};
class GroupList : public StoryGroupTBViewController<RowData> {
  public:
    float CellHeightAtIndex(int) override { return 300; }
};
class GiftList : public GiftTableViewController<RowData> {
  public:
    float CellWidthAtIndex(int) override { return 178; }
};
class ShopList : public CostumeTableViewController<RowData> {
  public:
    float CellWidthAtIndex(int) override { return 178; }
};

constexpr float kView = 600;  // viewport 600 x 600

// A list on its scroll view: viewport = the list's own Rect, content anchored at the top left.
template <class List, class Cell>
List* BuildList(engine::Scene& scene, const std::string& templateName, bool horizontal,
                float cellWidth, float cellHeight) {
    engine::SceneObject& canvas = support::AddUiCanvas(scene);
    engine::SceneObject& listObject = canvas.AddChild("List");
    listObject.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{kView, kView}).raycastTarget =
        true;
    auto& scroll = listObject.Add<engine::ScrollView>();
    scroll.vertical = !horizontal;
    scroll.horizontal = horizontal;
    engine::SceneObject& content = listObject.AddChild("Content");
    auto& contentRect = content.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{kView, kView});
    scroll.content = &content;
    scroll.contentOrigin = contentRect.position;
    List& list = listObject.Add<List>();
    // The sizes are captured by value because the function is stored in the list and outlives the
    // parameters of BuildList.
    list.cellTemplate = {
        templateName, [cellWidth, cellHeight](engine::SceneObject& root) {
            root.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{cellWidth, cellHeight});
            root.Add<Cell>();
        }};
    // The base cell becomes the first child of Content. It isn't among Cells(), which is why the
    // recycling test counts 1 + 5 children.
    list.cellBase = &engine::Instantiate(list.cellTemplate, &content);
    return &list;
}

template <class List>
void Fill(List* list, int rows) {
    // Replaces the former rows. Each id equals its index, so tests can compare a cell's shown
    // value with its DataIndex.
    list->tableData.clear();
    for (int i = 0; i < rows; ++i) list->tableData.push_back({i});
    list->UpdateContents();
}

// Scrolls so that the content's top lies `offset` above the viewport's top.
void ScrollDown(engine::ScrollView& scroll, float offset) {
    const float range = scroll.Range().y;
    // The vertical position is 1 at the top and 0 at the bottom: with a range of 1000, an offset
    // of 250 gives 0.75. A range of 0 would divide by zero, so a list with nothing to scroll goes
    // to the top.
    scroll.SetNormalizedPosition({0, range > 0 ? 1 - offset / range : 1});
}
void ScrollRight(engine::ScrollView& scroll, float offset) {
    const float range = scroll.Range().x;
    // Horizontally 0 is the left end, so the fraction is used as it is: 250 of 1000 gives 0.25.
    scroll.SetNormalizedPosition({range > 0 ? offset / range : 0, 0});
}

template <class C, class List>
std::vector<C*> CellsOf(List* list) {
    std::vector<C*> out;
    for (auto* cell : list->Cells()) out.push_back(dynamic_cast<C*>(cell));
    return out;
}

template <class List>
std::vector<int> Indices(List* list) {
    std::vector<int> out;
    for (auto* cell : list->Cells()) out.push_back(cell->DataIndex);
    return out;
}

template <class List>
engine::ScrollView& ScrollOf(List* list) {
    return *list->Object().template Get<engine::ScrollView>();
}

template <class List>
engine::Vec2 ContentSize(List* list) {
    return list->Object().Find("Content")->template Get<engine::Rect>()->size;
}

class TableViewControllerTest : public ::testing::Test {
  protected:
    // A list built in a fresh scene, set up by `setup` before its first frame.
    template <class List = RowList, class Cell = RowCell>
    List* Make(const std::type_identity_t<std::function<void(List&)>>& setup,
               const std::string& templateName = "Cell", bool horizontal = false,
               float cellWidth = kView, float cellHeight = 148) {
        List* list = nullptr;
        world.Build([&](engine::Scene& s) {
            list = BuildList<List, Cell>(s, templateName, horizontal, cellWidth, cellHeight);
        });
        setup(*list);
        world.Frames(1);
        return list;
    }
    // The usual vertical list: rows of 148 with the given spacing.
    RowList* Rows(float spacing) {
        // Make's setup parameter is wrapped in type_identity_t, which keeps it out of template
        // deduction. That lets a lambda convert to std::function while List and Cell keep their
        // defaults.
        return Make([spacing](RowList& l) { l.spacingHeight = spacing; });
    }

    support::World world{support::SignedIn()};
};

TEST_F(TableViewControllerTest, ContentSizeAndFirstCellsFollowRowsSpacingAndPadding) {
    struct Case {
        int rows;
        float spacing;
        int padTop, padBottom;
        float height;
        std::vector<float> tops;  // top y of the cells made
    };
    // Height is rows × 148, a spacing between neighbours and both paddings: 5 × 148 + 4 × 10 + 20
    // + 30 = 830. No rows leave just the paddings, 50. Tops go down by 158, and the long lists
    // make four cells because a fifth, 632 down even without padding, would start below the view.
    const Case cases[] = {
        {5, 10, 20, 30, 830, {-20, -178, -336, -494}},
        {0, 10, 20, 30, 50, {}},
        {1, 10, 0, 0, 148, {0}},
        {100, 10, 0, 0, 100 * 148 + 99 * 10, {0, -158, -316, -474}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        RowList* list = Make([&c](RowList& l) {
            l.spacingHeight = c.spacing;
            l.padding.top = c.padTop;
            l.padding.bottom = c.padBottom;
        });
        Fill(list, c.rows);
        EXPECT_FLOAT_EQ(ContentSize(list).y, c.height);
        const auto cells = CellsOf<RowCell>(list);
        ASSERT_EQ(cells.size(), c.tops.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_FLOAT_EQ(cells[i]->Top().y, c.tops[i]);
            EXPECT_EQ(cells[i]->DataIndex, int(i));
            EXPECT_EQ(cells[i]->shown, int(i));
            EXPECT_FLOAT_EQ(cells[i]->Height(), 148);
        }
    }
}

TEST_F(TableViewControllerTest, VisibleBandCoversTheViewportAndItsPadding) {
    // The order is left, right, top, bottom. Left and top shift the band's corner, and each pair
    // adds to its size: 5 + 7 = 12 in width, 50 + 80 = 130 in height.
    RowList* list = Make([](RowList& l) { l.visibleRectPadding = {5, 7, 50, 80}; });
    Fill(list, 100);
    auto& scroll = ScrollOf(list);
    for (float offset : {0.0f, 1000.0f, 2345.5f}) {
        SCOPED_TRACE(offset);
        ScrollDown(scroll, offset);
        EXPECT_FLOAT_EQ(list->visibleRect.x, 0 + 5);
        EXPECT_NEAR(list->visibleRect.y, 50 - offset, 0.01);
        EXPECT_FLOAT_EQ(list->visibleRect.width, kView + 12);
        EXPECT_FLOAT_EQ(list->visibleRect.height, kView + 130);
    }
}

TEST_F(TableViewControllerTest, ScrollingRecyclesCellsThroughTheBand) {
    RowList* list = Rows(10);
    Fill(list, 100);
    auto& scroll = ScrollOf(list);
    ScrollDown(scroll, 1);  // the first change always counts as upward
    ScrollDown(scroll, 1000);
    // band 1000..1600: rows 6 (948..1096) to 10 (1580..1728)
    EXPECT_EQ(Indices(list), (std::vector<int>{6, 7, 8, 9, 10}));
    for (auto* cell : CellsOf<RowCell>(list)) {
        EXPECT_FLOAT_EQ(cell->Top().y, -158.0f * cell->DataIndex);
        EXPECT_EQ(cell->shown, cell->DataIndex);
    }
    // the set of cells only grows: 5 made for a band of 600 with rows of 158
    EXPECT_EQ(list->Object().Find("Content")->ChildCount(), 1u + 5u);

    ScrollDown(scroll, 0);  // back to the top: the chain goes one row above row 0, hidden
    // Rows 0 to 3 fill the band (row 3 starts at 474, row 4 at 632). The fifth cell is kept rather
    // than destroyed and is left over at index -1, which has no row, so it must be inactive.
    EXPECT_EQ(Indices(list), (std::vector<int>{-1, 0, 1, 2, 3}));
    EXPECT_FALSE(list->Cells()[0]->Object().ActiveSelf());
    EXPECT_TRUE(list->Cells()[1]->Object().ActiveSelf());
}

TEST_F(TableViewControllerTest, ADragOnTheListScrollsAndRecycles) {
    RowList* list = Rows(10);
    Fill(list, 30);
    // drag the list upward by 400 points: the content moves up, rows further down come in
    ASSERT_TRUE(world.Engine().Drag("Canvas/List", 360, 1040)) << world.Engine().InputError();
    world.Frames(2);
    const auto indices = Indices(list);
    ASSERT_FALSE(indices.empty());
    // Before the drag the cells held rows 0 to 3, so a higher last index means that cells were
    // moved down. The loop below checks that the chain has no gap.
    EXPECT_GT(indices.back(), 3);
    for (std::size_t i = 1; i < indices.size(); ++i) EXPECT_EQ(indices[i], indices[i - 1] + 1);
}

TEST_F(TableViewControllerTest, FirstBuildWhileScrolledStartsAtTheVisibleRow) {
    RowList* list = Rows(10);
    // the content is already 100 rows long and scrolled to row 7 before any cell exists
    auto* content = list->Object().Find("Content")->Get<engine::Rect>();
    auto& scroll = ScrollOf(list);
    // The same size that the list computes for 100 rows, 15790, so the scroll position set here
    // still holds when the first cells are built.
    const float height = 100 * 148 + 99 * 10;
    content->size.y = height;
    // Position is the centre of the content. At 300 - 7895 = -7595 its top edge meets the
    // viewport's top at 300, which is scroll offset 0.
    scroll.contentOrigin.y = kView / 2 - height / 2;
    content->position.y = scroll.contentOrigin.y;
    ScrollDown(scroll, 7 * 158);
    Fill(list, 100);
    const auto cells = list->Cells();
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells[0]->DataIndex, 7);
    EXPECT_FLOAT_EQ(cells[0]->Top().y, -7 * 158);
    // The band runs from 1106 to 1706: row 10 starts at 1580, row 11 at 1738.
    EXPECT_EQ(Indices(list), (std::vector<int>{7, 8, 9, 10}));
}

TEST_F(TableViewControllerTest, FewerRowsHideTheCellsPastTheEnd) {
    RowList* list = Rows(10);
    Fill(list, 100);
    auto& scroll = ScrollOf(list);
    ScrollDown(scroll, 1);
    ScrollDown(scroll, 3000);
    const auto before = Indices(list);
    ASSERT_FALSE(before.empty());
    // Row 19 starts at 3002, so the cells lie well past the ten rows left. They are hidden, not
    // rebound to earlier rows, though the content has shrunk to 1570.
    Fill(list, 10);
    EXPECT_FLOAT_EQ(ContentSize(list).y, 10 * 148 + 9 * 10);
    for (auto* cell : list->Cells()) {
        EXPECT_EQ(cell->Object().ActiveSelf(), cell->DataIndex < 10) << cell->DataIndex;
    }
    EXPECT_EQ(list->Cells()[0]->DataIndex, before[0]);  // the first cell does not move back
}

TEST_F(TableViewControllerTest, CellsOfHomeAndScheduleTemplatesAreNamedInTheOrderMade) {
    struct Case {
        const char* templateName;
        std::vector<std::string> names;
    };
    const Case cases[] = {{"HomeCell", {"Stage1-0", "Stage1-1", "Stage1-2"}},
                          {"ScheduleCell", {"Schedule0", "Schedule1", "Schedule2"}},
                          {"PostCell", {"PostCell", "PostCell", "PostCell"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        RowList* list = Make([](RowList& l) { l.rowSize = 250; }, c.templateName);
        Fill(list, 40);
        auto cells = list->Cells();
        ASSERT_GE(cells.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(cells[i]->Object().Name(), c.names[i]);
        // names stay with the cells when they are recycled
        auto& scroll = ScrollOf(list);
        ScrollDown(scroll, 1);
        ScrollDown(scroll, 2000);
        for (auto* cell : list->Cells()) {
            if (std::string(c.templateName) == "HomeCell") {
                EXPECT_EQ(cell->Object().Name().rfind("Stage1-", 0), 0u);
            }
        }
        // num counts the cells made, so recycling leaves it equal to the length of the chain.
        EXPECT_EQ(list->num, int(list->Cells().size()));
    }
}

TEST_F(TableViewControllerTest, StoryGroupListNeverRenamesItsCells) {
    // Uses the template name that makes a RowList rename its cells, so the unchanged name is due
    // to the list type.
    GroupList* list = Make<GroupList, GroupCell>([](GroupList& l) { l.spacingHeight = 0; },
                                                 "HomeCell", false, kView, 300);
    Fill(list, 10);
    // Tops lie at 0, 300 and 600: a cell that just touches the band's lower edge is still made.
    EXPECT_EQ(Indices(list), (std::vector<int>{0, 1, 2}));
    for (auto* cell : list->Cells()) EXPECT_EQ(cell->Object().Name(), "HomeCell");
}

TEST_F(TableViewControllerTest, HorizontalListsSubtractTheirSpacing) {
    GiftList* list = Make<GiftList, GiftCell>([](GiftList& l) { l.spacingWidth = -10; }, "GiftCell",
                                              true, 178, 200);
    Fill(list, 5);
    // The spacing is subtracted, so -10 opens a gap of 10: the pitch is 178 + 10 = 188, and four
    // gaps add 40.
    EXPECT_FLOAT_EQ(ContentSize(list).x, 5 * 178 + 40);
    const auto cells = CellsOf<GiftCell>(list);
    ASSERT_EQ(cells.size(), 4u);  // lefts 0, 188, 376, 564 lie in the band 0..600
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_FLOAT_EQ(cells[i]->Left().x, 188.0f * float(i));
        EXPECT_FLOAT_EQ(cells[i]->Width(), 178);
        EXPECT_EQ(cells[i]->shown, int(i));
    }

    Fill(list, 50);
    auto& scroll = ScrollOf(list);
    ScrollRight(scroll, 1000);            // moving right counts as forward at once
    // Row 4 ends at 930, before the band starts at 1000. No small scroll is needed first, unlike
    // in the vertical tests.
    EXPECT_EQ(Indices(list).front(), 5);  // row 5 spans 940..1118
    for (auto* cell : list->Cells())
        EXPECT_FLOAT_EQ(cell->Left().x, 188.0f * float(cell->DataIndex));
}

TEST_F(TableViewControllerTest, CostumeListOverlapsNeighboursWithAPositiveSpacing) {
    ShopList* list = Make<ShopList, ShopCell>([](ShopList& l) { l.spacingWidth = 10; }, "ShopCell",
                                              true, 178, 200);
    Fill(list, 5);
    // Subtracting 10 gives a pitch of 168, so neighbours overlap by 10 and four overlaps take 40
    // off the width.
    EXPECT_FLOAT_EQ(ContentSize(list).x, 5 * 178 - 40);
    ASSERT_GE(list->Cells().size(), 2u);
    EXPECT_FLOAT_EQ(list->Cells()[1]->Left().x, 168);
}

TEST_F(TableViewControllerTest, ARowPitchOfZeroOrLessDoesNotHang) {
    struct Case {
        float rowSize, spacing;
    };
    // The pitches are 0, 0 and -52. A loop that adds the pitch until it leaves the band would
    // never get there. With 1000 rows, the limit of two cells also rules out making one per row.
    for (const Case c : {Case{0, 0}, Case{148, -148}, Case{148, -200}}) {
        SCOPED_TRACE(c.spacing);
        RowList* list = Make([&c](RowList& l) {
            l.rowSize = c.rowSize;
            l.spacingHeight = c.spacing;
        });
        Fill(list, 1000);
        auto& scroll = ScrollOf(list);
        ScrollDown(scroll, 1);
        ScrollDown(scroll, 500);
        ScrollDown(scroll, 0);
        EXPECT_LE(list->Cells().size(), 2u);
    }
}

}  // namespace
