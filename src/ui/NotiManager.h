#pragma once
// Red-dot badges of the home scene: walks the rules of "TableList/DT_ContentNoti" and writes
// the "NotiState..." flags other screens read.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"
#include "ui/RetryHooks.h"

class NotiManager : public engine::Behaviour {
  public:
    // The dots it shows or hides, by name ("GiftNoti", "QuestNoti", ...), from the scene's menu
    // table; a dot the scene has none of is left alone.
    std::map<std::string, engine::SceneObject*> dots;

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
    void Show(const std::string& dot, bool on);

    CSVTable questData;
    CSVTable notiData;
};
