/*
 * Brings a test account to the state a test needs, from signing in to a finished prologue. The
 * account steps work directly on the service client and need no scene; the last steps run the game
 * itself through its loading scene and touches. Signing in comes first, as the rows belong to the
 * signed-in account. The rows have to be written before the home scene is loaded, because loading
 * mirrors them.
 */
#include "support/Accounts.h"

#include <gtest/gtest.h>

#include "game/PlayerTables.h"
#include "platform/culture.h"

namespace support {

namespace {

// Turns a call that answers through a callback into a plain result by running the world until the
// answer comes. If none comes within the limit of 100, `ok` is still false and the call counts as
// failed.
bool Await(World& w, const std::function<void(backend::Callback)>& call) {
    bool done = false, ok = false;
    call([&](const backend::Reply& r) {
        done = true;
        ok = r.IsSuccess();
    });
    w.RunUntil([&] { return done; }, 100);
    return ok;
}

}  // namespace

bool SignIn(World& w, const std::string& id, const std::string& password) {
    auto& c = w.Client();
    // The sign-up's result is dropped and the login alone decides, so an account that already
    // exists can be signed in again.
    Await(w,
          [&](backend::Callback cb) { c.SignUp(backend::NoOwner, id, password, "qatester", cb); });
    return Await(w, [&](backend::Callback cb) { c.Login(backend::NoOwner, id, password, cb); });
}

bool CreateNewPlayerRows(World& w) {
    // Uses the service's clock, not the machine's, so the stamps fit a test that sets the server
    // time.
    auto now = culture::FromUtc(
        std::chrono::time_point_cast<std::chrono::milliseconds>(w.Service().Now()));
    culture::DateTime today0500 = now;
    today0500.hour = 5;
    today0500.minute = today0500.second = today0500.millisecond = 0;
    // Counts from 05:00 of the current date, not from now: at 09:30 on the 27th this is 05:00 on
    // the 28th.
    auto tomorrow = culture::AddDuration(today0500, std::chrono::hours(24));
    PlayerTables::NewPlayerStamps s;
    s.now = culture::FormatStamp(now);
    s.resetToday = culture::FormatDay0500(now);
    s.resetTomorrow = culture::FormatDay0500(tomorrow);
    s.noonToday = culture::FormatDay1200(now);
    s.giftNextTime = culture::FormatResetStamp(tomorrow);
    // Each step of the chain is one transaction, sent in order. A failure stops the chain, and the
    // steps before it stay written.
    for (const auto& step : PlayerTables::CreationChain(s)) {
        std::vector<backend::WriteStep> writes;
        for (const auto& ins : step.inserts)
            writes.push_back(backend::WriteStep::Insert(ins.table, backend::Json(ins.row)));
        if (!w.Client().TransactionWriteSync(std::move(writes)).IsSuccess()) return false;
    }
    return true;
}

bool NewPlayer(World& w, const std::string& id) { return SignIn(w, id) && CreateNewPlayerRows(w); }

bool LoadToHome(World& w, int maxFrames) {
    w.Load("LoadingScene");
    return w.RunUntilScene("Scene_Main", maxFrames);
}

bool PastTutorial(World& w) {
    const auto rows = w.Rows("ProducerInform");
    // Exactly one row is expected; with none, the new player's rows have not been created yet.
    if (rows.size() != 1) return false;
    return w.Client()
        .UpdateSync("ProducerInform", backend::InDateOf(rows[0]), {{"TutoStep", 8}})
        .IsSuccess();
}

bool NamePlayer(World& w) {
    // the prologue, a line at a time once each is fully shown: its choice takes the first
    // answer, its name entry "별빛PD" with the confirmation's OK
    engine::SceneObject* group = w.Find("Canvas/StoryGroup");
    if (!group || !group->ActiveInHierarchy()) return false;
    bool named = false;
    // The limit of 40 steps ends the loop when the prologue stops moving on; the final check then
    // gives false.
    for (int step = 0; step < 40 && group->ActiveInHierarchy(); ++step) {
        w.Seconds(1.5);
        // The story may end during the wait, and a tap after that would miss and be reported as a
        // failure.
        if (!group->ActiveInHierarchy()) break;
        engine::SceneObject* popup = w.Find("Canvas/StoryGroup/NickNamePopUp");
        if (popup && popup->ActiveInHierarchy()) {
            // The popup is still up a full step after the confirmation, so typing the same name
            // again would not help.
            if (named) return false;  // the name was refused
            w.Engine().Type("Canvas/StoryGroup/NickNamePopUp/NickNameInput", "별빛PD");
            w.Frames(1);
            w.Tap("Canvas/StoryGroup/NickNamePopUp/NickNameConfirmBu");
            w.Frames(1);
            if (!w.Tap("Canvas/PopupParent/ExitPopUp/Window/OkButton")) {
                ADD_FAILURE() << "NamePlayer: " << w.Engine().InputError();
                return false;
            }
            named = true;
            // Skips the tap below, so the story gets its wait before the next line is touched.
            continue;
        }
        engine::SceneObject* choice = w.Find("Canvas/StoryGroup/SelGroup/SelA");
        if (!w.Tap(choice && choice->ActiveInHierarchy() ? "Canvas/StoryGroup/SelGroup/SelA"
                                                         : "Canvas/StoryGroup/StoryTouch")) {
            ADD_FAILURE() << "NamePlayer: " << w.Engine().InputError();
            return false;
        }
    }
    w.Seconds(1);
    // Both are needed: a prologue that ended without asking for a name does not count, nor does
    // one still on screen after the name.
    return named && !group->ActiveInHierarchy();
}

}  // namespace support
