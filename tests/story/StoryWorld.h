/*
 * Runs scripted dialogue through the real story player without the home scene around it. A test
 * describes its lines as rows, turns them into a CSV table and hands that to the world, which
 * writes it into a private copy of the content before the engine starts. Starting a story puts its
 * key and the table's name into the store and sets the player going; taps then move it on. The
 * test follows the story through the current line's ID and the recorded order of the home
 * callbacks. The table's file lives as long as its world, the copied folder as long as the
 * process.
 */
#pragma once
// The story player alone on a scene of its own, over the shipped content plus script tables of a
// test's own ("TableList/DT_Dialogue_Case"), with the home scene's calls at the end recorded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "startup/retry/NetworkReconnectManager.h"
#include "story/Live2DStorys.h"
#include "story/StoryScene.h"
#include "support/World.h"
#include "ui/PopupTemplates.h"
#include "ui/UiKit.h"

namespace storytest {

// Serves twice: as the first line of each table and as the list of names that Csv matches cells
// against. The line break at its end belongs to the table and is cut off before the names are
// read.
inline const char* kHeader =
    "ID,Text_CharacterName_Key,Text_Dialogue_Key,Character_Texture_ID,Face_Ani_ID,Body_Ani_ID,"
    "CharacterVoice,BGM,EffectSound,Image_Background,Image_Reference,Dialogue_UI,LipSync_Type,"
    "Icon_NPC_01,Icon_NPC_02,Character_Multiples,Character_X,Character_Y,HeadLineMessage,"
    "Next_Dialogue_ID,Dialogue_SelectA_Key,Dialogue_SelectB_Key,Text_Dialogue_SelectA_Key,"
    "Text_Dialogue_SelectB_Key,ShowComment\n";

// One script row by its ID with the given cells ("column=value") over a text-only line.
struct Row {
    std::string id;
    // A name that is not in the header is passed over without a message, and of two cells with the
    // same name the later one counts.
    std::vector<std::pair<std::string, std::string>> cells;
};

// Fills the columns in header order: first the default, then the row's own cells over it. A row
// "5" with "Dialogue_UI=1" gets the text "말 5", the office background and UI 1 in place of 2, and
// leaves the other columns empty. Values are written without quoting, so they must hold no comma
// or line break.
inline std::string Csv(const std::vector<Row>& rows) {
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> c;
        std::string h = kHeader;
        // Without this the last name would be "ShowComment" plus a line break and would match no
        // cell.
        h.pop_back();
        std::size_t at = 0;
        while (at != std::string::npos) {
            // When no comma is left, substr takes the rest of the line and `at` becomes npos,
            // which ends the loop after the last name.
            const std::size_t comma = h.find(',', at);
            c.push_back(h.substr(at, comma == std::string::npos ? comma : comma - at));
            at = comma == std::string::npos ? comma : comma + 1;
        }
        return c;
    }();
    std::string out = kHeader;
    for (const Row& r : rows) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            std::string v;
            if (columns[i] == "ID") v = r.id;
            if (columns[i] == "Text_Dialogue_Key") v = "말 " + r.id;
            if (columns[i] == "Dialogue_UI") v = "2";
            if (columns[i] == "Image_Background") v = "Story/Background/BG_Story_Office";
            // Runs after the defaults, so a cell can replace any of them, even with an empty
            // value.
            for (const auto& [k, val] : r.cells)
                if (k == columns[i]) v = val;
            out += (i ? "," : "") + v;
        }
        out += "\n";
    }
    return out;
}

