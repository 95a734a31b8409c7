#pragma once
// What other rooms call in the quests room: the progress reports and the re-reads. The home
// scene's QuestListManager implements it.
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"

// Progress a caller's action makes on a quest.
struct QuestReport {
    std::string questId;
    int addend = 1;
};

class QuestServices {
  public:
    virtual ~QuestServices() = default;
    // Quest progress +1 of a main quest (no re-read) and of any quest (with the re-read).
    virtual void MainQuestUpdateSet(std::string questIDKey) = 0;
    virtual void QuestUpdateSet(std::string questIDKey) = 0;
    // Quest progress +10, with the re-read.
    virtual void QuestUpdateSet10(std::string questIDKey) = 0;
    // Reports as steps of the caller's own transaction, so an action and its progress land
    // together or not at all (a quest the player holds no row of adds no step).
    virtual std::vector<backend::WriteStep> ReportSteps(
        const std::vector<QuestReport>& reports) = 0;
    // That transaction was applied: audit rows, then the mirror and the marking from the
    // service's rows.
    virtual void ReportsApplied(const std::vector<QuestReport>& reports) = 0;
    // Reads the quest rows, mirrors them and marks what reached its target.
    virtual void QuestSubCountReset() = 0;
    // Redraws the home banner of the main quest from the mirror.
    virtual void QuestCountReset() = 0;
    // The quest panel's list: opens one of its tabs ("Main", "Daily", "Achievement"), redraws
    // the main tab.
    virtual void OpenTab(const std::string& tab) = 0;
    virtual void MainQuestView() = 0;
    // A claim's reward popup is open.
    virtual bool RewardPopupOpen() const = 0;
};
