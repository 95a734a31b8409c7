// Exit-confirm popup of the home scene stand-in: the back key opens and closes it, OK quits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "startup/retry/SystemDownManager.h"
#include "support/TempDir.h"
#include "support/World.h"

namespace {

const char* kPopup = "Canvas/PopupParent/ExitPopUp";

// The last interface sound (the home view's touch clicks play on a source of their own).
std::string LastSound(support::World& w) {
    auto& sounds = w.Engine().Sounds();
    for (auto s = sounds.rbegin(); s != sounds.rend(); ++s)
        if (s->source.ends_with("EffectSoundManager")) return s->clip;
    return std::string();
}

std::string Texts(support::World& w) {
    std::string out;
    for (const char* t : {"Window/TitleTx", "Window/MessageTx", "Window/CancelButton/Caption",
                          "Window/OkButton/Caption"})
        out += w.TextOf(std::string(kPopup) + "/" + t) + "|";
    return out;
}

// The home scene with the member panel a new player's start opens closed again (a back press on
// it closes it and offers no quitting).
void LoadHome(support::World& w) {
    w.Load("Scene_Main");
    w.Frames(2);
    if (w.IsActive("Canvas/ProfilGroup")) {
        w.Back();
        w.Frames(1);
        ASSERT_FALSE(w.IsActive("Canvas/ProfilGroup"));
        ASSERT_EQ(w.Find(kPopup), nullptr);
    }
}

TEST(ExitPopup, BackOpensBackClosesAndReadsTextsAnew) {
    support::World w(support::SignedIn());
    LoadHome(w);
    EXPECT_EQ(w.Find(kPopup), nullptr);
    w.Back();
    ASSERT_NE(w.Find(kPopup), nullptr);
    EXPECT_EQ(Texts(w), "알림|게임을 종료하시겠습니까?|취소|확인|");
    w.Back();
    EXPECT_EQ(w.Find(kPopup), nullptr);
    EXPECT_EQ(LastSound(w), "Popup_Cancel");
    w.Back();
    ASSERT_NE(w.Find(kPopup), nullptr);
    EXPECT_EQ(w.FindAll("ExitPopUp").size(), 1u);
    EXPECT_FALSE(w.QuitRequested());
}

TEST(ExitPopup, BothCancelButtonsCloseAndOkQuits) {
    support::World w(support::SignedIn());
    LoadHome(w);
    for (const char* cancel : {"Canvas/PopupParent/ExitPopUp/Window/CloseButton",
                               "Canvas/PopupParent/ExitPopUp/Window/CancelButton"}) {
        w.Back();
        ASSERT_TRUE(w.Tap(cancel)) << cancel << ": " << w.Engine().InputError();
        w.Frames(1);
        EXPECT_EQ(w.Find(kPopup), nullptr) << cancel;
        EXPECT_EQ(LastSound(w), "Popup_Cancel") << cancel;
        auto* m = w.Find("SystemDownManager")->Get<SystemDownManager>();
        EXPECT_FALSE(m->messageCheck);
    }
    w.Back();
    EXPECT_FALSE(w.QuitRequested());
    ASSERT_TRUE(w.Tap("ExitPopUp/Window/OkButton"));
    EXPECT_EQ(LastSound(w), "Popup_Confirm");
    EXPECT_TRUE(w.QuitRequested());
}

TEST(ExitPopup, MissingTextIdKeepsTheTemplatesText) {
    // A content folder whose text table lacks the title and the OK caption.
    support::TempDir tmp{"bellu-exit-popup-content"};
    const auto& dir = tmp.path;
    std::filesystem::create_directories(dir / "TableList");
    std::ofstream(dir / "TableList" / "DT_Text_UI.csv")
        << "ID,Lang_Ko\nSystem_MSS_6,나갈까요?\n"
        << "ConfirmPopUp_Common_BtnCancle_Text,아니요\n";
    support::WorldOptions o;
    o.content = dir;
    support::World w(o);
    w.Load("Scene_Main");
    w.Back();
    EXPECT_EQ(Texts(w), "|나갈까요?|아니요||");
}

}  // namespace
