// The producer's name: the rule on the device and on the service, the entry and its
// confirmation, the row update sent once, the registration's added digits.
#include <gtest/gtest.h>

#include "StoryWorld.h"
#include "platform/culture.h"
#include "support/Accounts.h"

namespace {

using storytest::Csv;
using storytest::Row;
using storytest::StoryWorld;

// Length is counted in characters, so ten Hangul syllables pass although they take 30 bytes.
// Single Hangul letters, full-width Latin letters and a byte that is not valid UTF-8 are refused.
TEST(NickNameRule, LettersDigitsAndHangulSyllablesTwoToTen) {
    struct Case {
        const char* name;
        bool ok;
    };
    const Case cases[] = {{"ab", true},           {"가나다라마바사아자차", true},
                          {"Ab12", true},         {"a", false},
                          {"abcdefghijk", false}, {"a b", false},
                          {"ab!", false},         {"ㄱㄴ", false},
                          {"ａｂ", false},        {"", false},
                          {"ab\xff", false}};
    for (const Case& c : cases) EXPECT_EQ(culture::IsNickname(c.name), c.ok) << c.name;
    // the registration's added digits: up to three beyond the ten
    EXPECT_TRUE(culture::IsNickname("가나다라마바사아자차123", 3));
    // The allowance of 3 raises the limit to 13, so a fourth digit fails. It is for digits alone:
    // an eleventh syllable is refused even with the allowance.
    EXPECT_FALSE(culture::IsNickname("가나다라마바사아자차1234", 3));
    EXPECT_FALSE(culture::IsNickname("가나다라마바사아자차카", 3));
}

// The insert takes "N", which is too short for the rule, so that name marks the row as untouched.
// Both ways to change a name, the row update and the registration, have to answer 400 and leave it
// there.
TEST(NickNameRule, TheServiceRefusesWhatTheRuleRefusesAndWritesNothing) {
    support::World w(support::SignedIn());
    const backend::Reply ins = w.Client().InsertSync("ProducerInform", {{"UserNickName", "N"}});
    ASSERT_TRUE(ins.IsSuccess());
    const std::string row = w.Rows("ProducerInform")[0]["inDate"]["S"];
    for (const char* bad : {"a", "ab!", "a b", "abcdefghijk"}) {
        EXPECT_EQ(
            w.Client().UpdateSync("ProducerInform", row, {{"UserNickName", bad}}).GetStatusCode(),
            "400")
            << bad;
        // The reply arrives through a callback that writes to this local by reference, so the loop
        // waits for it before r goes out of scope.
        std::optional<backend::Reply> r;
        w.Client().CreateNickname(backend::NoOwner, bad, [&](const backend::Reply& x) { r = x; });
        w.RunUntil([&] { return r.has_value(); }, 50);
        ASSERT_TRUE(r) << bad;
        EXPECT_EQ(r->GetStatusCode(), "400") << bad;
    }
    EXPECT_EQ(support::Cell(w.Rows("ProducerInform")[0], "UserNickName"), "N");
    EXPECT_TRUE(
        w.Client().UpdateSync("ProducerInform", row, {{"UserNickName", "별빛PD"}}).IsSuccess());
}

// A story of eight lines, its name asked at the tap on line 5, with the player's row.
struct Named {
    StoryWorld s;
    std::string row;
    // The row comes first because its inDate goes into the store, and the store is filled before
    // the story starts. The insert is checked with EXPECT because ASSERT returns from the
    // function, which a constructor does not allow.
    Named() : s(Csv(Lines())) {
        auto& c = s.w->Client();
        EXPECT_TRUE(c.InsertSync("ProducerInform", {{"UserNickName", "N"}}).IsSuccess());
        row = s.w->Rows("ProducerInform")[0]["inDate"]["S"];
        s.w->Store().SetText("PlayUserIndate", row);
        s.w->Store().SetInt("FirstLogin", 1);
        s.w->Store().SetText("UserNickName", "N");
        s.Start("S_");
        // Start shows S_00 and five steps reach S_05. The sixth is the tap that opens the name
        // entry instead of moving on.
        for (int i = 0; i < 6; ++i) s.Next();
        s.w->Seconds(1);
    }
    static std::vector<Row> Lines() {
        std::vector<Row> rows;
        for (int i = 0; i < 8; ++i) rows.push_back({"S_0" + std::to_string(i), {}});
        // The line right after the name entry, so its placeholder shows whether the new name is
        // already in use when the story goes on.
        rows[6].cells = {{"Text_Dialogue_Key", "<UserName> 프로듀서님!"}};
        return rows;
    }
    // A failed ASSERT in here leaves just this helper; the calling test runs on and fails at its
    // own checks.
    void Enter(const std::string& name) {
        ASSERT_TRUE(s.w->Engine().Type("Canvas/StoryGroup/NickNamePopUp/NickNameInput", name));
        s.w->Frames(1);
        ASSERT_TRUE(s.w->Tap("Canvas/StoryGroup/NickNamePopUp/NickNameConfirmBu"));
    }
    bool Confirm() { return s.w->Tap("Canvas/PopupParent/ExitPopUp/Window/OkButton"); }
    std::string Message() { return s.w->TextOf("Canvas/StoryGroup/NickNamePopUp/NickNameCheckTx"); }
};

// Two kinds of refusal: one character gives neither a message nor a confirmation, while the other
// bad names share one message. In both cases the entry stays open.
TEST(NickNameEntry, ARefusedNameSaysWhyAndOneCharacterSaysNothing) {
    Named n;
    ASSERT_TRUE(n.s.w->IsActive("Canvas/StoryGroup/NickNamePopUp"));
    n.Enter("a");
    EXPECT_EQ(n.Message(), "");
    EXPECT_EQ(n.s.w->Find("Canvas/PopupParent/ExitPopUp"), nullptr);
    for (const char* bad : {"ab!", "a b", "가나다라마바사아자차카", "ㄱㄴ"}) {
        n.Enter(bad);
        EXPECT_EQ(n.Message(), "특수문자는 사용불가 및 10글자 이내로 작성해주세요.") << bad;
        EXPECT_EQ(n.s.w->Find("Canvas/PopupParent/ExitPopUp"), nullptr) << bad;
    }
    EXPECT_TRUE(n.s.w->IsActive("Canvas/StoryGroup/NickNamePopUp"));
}

// Both ways out of the confirmation lead back to the entry with the stored name still "N". The
// name is typed again in between because the back key needs an open confirmation to close.
TEST(NickNameEntry, TheConfirmationCancelsByItsButtonsAndTheBackKey) {
    Named n;
    n.Enter("프로듀서");
    const std::string popup = "Canvas/PopupParent/ExitPopUp/Window/";
    EXPECT_EQ(n.s.w->TextOf(popup + "TitleTx"), "알림");
    EXPECT_EQ(n.s.w->TextOf(popup + "MessageTx"), "프로듀서 이름으로 결정할까요?");
    ASSERT_TRUE(n.s.w->Tap(popup + "CancelButton"));
    EXPECT_EQ(n.s.w->Find("Canvas/PopupParent/ExitPopUp"), nullptr);
    EXPECT_TRUE(n.s.w->IsActive("Canvas/StoryGroup/NickNamePopUp"));
    n.Enter("프로듀서");
    n.s.w->Back();
    n.s.w->Frames(1);
    EXPECT_EQ(n.s.w->Find("Canvas/PopupParent/ExitPopUp"), nullptr);
    // without the confirmation the key does nothing here
    n.s.w->Back();
    n.s.w->Frames(1);
    EXPECT_TRUE(n.s.w->IsActive("Canvas/StoryGroup/NickNamePopUp"));
    EXPECT_EQ(n.s.w->Store().GetText("UserNickName"), "N");
}

// Follows a confirmed name through each place it has to reach: the player's row, the local store,
// the next line's text and the service's nickname. FirstLogin, set by the fixture, has to be gone
// by then.
TEST(NickNameEntry, ASavedNameGoesOnWithTheStoryAndIsRegistered) {
    Named n;
    n.Enter("프로듀서");
    ASSERT_TRUE(n.Confirm());
    n.s.w->Seconds(1.5);
    EXPECT_FALSE(n.s.w->IsActive("Canvas/StoryGroup/NickNamePopUp"));
    EXPECT_EQ(support::Cell(n.s.w->Rows("ProducerInform")[0], "UserNickName"), "프로듀서");
    EXPECT_EQ(n.s.w->Store().GetText("UserNickName"), "프로듀서");
    EXPECT_FALSE(n.s.w->Store().HasKey("FirstLogin"));
    EXPECT_FALSE(n.s.w->Store().HasKey("StoryKey"));
    EXPECT_EQ(n.s.Current(), "S_06");
    EXPECT_EQ(n.s.w->TextOf("Canvas/StoryGroup/DialogueBox/TextBG/StoryTx"),
              "프로듀서 프로듀서님!");
    EXPECT_EQ(n.s.w->Service().SignedInNickname(), "프로듀서");
}

// With a lost reply the row already holds the name when the update is repeated; with a failure it
// does not. Sending the same update again ends in the same row either way, so the player sees no
// difference.
TEST(NickNameEntry, TheRowUpdateIsSentAgainAsItWasAndAppliedOnce) {
    struct Case {
        const char* what;
        bool lose;  // the reply is lost (the write applied), else the call fails with 500
    };
    for (const Case c : {Case{"lost reply", true}, Case{"failure", false}}) {
        Named n;
        if (c.lose)
            n.s.w->Service().LoseNext("Update", 1, "ProducerInform");
        else
            n.s.w->Service().FailNext("Update", 1, "500", "ProducerInform");
        n.Enter("프로듀서");
        ASSERT_TRUE(n.Confirm());
        // the story waits for the update
        n.s.w->Frames(2);
        // Shortly after the fault the name is not yet stored locally and no message has come up,
        // so the repeat happens without asking the player.
        EXPECT_NE(n.s.w->Store().GetText("UserNickName"), "프로듀서") << c.what;
        EXPECT_EQ(n.s.w->Find("Canvas/PopupParent/InfoPopUp"), nullptr) << c.what;
        ASSERT_TRUE(n.s.w->RunUntil(
            [&] { return n.s.w->Store().GetText("UserNickName") == "프로듀서"; }, 2000))
            << c.what;
        n.s.w->Seconds(1.5);
        EXPECT_EQ(n.s.Current(), "S_06") << c.what;
        EXPECT_EQ(support::Cell(n.s.w->Rows("ProducerInform")[0], "UserNickName"), "프로듀서");
    }
}

}  // namespace

