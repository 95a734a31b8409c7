// The centre member on the real home scene and the embedded service: the cooldown, the confirm
// popup and the one transaction that moves the popularity and records the new centre.
#include <gtest/gtest.h>

#include <string>

#include "home/HomeSceneWorld.h"
#include "platform/culture.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "support/ServiceCalls.h"

namespace {

using home_test::HomeScene;
using support::ServiceCalls;

constexpr const char* kPopup = "Canvas/PopupParent/CenterPopUp";

// Reads a member's number from the service, not from the local store. The row is found by the ID
// the store keeps for her, so the scene must be loaded first, and a cell that is not a number
// throws.
std::int64_t Total(HomeScene& s, int member, const char* column = "TotalPopularity") {
    const std::string indate = s.Store().GetText("ChIndateCh" + std::to_string(member));
    return std::stoll(s.CellOf("character", indate, column));
}

// Reads the first ProducerInform row, so one must exist. The value comes back as text, and callers
// convert it when they need to calculate.
std::string Producer(HomeScene& s, const char* column) {
    return support::Cell(s.W().Rows("ProducerInform")[0], column);
}

// The server time, minutes earlier, as the game stores it.
std::string Stamp(int hour, int minute) {
    // The date is the one the tests set as server time, so a stamp differs from it in hours and
    // minutes alone.
    return culture::FormatStamp({2026, 12, 26, hour, minute, 0, 0});
}

// Opens the confirm popup and accepts it for the member chosen before with CharacterChange, which
// needs the cooldown to be over. A failed assertion leaves this helper but not the calling test,
// so the caller's later checks still run.
void Confirm(HomeScene& s) {
    s.View().CenterChBu();
    ASSERT_NE(s.W().Find(kPopup), nullptr);
    ASSERT_TRUE(s.W().Tap(std::string(kPopup) + "/Window/OkButton"));
    s.W().Frames(3);
}

// The cooldown is 120 minutes and the server time 14:00. A change at 12:01 is 119 minutes old and
// leaves 1 minute, one at 13:30 leaves 90, and one at 12:00 is exactly 120 minutes old and opens
// the popup.
TEST(CenterMember, TheCooldownCountsTheMinutesLeft) {
    HomeScene s;
    ASSERT_TRUE(s.Load());
    s.W().SetServerTime(2026, 12, 26, 14, 0);
    struct Case {
        std::string stamp;
        bool popup;
        const char* headline;
    } cases[] = {
        {Stamp(12, 1), false, "센터는 1분 뒤에 다시 바꿀 수 있어요."},
        {Stamp(13, 30), false, "센터는 90분 뒤에 다시 바꿀 수 있어요."},
        {Stamp(12, 0), true, ""},
        {"0", true, ""},            // never changed
        {"어제 오후쯤", true, ""},  // unreadable: the change is allowed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        s.Store().SetText("CenterCoolTime", c.stamp);
        s.View().CenterChBu();
        s.W().Frames(1);
        EXPECT_EQ(s.W().Find(kPopup) != nullptr, c.popup);
        if (!c.popup) {
            EXPECT_TRUE(s.Active("Canvas/SystemHeadLineBG"));
            EXPECT_EQ(s.Text("Canvas/SystemHeadLineBG/SystemHeadLineTx"), c.headline);
        }
        if (c.popup) {
            EXPECT_EQ(s.Text(std::string(kPopup) + "/Window/MessageTx"),
                      "이 멤버를 센터로 정할까요?\r\n센터는 120분에 한 번 바꿀 수 있어요.");
            // Cancelling also clears the screen for the next case, which would otherwise find this
            // popup.
            ASSERT_TRUE(s.W().Tap(std::string(kPopup) + "/Window/CancelButton"));
            s.W().Frames(1);
            EXPECT_EQ(s.W().Find(kPopup), nullptr);
        }
    }
    // the headline fades within a second
    s.Store().SetText("CenterCoolTime", Stamp(13, 0));
    // This stamp is 60 minutes old, so the headline appears first and the check after 1.2 seconds
    // sees it gone. The failing read below relies on that, because it expects no headline either.
    s.View().CenterChBu();
    s.W().Seconds(1.2);
    EXPECT_FALSE(s.Active("Canvas/SystemHeadLineBG"));
    // a failed server-time read changes nothing
    s.W().Service().FailNext("ServerTime", 1, "500");
    // Without a server time the age of the stamp is unknown, so the button neither opens the popup
    // nor reports minutes left.
    s.View().CenterChBu();
    s.W().Frames(1);
    EXPECT_EQ(s.W().Find(kPopup), nullptr);
    EXPECT_FALSE(s.Active("Canvas/SystemHeadLineBG"));
}

// A new centre gains 50 popularity and the old one gives 50 back, on the service and in the local
// store alike. The ranking score, the centre and the cooldown stamp change with them.
TEST(CenterMember, TheTransferMovesFiftyAndRecordsTheCentreInOneTransaction) {
    struct Case {
        const char* name;
        int oldCenter;  // 0: none yet
        int newCenter;
        bool lostReply;
    } cases[] = {
        {"first centre", 0, 3, false},
        {"another member", 2, 4, false},
        {"the same member", 2, 2, false},
        {"reply lost", 1, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeScene s;
        ASSERT_TRUE(s.Load());
        s.W().SetServerTime(2026, 12, 26, 15, 20);
        if (c.oldCenter) {
            // the service and the mirror agree on an earlier centre and its bonus
            const std::string m = std::to_string(c.oldCenter);
            // The same 50 goes to the service here and to the store below. Seeding one side alone
            // would leave the two 50 apart, and the comparisons after the change would fail.
            ASSERT_TRUE(s.W()
                            .Client()
                            .UpdateAddSync("character", s.Store().GetText("ChIndateCh" + m),
                                           {{"TotalPopularity", 50}, {"TotalUpPopularity", 50}})
                            .IsSuccess());
            s.Store().SetInt("ChTotalPopularityCh" + m,
                             s.Store().GetInt("ChTotalPopularityCh" + m) + 50);
            s.Store().SetInt("ChTotalUpPopularityCh" + m,
                             s.Store().GetInt("ChTotalUpPopularityCh" + m) + 50);
            s.Store().SetInt("CenterCh", c.oldCenter);
        }
        // Six slots let members 1 to 5 be used directly as indexes, and slot 0 stays unused. The
        // totals are read after the seeding, so the earlier centre's 50 is already in them.
        std::int64_t before[6] = {}, localUp[6] = {}, scoreBefore = 0;
        for (int m = 1; m <= 5; ++m) {
            before[m] = Total(s, m);
            scoreBefore += s.Store().GetInt("ChTotalUpPopularityCh" + std::to_string(m));
        }
        const std::int64_t rankBefore = std::stoll(Producer(s, "PopularRankPoint"));
        s.View().CharacterChange(c.newCenter);
        // Armed just before the confirmation so that it hits the centre's own transaction. The
        // totals below then show whether the change was applied twice.
        if (c.lostReply) s.W().Service().LoseNext("Transaction", 1);
        Confirm(s);

        for (int m = 1; m <= 5; ++m) {
            // Both adjustments can hit the same member. From 2 to 4, member 2 loses 50 and member
            // 4 gains 50; from 2 to 2 they cancel out; with no old centre the first one never
            // applies.
            std::int64_t expected = before[m];
            if (m == c.oldCenter) expected -= 50;
            if (m == c.newCenter) expected += 50;
            EXPECT_EQ(Total(s, m), expected) << m;
            EXPECT_EQ(s.Store().GetInt("ChTotalPopularityCh" + std::to_string(m)), expected) << m;
            localUp[m] = s.Store().GetInt("ChTotalUpPopularityCh" + std::to_string(m));
            EXPECT_EQ(Total(s, m, "TotalUpPopularity"), localUp[m]) << m;
        }
        // the ranking score moves on the service by what the totals moved: +50 for a first
        // centre, nothing for a transfer
        const std::int64_t score = localUp[1] + localUp[2] + localUp[3] + localUp[4] + localUp[5];
        EXPECT_EQ(score - scoreBefore, c.oldCenter ? 0 : 50);
        // Compared as the old value plus the movement, so the test does not depend on the stored
        // rank having equalled the sum of the members beforehand.
        EXPECT_EQ(Producer(s, "PopularRankPoint"),
                  std::to_string(rankBefore + score - scoreBefore));
        EXPECT_EQ(Producer(s, "CenterCharacter"), std::to_string(c.newCenter));
        // The stamp is the server time of 15:20, written on the twelve-hour clock with the
        // afternoon marker.
        EXPECT_EQ(Producer(s, "CenterCoolTime"), "2026/12/26 오후 03:20:00");
        EXPECT_EQ(s.Store().GetInt("CenterCh"), c.newCenter);
        EXPECT_EQ(s.Store().GetText("CenterCoolTime"), "2026/12/26 오후 03:20:00");
        EXPECT_EQ(s.View().centerBuImg->sprite, "Character/Btn_CharacterUI_Center2");
        // past the tutorial's first steps: it stays as it was
        EXPECT_EQ(Producer(s, "TutoStep"), "4");
        // the cooldown starts again
        s.View().CenterChBu();
        s.W().Frames(1);
        // No time has passed since the new stamp, so the full cooldown applies and the popup stays
        // closed.
        EXPECT_EQ(s.W().Find(kPopup), nullptr);
    }
}

// Both cases end in the info popup with nothing changed on either side. After a plain failure its
// button can send the change again, while a busy service shows its own text and the test stops
// there.
TEST(CenterMember, AFailedChangeChangesNothingUntilItsOneWriteLands) {
    struct Case {
        const char* name;
        const char* status;
        bool busy;
    } cases[] = {{"failing three times", "500", false}, {"busy", "403", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeScene s;
        ASSERT_TRUE(s.Load());
        const std::int64_t before = Total(s, 2);
        const int localBefore = s.Store().GetInt("ChTotalPopularityCh2");
        const std::string rankBefore = Producer(s, "PopularRankPoint");
        s.View().CharacterChange(2);
        s.W().Service().FailNext("Transaction", 3, c.status);
        Confirm(s);
        // Leaves time for the failing attempts to run out before the state is read.
        s.W().Seconds(2);
        // neither the service nor the screen took the change
        EXPECT_EQ(Total(s, 2), before);
        EXPECT_EQ(Producer(s, "CenterCharacter"), "0");
        EXPECT_EQ(Producer(s, "PopularRankPoint"), rankBefore);
        EXPECT_EQ(s.Store().GetInt("CenterCh"), 0);
        EXPECT_EQ(s.Store().GetInt("ChTotalPopularityCh2"), localBefore);
        // An unset stamp is empty or a short value such as "0", while a real one is far longer, so
        // the length tells them apart.
        EXPECT_TRUE(s.Store().GetText("CenterCoolTime").size() < 3);
        ASSERT_TRUE(s.Active("Canvas/PopupParent/InfoPopUp"));
        if (c.busy) {
            EXPECT_EQ(s.Text("Canvas/PopupParent/InfoPopUp/Window/MessageTx"),
                      NetworkReconnectManager::kBusyText);
            // Drops any failures still queued and skips the retry steps, which belong to the other
            // case.
            s.W().Service().ClearFaults();
            continue;
        }
        EXPECT_EQ(s.Store().GetText("ConnectKey"), "CenterChange");
        // the retry popup's button sends the same write: the change lands once
        ASSERT_TRUE(s.W().Tap("Canvas/PopupParent/InfoPopUp/Window/ConfirmButton"));
        s.W().Frames(5);
        // The failed sends left nothing behind, so the one that lands brings exactly 50. A larger
        // gain would mean an earlier attempt had counted as well.
        EXPECT_EQ(Total(s, 2), before + 50);
        EXPECT_EQ(Producer(s, "CenterCharacter"), "2");
        EXPECT_EQ(Producer(s, "PopularRankPoint"), std::to_string(std::stoll(rankBefore) + 50));
        EXPECT_EQ(s.Store().GetInt("CenterCh"), 2);
        EXPECT_EQ(s.Store().GetInt("ChTotalPopularityCh2"), localBefore + 50);
    }
}

// Starting at step 0 or at step 1, the confirmed choice ends at step 1 in the store and on the
// service. A producer further along keeps her step, as the transfer test checks with step 4.
TEST(CenterMember, DuringTheFirstTutorialStepsTheChoiceContinuesTheTutorial) {
    for (int step : {0, 1}) {
        HomeScene s({.tutoStep = step});
        ASSERT_TRUE(s.Load());
        ServiceCalls::Clear();
        s.View().CharacterChange(2);
        Confirm(s);
        EXPECT_EQ(s.Store().GetInt("TutoStep"), 1) << step;
        EXPECT_EQ(Producer(s, "TutoStep"), "1") << step;
        // The profile view has to close so that the tutorial can go on over the home screen.
        EXPECT_FALSE(s.Active("Canvas/ProfilGroup")) << step;
        // the tutorial goes on at the first step of group 1
        EXPECT_TRUE(s.Active("Canvas/PopupParent/TutoCanvas")) << step;
        EXPECT_EQ(s.Text("Canvas/PopupParent/TutoCanvas/TutoPlace1/TutorialBox/GuideTx"),
                  "센터가 정해졌어요! 이제 벨루의 활동 자금을 모아 볼게요.")
            << step;
    }
}

}  // namespace
