/*
 * Three banners share one fade. Each setter fills its own text, drops the banner's previous task
 * and starts a new one that leads to Fade, which paints the colours frame by frame and finally
 * hides the banner. Every banner has its own handle, so a new message does not disturb the other
 * two.
 */
#include "ui/OptionManager.h"

#include <algorithm>

#include "platform/culture.h"
#include "ui/NotiManager.h"
#include "ui/TextLookup.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

engine::Color Blend(engine::Color opaque, double t) {
    // Scales the existing alpha: 0.8 at t 0.25 becomes 0.6. The clamp matters on the last frame,
    // where t may pass 1 and the alpha would turn negative.
    t = std::clamp(t, 0.0, 1.0);
    opaque.a = static_cast<float>(opaque.a * (1.0 - t));
    return opaque;
}

void Replace(std::string& text, std::string_view what, std::string_view with) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // word is not replaced again. The searched word must not be empty, as that matches at every
    // position.
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

}  // namespace

void OptionManager::HeadLineSet(const std::string& headLineKey) {
    if (textUIData.empty()) textUIData = CSVReader::Read(TextLookup::kTable);
    if (auto text = TextLookup::Find(textUIData, headLineKey); text && headLineTx) {
        std::string shown = std::string(ui::Trim(*text, ui::Spaces::Unicode));
        // The locked-stage message names the popularity the stage needs.
        if (headLineKey == "System_MSS_38") {
            Replace(shown, "PopPoint", std::to_string(keys::LockPopPoint.Get()));
        }
        headLineTx->text = std::move(shown);
    }
    // The old task goes before the new one starts, so that two fades do not paint the same banner.
    systemCor.Reset();
    systemCor = StartTask(SystemMss());
}

void OptionManager::KeyHeadLineSet() {
    if (keyHeadLineTx) {
        keyHeadLineTx->text = "스토리 열쇠 " + std::to_string(keys::StoryKeyCount.Get()) +
                              "(<color=green>+1</color>)획득";
    }
    keySystemCor.Reset();
    keySystemCor = StartTask(KeySystemMss());
    if (notiManager) notiManager->StoryNotiSet();
}

void OptionManager::PopHeadLineSet() {
    if (popHeadLineTx) {
        popHeadLineTx->text = culture::FormatGrouped(std::int64_t{keys::LockPopPoint.Get()});
    }
    popSystemCor.Reset();
    popSystemCor = StartTask(PopSystemMss());
}

engine::Task OptionManager::SystemMss() {
    return Fade(headLineBG, headLineTx, engine::Color::Black(), nullptr);
}

engine::Task OptionManager::KeySystemMss() {
    return Fade(keyHeadLineBG, keyHeadLineTx, engine::Color::Black(), decoImg);
}

engine::Task OptionManager::PopSystemMss() {
    return Fade(popHeadLineBG, popHeadLineTx, engine::Color::White(), nullptr);
}

engine::Task OptionManager::Fade(engine::SceneObject* banner, engine::Text* text,
                                 engine::Color textColor, engine::Image* deco) {
    co_await engine::NextFrame();
    double t = 0;
    if (banner) banner->SetActive(true);
    engine::Image* background = banner ? banner->Get<engine::Image>() : nullptr;
    const engine::Color white = engine::Color::White();
    // Full strength at once, also when a restart cut the last fade short.
    auto paint = [&](double at) {
        if (text) text->color = Blend(textColor, at);
        if (background) background->color = Blend(white, at);
        if (deco) deco->color = Blend(white, at);
    };
    paint(0);
    while (true) {
        co_await engine::NextFrame();
        // Half the frame time is added: a frame of 0.1 s moves t by 0.05.
        t += engine::Time().DeltaTime() / 2;
        paint(t);
        if (t >= 1) {
            // Full alpha is restored before hiding, so the banner is not left transparent when it
            // is next activated.
            paint(0);
            if (banner) banner->SetActive(false);
            co_return;
        }
    }
}
