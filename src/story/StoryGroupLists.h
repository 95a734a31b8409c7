#pragma once
// The story tab's three group lists (Main, Favor, Event): one design in three copies. A cell
// opens its group when a touch is released without having scrolled the list.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "ui/CSVReader.h"
#include "ui/TableViewController.h"

class StoryTypeManager;

struct StoryGroupListData {
    int storyGroupKey = 0;
    std::string storyGroupName;
    std::string storyGroupPath;
    std::string tableKeyData;
    std::string storyGroupID;
    std::string groupSubTxData;
};
using FavorStoryGroupListData = StoryGroupListData;
using AlbumStoryGroupListData = StoryGroupListData;

enum class StoryTab { Main, Favor, Event };

// A list of one tab's groups.
class StoryGroupTBList : public StoryGroupTBViewController<StoryGroupListData> {
  public:
    explicit StoryGroupTBList(StoryTab tab) : tab_(tab) {}

    engine::ScrollView* scrollObject = nullptr;    // the list's scrolling (its content)
    engine::SceneObject* mainBottomBar = nullptr;  // the tab marker
    engine::SceneObject* grayBar = nullptr;        // this tab's marker position

    std::vector<std::string> storyGroupIDData, storyTitleData, bgResourceData, tableKeyData,
        storyNumberData, groupTagData;

    virtual void TableIni();
    void LoadData();
    float CellHeightAtIndex(int index) override;
    StoryTab Tab() const { return tab_; }

  protected:
    void Keep(const CSVRow& row);
    void PlaceMarker();
    engine::Task MarkerTask(bool blend);
    void StartMarker(bool blend);

  private:
    StoryTab tab_;
    engine::TaskHandle markerTask_;
};

class HomeStoryTBList : public StoryGroupTBList {
  public:
    HomeStoryTBList() : StoryGroupTBList(StoryTab::Main) {}
    void TableIni() override;
    void MainStoryTab();
};

class FavorStoryTBList : public StoryGroupTBList {
  public:
    FavorStoryTBList() : StoryGroupTBList(StoryTab::Favor) {}
    void FavorStoryTab();
};

class AlbumStoryTBList : public StoryGroupTBList {
  public:
    AlbumStoryTBList() : StoryGroupTBList(StoryTab::Event) {}
    void EventStoryTab();
};

// The cell of every group list.
class StoryGroupView : public StoryGroupTBCell<StoryGroupListData> {
  public:
    StoryTab tab = StoryTab::Main;
    engine::SceneObject* mainGroup = nullptr;
    engine::Image* mainBGImg = nullptr;
    engine::Text* mainNameTx = nullptr;
    engine::Text* mainNumberTx = nullptr;
    engine::Text* mainOptTx = nullptr;
    engine::Image* borderLine = nullptr;
    engine::Image* subBGImg = nullptr;

    int storyGroupKey = 0;
    std::string storyTableKey, groupNameKey;

    void UpdateContent(StoryGroupListData itemData) override;
};
using FavorStoryGroupView = StoryGroupView;
using AlbumStoryGroupView = StoryGroupView;

// A cell's touch: drags go on to the list's scroll view; a release that moved the pointer less
// than 20 points vertically opens the group.
class StoryGroupDraggable : public engine::Behaviour,
                            public engine::PointerDownHandler,
                            public engine::PointerUpHandler,
                            public engine::DragBeginHandler,
                            public engine::DragHandler,
                            public engine::DragEndHandler {
  public:
    engine::ScrollView* scrollBar = nullptr;
    engine::SceneObject* storyGroup = nullptr;  // the episode panel
    StoryTypeManager* storyTypeManager = nullptr;
    engine::ScrollView* scrollObject = nullptr;  // Main and Favor: the list's scrolling
    StoryGroupView* view = nullptr;
    float firstY = 0, lastY = 0;
    float dragThresholdCM = 0.5f;

    void Awake() override { SetDragThreshold(); }
    void SetDragThreshold();
    void OnPointerDown(const engine::PointerEvent&) override {}
    void OnPointerUp(const engine::PointerEvent&) override { StoryGroupKeyData(); }
    void OnDragBegin(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnDragEnd(const engine::PointerEvent& e) override;
    void UpdateDraggingObjectPos(const engine::PointerEvent& e) { lastY = e.position.y; }
    void StoryGroupKeyData();
};

// From the next frame on, holds a list at its top for `seconds` (x kept).
engine::Task HoldAtTop(engine::ScrollView* scroll, double seconds);
// At its top at once.
void ToTop(engine::ScrollView* scroll);
