#pragma once
// Red-dot badges of the home scene: walks the rules of "TableList/DT_ContentNoti" and writes
// the "NotiState..." flags other screens read.
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"
#include "ui/RetryHooks.h"

class NotiManager : public engine::Behaviour {
  public:
    // dots (objects shown or hidden); any of them may be left empty
    engine::SceneObject* giftNoti = nullptr;
    engine::SceneObject* giftBuNoti = nullptr;
    engine::SceneObject* mainTabNoti = nullptr;
    engine::SceneObject* questNoti = nullptr;
    engine::SceneObject* albumTabNoti = nullptr;
    engine::SceneObject* mailBoxNoti = nullptr;
    engine::SceneObject* coinNoti = nullptr;
    engine::SceneObject* scheNoti = nullptr;
    engine::SceneObject* taskNoti = nullptr;
    engine::SceneObject* trainingNoti = nullptr;
    engine::SceneObject* tvNoti = nullptr;
    engine::SceneObject* dormitoryNoti = nullptr;
    engine::SceneObject* fandomNoti = nullptr;
    engine::SceneObject* pdTabNoti = nullptr;
    engine::SceneObject* eventStoryNoti = nullptr;
    engine::SceneObject* storyTabNoti = nullptr;
    engine::SceneObject* rankGiftNoti = nullptr;
    engine::SceneObject* rankGiftBuNoti = nullptr;

    RetryHooks netReconnectManager;

    bool trainingCheck = false;
    bool tvCheck = false;
    bool dormitoryCheck = false;
    bool fandomCheck = false;
    bool taskCheck = false;

    void Start() override;

    void QuestSetting();
    void QuestSettingManager(const backend::Reply& reply);
    void NotiTotalCheck();
    void QuestNotiCheck();
    void MailCheck();
    void MailCheck2();
    void CardUnlock();
    void DormitoryNotiSet();
    void StoryNotiSet();
    void DelySet();

    // the retry rows of this manager, for the scene's retry registry
    std::vector<BadgeRetryStep> RetrySteps();

  private:
    engine::Task DelayCor();
    // a failed read: 403 waits for the service, anything else retries under `connectKey`
    void OnFailure(const backend::Reply& reply, const char* connectKey);
    void Reconnect(const char* connectKey);
    void QuestUpdate(std::string questId);
    int OwnedCardsAtLevel(int level, int stopAt);

    CSVTable questData;
    CSVTable notiData;
};
