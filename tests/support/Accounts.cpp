#include "support/Accounts.h"

#include "platform/culture.h"
#include "startup/title/PlayerTables.h"

namespace support {

namespace {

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
    Await(w,
          [&](backend::Callback cb) { c.SignUp(backend::NoOwner, id, password, "qatester", cb); });
    return Await(w, [&](backend::Callback cb) { c.Login(backend::NoOwner, id, password, cb); });
}

bool CreateNewPlayerRows(World& w) {
    auto now = culture::FromUtc(
        std::chrono::time_point_cast<std::chrono::milliseconds>(w.Service().Now()));
    culture::DateTime today0500 = now;
    today0500.hour = 5;
    today0500.minute = today0500.second = today0500.millisecond = 0;
    auto tomorrow = culture::AddDuration(today0500, std::chrono::hours(24));
    PlayerTables::NewPlayerStamps s;
    s.now = culture::FormatStamp(now);
    s.resetToday = culture::FormatDay0500(now);
    s.resetTomorrow = culture::FormatDay0500(tomorrow);
    s.noonToday = culture::FormatDay1200(now);
    s.giftNextTime = culture::FormatResetStamp(tomorrow);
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
    if (rows.size() != 1) return false;
    return w.Client()
        .UpdateSync("ProducerInform", backend::InDateOf(rows[0]), {{"TutoStep", 8}})
        .IsSuccess();
}

bool NamePlayer(World& w) {
    if (!w.Engine().Type("Canvas/StoryGroup/NicknameInput", "별빛PD")) return false;
    w.Frames(1);
    if (!w.Tap("Canvas/StoryGroup/NicknameConfirmBu")) return false;
    w.Seconds(1);
    return true;
}

}  // namespace support