namespace {

// With 2 refusals the name goes through with two digits. With 4, the plain name and its one-, two-
// and three-digit forms are all refused, and the fifth try still has three digits because no more
// are added.
TEST(NickNameRegistration, ANameTakenGetsADigitAtMostThreeTimesAndTheRowKeepsItAsEntered) {
    struct Case {
        int taken;
        std::size_t digits;
    };
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{4, 3}}) {
        Named n;
        n.s.w->Service().FailNext("CreateNickname", c.taken, "409");
        n.Enter("프로듀서");
        ASSERT_TRUE(n.Confirm());
        // Waits on the start of the name, since the digits after it are not known in advance.
        ASSERT_TRUE(n.s.w->RunUntil(
            [&] { return n.s.w->Service().SignedInNickname().starts_with("프로듀서"); }, 2000))
            << c.taken;
        n.s.w->Frames(3);  // its reply
        const std::string registered = n.s.w->Service().SignedInNickname();
        // The entered name has 4 characters, so the registered one has 4, 6 or 7. The store and
        // the row below must still hold the plain 4.
        EXPECT_EQ(culture::CodePointLength(registered), 4 + c.digits) << registered;
        EXPECT_EQ(n.s.w->Store().GetText("UserNickName"), "프로듀서");
        EXPECT_EQ(support::Cell(n.s.w->Rows("ProducerInform")[0], "UserNickName"), "프로듀서");
        EXPECT_FALSE(n.s.w->Store().HasKey("ConnectCount")) << c.taken;
    }
}

}  // namespace
