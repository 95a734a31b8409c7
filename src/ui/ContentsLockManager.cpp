/*
 * Applies content locks to menu controls and shows a fading headline for a lock ID. Both paths
 * find their chart row through ContentLockRow: ContentLockSet compares the row's need with the
 * cleared stage count, while LockViewSet takes the row's message and starts SystemMss to fade it.
 * Start applies a fixed set of IDs once; a later change in the stage count shows only after
 * another ContentLockSet call.
 */
#include "ui/ContentsLockManager.h"

#include "ui/CSVReader.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace ui {

const backend::ChartRow* ContentLockRow(const backend::Chart* chart, const std::string& idKey) {
    if (chart == nullptr) return nullptr;
    for (const backend::ChartRow& row : chart->rows) {
        if (row.Get("UnLock_ContentType") == idKey) return &row;
    }
    return nullptr;
}

int ContentLockNeed(const backend::Chart* chart, const std::string& idKey) {
    const backend::ChartRow* row = ContentLockRow(chart, idKey);
    if (row == nullptr) return 0;
    // a need that is no number locks nothing, as a missing row does
    return CSVValue(row->Get("UnLock_Stage_Count")).TryInt().value_or(0);
}

}  // namespace ui

void ContentsLockManager::Start() {
    for (const char* id : {"PdTap", "MailBox", "Mission", "ShopTap", "GiftShop", "Gift"}) {
        ContentLockSet(id);
    }
}

void ContentsLockManager::ContentLockSet(const std::string& idKey) {
    for (const Lockable& lock : lockables) {
        if (idKey != lock.id) continue;
        const int need =
            ui::ContentLockNeed(backend::Current().GetChart("ContentLockInform"), idKey);
        // Reaching the need is enough: with a need of 5, a count of 4 is locked and 5 is open.
        const bool locked = keys::LastStageCount.Get() < need;
        ui::SetActive(lock.overlay, locked);
        if (lock.button != nullptr) lock.button->interactable = !locked;
        if (lock.toggle != nullptr) lock.toggle->interactable = !locked;
        return;
    }
}

void ContentsLockManager::LockViewSet(const std::string& idKey) {
    const backend::ChartRow* row =
        ui::ContentLockRow(backend::Current().GetChart("ContentLockInform"), idKey);
    if (row == nullptr) return;
    if (headLineTx != nullptr) headLineTx->text = row->Get("Lock_MSG_Text");
    // A message still fading is stopped first, or two tasks would set the same colors and the
    // older one would hide the new headline.
    systemCor.Reset();
    systemCor = StartTask(SystemMss());
}

engine::Task ContentsLockManager::SystemMss() {
    co_await engine::NextFrame();
    float t = 0.0f;
    ui::SetActive(headLineBG, true);
    engine::Image* background = headLineBG != nullptr ? headLineBG->Get<engine::Image>() : nullptr;
    const engine::Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
    for (;;) {
        co_await engine::NextFrame();
        t += engine::Time().DeltaTime();
        if (headLineTx != nullptr) headLineTx->color = ui::Fade(black, t);
        if (background != nullptr) background->color = ui::Fade(white, t);
        if (t >= 1.0f) {
            // The fade changed these colors, so they are put back to opaque before the headline is
            // hidden.
            if (headLineTx != nullptr) headLineTx->color = black;
            if (background != nullptr) background->color = white;
            ui::SetActive(headLineBG, false);
            co_return;
        }
    }
}
