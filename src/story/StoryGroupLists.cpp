/*
 * Fills the group lists of the three tabs from one table, moves the tab marker and opens a group
 * on touch. TableIni sorts matching rows into six parallel lists, LoadData joins them into cell
 * records, and each cell's StoryGroupView keeps the keys of its group. A release on a cell ends in
 * StoryGroupKeyData, which stores those keys before it calls the StoryTypeManager. The tab methods
 * store StoryType, which the Main list reads when it next builds its rows.
 */
#include "story/StoryGroupLists.h"

#include <algorithm>
#include <cmath>

#include "game/SharedKeys.h"
#include "story/StoryKeys.h"
#include "story/StoryTypeManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

// Moves by at most step and returns the target itself once it is that near: 100 towards 200 by 15
// gives 115, 190 gives exactly 200. MarkerTask relies on this for its equality test.
float Toward(float from, float to, float step) {
    if (std::fabs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

}  // namespace

// A normalized vertical position of 1 is the top; a null scroll view is ignored.
void ToTop(engine::ScrollView* scroll) {
    if (scroll) scroll->SetNormalizedPosition({scroll->NormalizedPosition().x, 1});
}

// The coroutine is a lambda's body: clang 14 cannot assemble the resume parts of a free coroutine
// function under its function-type sanitizer with coverage (it refers across sections).
engine::Task HoldAtTop(engine::ScrollView* scroll, double seconds) {
    // The lambda captures nothing and takes both values as parameters, because parameters are
    // copied into the coroutine's frame while captures would die with the temporary lambda. The
    // scroll view itself must outlive the hold.
    return [](engine::ScrollView* view, double length) -> engine::Task {
        co_await engine::NextFrame();
        for (double clock = 0; clock < length; clock += engine::Time().DeltaTime()) {
            ToTop(view);
            co_await engine::NextFrame();
        }
    }(scroll, seconds);
}

// ---- lists

void StoryGroupTBList::Keep(const CSVRow& row) {
    // One value goes to each list for every row, so index i means the same group in all six. A
    // further list needs a push here, a clear in both TableIni methods and a read in LoadData.
    storyGroupIDData.push_back(row.Text("ID"));
    storyTitleData.push_back(row.Text("Group_Text"));
    bgResourceData.push_back(row.Text("Background_Resource"));
    tableKeyData.push_back(row.Text("Dialogue_Table"));
    storyNumberData.push_back(row.Text("Group_Sub_Text"));
    groupTagData.push_back(row.Text("Group_Tag_Text"));
}

void StoryGroupTBList::TableIni() {
    const CSVTable rows = CSVReader::Read("TableList/DT_StoryGroup");
    for (auto* list : {&storyGroupIDData, &storyTitleData, &bgResourceData, &tableKeyData,
                       &storyNumberData, &groupTagData})
        list->clear();
    // Any tab but Favor reads the Event rows here; the Main list has its own TableIni.
    const char* content = tab_ == StoryTab::Favor ? "Favor" : "Event";
    for (const CSVRow& row : rows)
        if (row.Text("Content") == content) Keep(row);
    LoadData();
}

void HomeStoryTBList::TableIni() {
    const CSVTable rows = CSVReader::Read("TableList/DT_StoryGroup");
    for (auto* list : {&storyGroupIDData, &storyTitleData, &bgResourceData, &tableKeyData,
                       &storyNumberData, &groupTagData})
        list->clear();
    int p = keys::LastStageCount.Get();
    // A stored count of 0 is treated as stage 1, so groups with UnlockLevel 1 show from the start
    // while those with 2 stay out.
    if (p == 0) p = 1;
    std::string t = keys::StoryType.Get();
    if (t.empty()) {
        t = "Main";
        PlaceMarker();
    }
    // Rows are chosen by the stored StoryType, not by the tab of this list, and the unlock level
    // is checked for Main only.
    for (const CSVRow& row : rows) {
        if (row.Text("Content") != t) continue;
        if (t == "Main" && row.Int("UnlockLevel") > p) continue;
        Keep(row);
    }
    if (t == "Main") PlaceMarker();
    LoadData();
}

// Builds the records from the six lists by one index, so they must have equal lengths. The marker
// of the Main tab is left to TableIni and MainStoryTab.
void StoryGroupTBList::LoadData() {
    tableData.clear();
    ToTop(scrollObject);
    if (tab_ != StoryTab::Main) PlaceMarker();
    for (std::size_t i = 0; i < storyGroupIDData.size(); ++i) {
        StoryGroupListData d;
        d.storyGroupKey = CSVValue::FromField(storyGroupIDData[i]).AsInt();
        d.storyGroupName = storyTitleData[i];
        d.storyGroupPath = bgResourceData[i];
        d.tableKeyData = tableKeyData[i];
        d.storyGroupID = storyNumberData[i];
        d.groupSubTxData = groupTagData[i];
        tableData.push_back(std::move(d));
    }
    UpdateContents();
}

float StoryGroupTBList::CellHeightAtIndex(int) {
    switch (tab_) {
        case StoryTab::Main:
            return 625;
        case StoryTab::Favor:
            return 300;
        case StoryTab::Event:
            return 250;
    }
    return 0;
}

void StoryGroupTBList::PlaceMarker() {
    if (!mainBottomBar || !grayBar) return;
    ui::RectOf(*mainBottomBar).position.x = ui::RectOf(*grayBar).position.x;
}

void StoryGroupTBList::StartMarker(bool blend) {
    markerTask_.Reset();
    markerTask_ = StartTask(MarkerTask(blend));
}

// With blend the marker slides evenly over half a second: from 0 to 300 it stands at 150 after
// 0.25 s. Without it the marker moves 15 units a frame for at most one second, so 300 units take
// 20 frames. The list is held at its top meanwhile, and the last PlaceMarker sets the exact end
// position.
engine::Task StoryGroupTBList::MarkerTask(bool blend) {
    co_await engine::NextFrame();
    const float from = mainBottomBar ? ui::RectOf(*mainBottomBar).position.x : 0;
    double clock = 0;
    const double length = blend ? 0.5 : 1.0;
    while (clock < length) {
        ToTop(scrollObject);
        if (mainBottomBar && grayBar) {
            engine::Rect& bar = ui::RectOf(*mainBottomBar);
            // Read anew each frame, so the marker still lands correctly if the bar moves during
            // the slide.
            const float to = ui::RectOf(*grayBar).position.x;
            bar.position.x = blend ? from + (to - from) * float(std::min(clock / length, 1.0))
                                   : Toward(bar.position.x, to, 15);
            if (!blend && bar.position.x == to) break;
        }
        clock += engine::Time().DeltaTime();
        co_await engine::NextFrame();
    }
    PlaceMarker();
}

void HomeStoryTBList::MainStoryTab() {
    keys::StoryType.Set("Main");
    StartMarker(true);
}

void FavorStoryTBList::FavorStoryTab() {
    keys::StoryType.Set("Favor");
    ToTop(scrollObject);
    // The marker jumps at once, so the task started next ends on its first step unless the bar has
    // moved by then.
    PlaceMarker();
    StartMarker(false);
}

void AlbumStoryTBList::EventStoryTab() {
    keys::StoryType.Set("Event");
    ToTop(scrollObject);
    PlaceMarker();
    StartMarker(false);
}

// ---- cells

void StoryGroupView::UpdateContent(StoryGroupListData d) {
    Object().SetName("Group" + std::to_string(d.storyGroupKey));
    if (tab == StoryTab::Main) {
        ui::SetActive(mainGroup, true);
        if (mainBGImg) mainBGImg->sprite = d.storyGroupPath;
        if (mainNameTx) mainNameTx->text = d.storyGroupName;
        if (mainNumberTx) mainNumberTx->text = d.storyGroupID;
        if (mainOptTx) mainOptTx->text = d.groupSubTxData;
        if (borderLine) borderLine->sprite = "MainMenu/Panel_StoryPart_BG";
    } else {
        if (subBGImg) subBGImg->sprite = d.storyGroupPath;
        // the picture's caption: the group's name
        if (mainNameTx) mainNameTx->text = d.storyGroupName;
    }
    // These three are what StoryGroupKeyData stores on a tap, so they have to follow the cell's
    // content whenever it is reused.
    storyGroupKey = d.storyGroupKey;
    storyTableKey = d.tableKeyData;
    groupNameKey = d.storyGroupName;
}

// ---- touch

void StoryGroupDraggable::SetDragThreshold() {
    if (!engine::Engine::HasCurrent()) return;
    engine::Engine& e = engine::Current();
    // Turns centimetres into pixels through the inch: 0.5 cm at 254 dpi is 0.5 * 254 / 2.54 = 50
    // pixels.
    e.SetDragThreshold(std::floor(dragThresholdCM * e.ScreenDpi() / 2.54f));
}

void StoryGroupDraggable::OnDragBegin(const engine::PointerEvent& e) {
    if (scrollBar) scrollBar->OnDragBegin(e);
    firstY = lastY = e.position.y;
}

void StoryGroupDraggable::OnDrag(const engine::PointerEvent& e) {
    if (scrollBar) scrollBar->OnDrag(e);
    lastY = e.position.y;
}

void StoryGroupDraggable::OnDragEnd(const engine::PointerEvent& e) {
    if (scrollBar) scrollBar->OnDragEnd(e);
}

// Only the vertical distance between the drag's start and its last position counts: 300 to 315
// opens the group, 300 to 320 does not. A touch without a drag leaves both values at 0 and opens
// it. They are cleared before any return, so one touch can't affect the next.
void StoryGroupDraggable::StoryGroupKeyData() {
    const float d = std::fabs(lastY - firstY);
    firstY = lastY = 0;
    if (d >= 20 || !view || !storyTypeManager) return;  // the touch scrolled the list
    if (view->tab != StoryTab::Event && scrollObject) RunTask(HoldAtTop(scrollObject, 1.0));
    keys::StoryGroupKey.Set(std::to_string(view->storyGroupKey));
    keys::StoryTableKey.Set(view->storyTableKey);
    keys::AlbumTitle.Set(view->groupNameKey);
    ui::SetActive(storyGroup, true);
    switch (view->tab) {
        case StoryTab::Main:
            storyTypeManager->StoryGroupSet();
            break;
        case StoryTab::Favor:
            storyTypeManager->ChStoryGroupSet();
            break;
        case StoryTab::Event:
            storyTypeManager->AlbumStoryGroupSet();
            break;
    }
}