class StoryWorld {
  public:
    explicit StoryWorld(const std::string& caseCsv = "") {
        // The counter runs through the whole process, so two worlds never share a table: the first
        // gets "TableList/DT_Dialogue_Case1", the second Case2.
        static int n = 0;
        table_ = "TableList/DT_Dialogue_Case" + std::to_string(++n);
        // The stream is a temporary and closes at the end of this statement, so the table is
        // complete on disk before the world below is made.
        std::ofstream(Folder() / (table_ + ".csv")) << caseCsv;
        support::WorldOptions o = support::SignedIn(Folder());
        w = std::make_unique<support::World>(o);
        w->Build([this](engine::Scene& scene) {
            p = &story::CreatePlayer(scene);
            ui::SceneWiring wiring;
            wiring.canvas = &ui::AddCanvas(scene);
            wiring.popupParent = &ui::AddPopupParent(*wiring.canvas);
            wiring.exitPopup = ui::ExitPopupTemplate();
            wiring.infoPopup = ui::InfoPopupTemplate();
            NetworkReconnectManager& net = retry::AddRetry(scene, wiring);
            speech = &ui::AddImage(*wiring.canvas, "SpeechTarget", {0, 0}, {10, 10},
                                   engine::Color::White(), false);
            // Makes a callback that only notes its name. It holds `this`, so the recorded calls
            // end up in this object, which can be neither copied nor moved.
            auto log = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
            story::AddPlayer(*p, wiring,
                             {.speechTarget = speech,
                              .chatGroup = nullptr,
                              .net = &net,
                              .home = {},
                              .rest = nullptr,
                              .nickNameTx = nullptr,
                              .tutoSetting = log("TutoSetting"),
                              .scheduleMapSceneMove = log("ScheduleMapSceneMove"),
                              .shopItemCheck = log("ShopItemCheck"),
                              .characterInform = log("CharacterInform"),
                              .chInformBu = log("ChInformBu"),
                              .chatSet = log("ChatSet")});
            // The popup parent was added before the speech image and the player's parts; moving it
            // last puts the popups over them.
            wiring.popupParent->SetAsLastSibling();
        });
        w->Frames(1);
        w->Store().SetText("UserNickName", "별빛");
    }
    ~StoryWorld() {
        // The world goes first, so that nothing still uses the table when its file is removed. The
        // error code keeps a failed removal from throwing out of the destructor.
        w.reset();
        std::error_code ec;
        std::filesystem::remove(Folder() / (table_ + ".csv"), ec);
    }

    // The shipped content copied once, with the cases' tables beside its own (the resource
    // loader keeps to its folder, so links would not do).
    static const std::filesystem::path& Folder() {
        // The process number in the name keeps test programs running side by side apart; a folder
        // left by an earlier process with the same number is removed before the copy.
        // BELLU_CONTENT has to be set, as there is no fallback here.
        static const std::filesystem::path dir = [] {
            const std::filesystem::path d = std::filesystem::temp_directory_path() /
                                            ("story-cases-" + std::to_string(::getpid()));
            std::filesystem::remove_all(d);
            std::filesystem::copy(std::getenv("BELLU_CONTENT"), d,
                                  std::filesystem::copy_options::recursive);
            // atexit takes a plain function, so the lambda cannot capture `d` and builds the same
            // path again.
            std::atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                                ("story-cases-" + std::to_string(::getpid())),
                                            ec);
            });
            return d;
        }();
        return dir;
    }

    // Starts the case table's story `key` (with the skip button when asked).
    void Start(const std::string& key, bool skip = false, const std::string& recall = "") {
        // The keys have to be in the store and the story group active before StartSet runs.
        // "SkipCheck" and "ReCallCheck" are written only when asked for and not cleared here, so a
        // second Start in the same world may still find them.
        w->Store().SetText("StoryKey", key);
        w->Store().SetText("StoryTableKey", table_);
        if (skip) w->Store().SetInt("SkipCheck", 1);
        if (!recall.empty()) w->Store().SetText("ReCallCheck", recall);
        ui::SetActive(p->storyGroup, true);
        p->StartSet();
    }
    std::string Current() const {
        // The end mark and the range are tested before the index is used, so this may also be
        // called before the first line or after the last one.
        if (p->storyEndCheck || p->currentSu < 0 ||
            p->currentSu >= static_cast<int>(p->script.lines.size()))
            return "end";
        return p->script.lines[static_cast<std::size_t>(p->currentSu)].id;
    }
    // Taps once the line on screen is fully shown.
    void Next() {
        w->Seconds(1.5);
        EXPECT_TRUE(w->Tap("Canvas/StoryGroup/StoryTouch")) << w->Engine().InputError();
    }
    void Choose(bool a) {
        w->Seconds(1.5);
        EXPECT_TRUE(
            w->Tap(a ? "Canvas/StoryGroup/SelGroup/SelA" : "Canvas/StoryGroup/SelGroup/SelB"))
            << w->Engine().InputError();
    }
    // Joins the names in the order they were called, such as "TutoSetting,ChatSet"; no calls give
    // an empty string.
    std::string Calls() const {
        std::string s;
        for (const std::string& c : calls) s += (s.empty() ? "" : ",") + c;
        return s;
    }

    std::unique_ptr<support::World> w;
    // Points into the scene owned by `w`, as `speech` does, so neither may be used once the world
    // is gone.
    Live2DStorys* p = nullptr;
    engine::SceneObject* speech = nullptr;
    std::vector<std::string> calls;

  private:
    std::string table_;
};

}  // namespace storytest
