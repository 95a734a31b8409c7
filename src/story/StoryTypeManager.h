#pragma once
// The story tab: switches its Main, Favor and Event group lists, shows the story-key count and
// hides or shows the home screen around them; a group opened from a list shows its episode panel.
#include <vector>

#include "platform/engine.h"

class HomeStoryTBList;
class FavorStoryTBList;
class AlbumStoryTBList;
class NetworkReconnectManager;
class StageList;

class StoryTypeManager : public engine::Behaviour {
  public:
    // Scene references.
    engine::SceneObject* mainTBObj = nullptr;
    engine::SceneObject* chTBObj = nullptr;
    engine::SceneObject* albumTBObj = nullptr;
    engine::SceneObject* storyGroup = nullptr;  // the episode panel
    engine::SceneObject* tabGroup = nullptr;
    engine::SceneObject* tabCanvas = nullptr;
    engine::SceneObject* questObj = nullptr;
    std::vector<engine::SceneObject*> decoGroup;
    engine::SceneObject* dialogueBackground = nullptr;
    engine::SceneObject* speechTarget = nullptr;
    engine::Toggle* storyTo = nullptr;
    engine::Animator* toGroupAnimator = nullptr;
    engine::ScrollView* scrollObject = nullptr;
    engine::Rect* mainTransform = nullptr;
    engine::Rect* chTransform = nullptr;
    engine::Rect* eventTransform = nullptr;
    engine::Rect* copyTransform = nullptr;
    engine::Text* storyCountTx = nullptr;
    engine::AudioSource* auSource = nullptr;
    HomeStoryTBList* homeStoryTBList = nullptr;
    FavorStoryTBList* favorStoryTBList = nullptr;
    AlbumStoryTBList* albumStoryTBList = nullptr;
    StageList* stageList = nullptr;  // the episode panel's header and list
    NetworkReconnectManager* netReconnectManager = nullptr;

    void RegisterRetries(NetworkReconnectManager& net);

    void StoryToggle();
    void StoryListView();
    void MainStoryView() { ShowList(mainTBObj); }
    void FavorStoryView() { ShowList(chTBObj); }
    void AlbumStoryView() { ShowList(albumTBObj); }
    void StoryGroupSet() { OpenGroup("Main", mainTransform); }
    void ChStoryGroupSet() { OpenGroup("Favor", chTransform); }
    void AlbumStoryGroupSet() { OpenGroup("Event", eventTransform); }

  private:
    void ShowList(engine::SceneObject* list);
    void OpenGroup(const char* type, engine::Rect* size);
};
