/*
 * Each function returns a template made of a name and a builder that fills the given root with a
 * window, labels and buttons. The builders capture nothing, so a template stays usable after the
 * function has returned. They only lay out: no click handler is attached here, and the empty texts
 * are left for the user of the popup to fill, which makes the child names the part to keep stable.
 */
#include "ui/PopupTemplates.h"

#include "ui/UiKit.h"

namespace ui {

using engine::Vec2;

engine::Template InfoPopupTemplate() {
    return {"InfoPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = AddPopupWindow(root);
                AddLabel(w, "TitleTx", "알림", {0, 160}, {560, 60});
                AddLabel(w, "MessageTx", "", {0, 40}, {560, 160});
                AddButton(w, "CancelButton", "닫기", {-130, -140});
                AddButton(w, "ConfirmButton", "확인", {130, -140});
            }};
}

engine::Template ExitPopupTemplate() {
    return {"ExitPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = AddPopupWindow(root);
                AddLabel(w, "TitleTx", "", {0, 160}, {560, 60});
                AddLabel(w, "MessageTx", "", {0, 40}, {560, 160});
                // Has no caption text and passes its own size of 60 by 60, while the two buttons
                // below leave the size to the helper.
                AddButton(w, "CloseButton", nullptr, {260, 170}, {60, 60});
                AddButton(w, "CancelButton", "", {-130, -140});
                AddButton(w, "OkButton", "", {130, -140});
            }};
}

engine::Template GameOutPopupTemplate() {
    return {"GameOutPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = AddPopupWindow(root);
                AddLabel(w, "TitleTx", "서버 점검", {0, 160}, {560, 60});
                AddLabel(w, "MessageTx", "서버 점검 중입니다.<br>잠시 후 다시 접속해 주세요.",
                         {0, 40}, {560, 160});
                AddButton(w, "ReloadButton", "다시 연결", {0, -140});
            }};
}

engine::Template ServerDownPopupTemplate() {
    return {"ServerDownPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = AddPopupWindow(root);
                // Carries the same wording as the message of GameOutPopupTemplate, but breaks the
                // line with \r\n instead of a <br> tag; a change of text has to be made in both.
                AddLabel(w, "MessageTx", "서버 점검 중입니다.\r\n잠시 후 다시 접속해 주세요.",
                         {0, 40}, {560, 160});
                AddButton(w, "ConfirmButton", "확인", {0, -140});
            }};
}

engine::Template RewardToolTipTemplate() {
    return {
        "RewardToolTip", [](engine::SceneObject& root) {
            // The root itself spans the screen and is half-transparent black, so it dims what lies
            // behind the panel and also gives the button its area.
            root.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
            root.Add<engine::Image>().color = {0, 0, 0, 0.5f};
            root.Add<engine::Button>();  // a tap beside the panel closes it too
            engine::SceneObject& panel = root.AddChild("Panel");
            panel.Add<engine::Rect>(Vec2{0, 0}, Vec2{520, 460});
            AddImage(panel, "IconBack", {-150, 60}, {140, 140}, engine::Color::White(), false);
            AddImage(panel, "Frame", {-150, 60}, {140, 140}, engine::Color::White(), false);
            // Shares its position with IconBack and Frame but is 30 units smaller each way, which
            // leaves a border of them visible around it.
            AddImage(panel, "Icon", {-150, 60}, {110, 110}, engine::Color::White(), false);
            AddLabel(panel, "NameTx", "", {80, 100}, {300, 50});
            AddLabel(panel, "SubTx", "", {80, 50}, {300, 40});
            AddLabel(panel, "DescTx", "", {0, -70}, {460, 120});
            AddLabel(panel, "TitleTx", "", {0, 200}, {460, 50});
            // Assembled from an image and a Button component instead of AddButton, so the caption
            // is a child with its own name, OkTx.
            engine::SceneObject& ok =
                AddImage(panel, "OkButton", {0, -180}, {200, 70}, engine::Color::White(), true);
            ok.Add<engine::Button>();
            AddLabel(ok, "OkTx", "", {0, 0}, {180, 60});
        }};
}

}  // namespace ui
