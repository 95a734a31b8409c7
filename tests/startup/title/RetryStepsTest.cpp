// Every retry key of the title, dispatched by table 1, re-runs its step: the step's request goes
// out again (and through the other tables' dispatchers nothing runs).
#include "game/PlayerTables.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "startup/title/TitleFixture.h"

namespace {

TEST_F(TitleTest, EveryTitleRetryKeyReRunsItsStep) {
    std::vector<std::string> keys = {"BackIniSet",  "StartCheckManager", "PolicySet",
                                     "GoogleLogin", "UserAddCheck",      "VersionCheckManager",
                                     "LoginCheck",  "SignAsync",         "LoginAsync"};
    for (auto n : PlayerTables::CreationStepNames()) keys.emplace_back(n);
    for (const auto& w : PlayerTables::AccountWipe()) keys.emplace_back(w.name);
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        Make({});
        ASSERT_TRUE(StandIns().Games().WriteProfile({"g-1", "P"}));
        ASSERT_TRUE(
            StandIns().Credentials().Put("0000000321", "pw-321-0123456789abcdef0123456789"));
        W().Load("LoginStart");
        W().Frames(5);
        W().Service().SetReplyDelay(100000);
        auto& net = *W().Find("NetworkReconnectManager")->Get<NetworkReconnectManager>();
        Store().SetText("ConnectKey", key);
        Store().SetText("idTx", "0000000321");
        const std::size_t before = W().Client().PendingCallbacks();
        net.ConfirmBu2();
        net.ConfirmBu3();
        StandIns().Pump();
        EXPECT_EQ(W().Client().PendingCallbacks(), before);
        net.ConfirmBu();
        StandIns().Pump();  // the Play Games steps authenticate first
        EXPECT_EQ(W().Client().PendingCallbacks(), before + 1);
    }
}

}  // namespace
