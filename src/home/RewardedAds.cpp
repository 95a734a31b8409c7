/*
 * Holds at most one running show, kept as its result handler: Show stores the handler, End takes
 * it out and calls it with the result. A placement counts as ready once Initialize has received a
 * non-empty id, and then just for one fixed name. SharedAds hands out the instance that callers
 * share.
 */
#include "home/RewardedAds.h"

#include <utility>

#include "platform/engine.h"

void RewardedAds::Initialize(std::string gameId, bool testMode) {
    gameId_ = std::move(gameId);
    testMode_ = testMode;
    initialized_ = !gameId_.empty();
    if (!initialized_) engine::Log("ads: no ads identifier in the build settings");
}

bool RewardedAds::IsReady(const std::string& placement) const {
    return initialized_ && placement == "rewardedVideo";
}

void RewardedAds::Show(const std::string& placement, ResultHandler onResult) {
    // The earlier caller gets its Failed result before its handler is replaced, so it isn't left
    // waiting for an answer.
    if (handler_) End(ShowResult::Failed);
    placement_ = placement;
    handler_ = std::move(onResult);
    engine::Log("ads: video of ", placement, " showing");
}

bool RewardedAds::End(ShowResult result) {
    if (!handler_) return false;
    // The handler leaves the member before it runs, so it can start another Show from inside
    // without that new show being wiped here.
    ResultHandler run = std::move(handler_);
    handler_ = nullptr;
    engine::Log("ads: video of ", placement_, " ", home::ShowResultName(result));
    placement_.clear();
    run(result);
    return true;
}

namespace home {

RewardedAds& SharedAds() {
    static RewardedAds ads;
    return ads;
}

std::optional<ShowResult> ParseShowResult(const std::string& word) {
    if (word == "finish" || word == "finished") return ShowResult::Finished;
    if (word == "skip" || word == "skipped") return ShowResult::Skipped;
    if (word == "fail" || word == "failed") return ShowResult::Failed;
    return std::nullopt;
}

const char* ShowResultName(ShowResult r) {
    switch (r) {
        case ShowResult::Finished:
            return "finished";
        case ShowResult::Skipped:
            return "skipped";
        case ShowResult::Failed:
            return "failed";
    }
    return "failed";
}

}  // namespace home
