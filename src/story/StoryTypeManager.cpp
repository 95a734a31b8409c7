/*
 * Switches the story tab between its three group lists and the episode panel. The stored StoryType
 * links the steps: OpenGroup writes it before the panel is built, StoryListView reads it to bring
 * back the list the group came from, and StoryToggle resets it to "Main". ShowList changes only
 * what is visible and leaves the stored type alone.
 */
#include "story/StoryTypeManager.h"

#include "game/SharedKeys.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "story/StageList.h"
#include "story/StoryGroupLists.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

void StoryTypeManager::RegisterRetries(NetworkReconnectManager& net) {
    // The name and number must match those passed to retry::Failed in StoryToggle.
    net.Register("StoryToggle", 1, [this] { StoryToggle(); });
}

void StoryTypeManager::StoryToggle() {
    ui::SetActive(mainTBObj, true);
    for (engine::SceneObject* o : {questObj, albumTBObj, chTBObj}) ui::SetActive(o, false);
    keys::StoryType.Set("Main");
    if (auSource) auSource->Stop();
    ui::SetActive(dialogueBackground, false);
    ui::SetActive(speechTarget, false);
    // The list has already switched by now; without a backend only the key count keeps its former
    // value.
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "ContentInform", [this](const backend::Reply& r) {
        if (retry::Failed(netReconnectManager, r, "StoryToggle", 1)) return;
        // An empty reply leaves the count untouched and guards the access to row 0.
        if (r.Rows().empty()) return;
        const int keys = int(backend::IntOf(r.Rows()[0], "StoryKey"));
        if (storyCountTx) storyCountTx->text = std::to_string(keys);
        keys::StoryKeyCount.Set(keys);
    });
}

void StoryTypeManager::StoryListView() {
    ui::SetActive(tabCanvas, true);
    ui::SetActive(tabGroup, true);
    // Set without notifying, so selecting the toggle here does not run its listeners.
    if (storyTo) storyTo->SetIsOnWithoutNotify(true);
    if (toGroupAnimator) toGroupAnimator->Play("Story");
    // All three are hidden first, so an unknown or empty type shows no list.
    for (engine::SceneObject* o : {mainTBObj, chTBObj, albumTBObj}) ui::SetActive(o, false);
    const std::string type = keys::StoryType.Get();
    if (type == "Main") {
        ui::SetActive(mainTBObj, true);
        if (homeStoryTBList) homeStoryTBList->TableIni();
    } else if (type == "Favor") {
        ui::SetActive(chTBObj, true);
        if (favorStoryTBList) {
            favorStoryTBList->FavorStoryTab();
            favorStoryTBList->TableIni();
        }
    } else if (type == "Event") {
        ui::SetActive(albumTBObj, true);  // as last built
    }
    // Undoes OpenGroup's switch to the panel, except that dialogueBackground and speechTarget stay
    // hidden.
    ui::SetActive(storyGroup, false);
    for (engine::SceneObject* o : decoGroup) ui::SetActive(o, true);
}

void StoryTypeManager::ShowList(engine::SceneObject* list) {
    for (engine::SceneObject* o : {mainTBObj, chTBObj, albumTBObj}) ui::SetActive(o, o == list);
    RunTask(HoldAtTop(scrollObject, 1.0));
}

void StoryTypeManager::OpenGroup(const char* type, engine::Rect* size) {
    keys::StoryType.Set(type);
    // the episode panel takes the tab's place until its back button
    for (engine::SceneObject* o :
         {dialogueBackground, speechTarget, mainTBObj, chTBObj, albumTBObj, tabGroup, tabCanvas})
        ui::SetActive(o, false);
    for (engine::SceneObject* o : decoGroup) ui::SetActive(o, false);
    // The panel takes over the size of the opened list's rect; if either is null it keeps its own.
    if (copyTransform && size) copyTransform->size = size->size;
    // the panel is built for the group just stored
    if (stageList) stageList->DataSetting();
}
