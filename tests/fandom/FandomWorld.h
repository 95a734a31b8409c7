/*
 * Sets up a loaded home scene whose local store holds the row keys and progress the fandom panel
 * needs, and gives tests short ways to open the panel, read its texts and change the player's rows
 * on the service. The constructor fills the store, Open loads the scene and taps through the menu,
 * and the setters write to the service, so what they set reaches the panel at its next read.
 * ChargeFixture builds a changed copy of the content and has to exist before the world that loads
 * it.
 */
#pragma once
// The game's own "Scene_Main" for a new player past the fandom lock, with the row keys the
// loading mirrors for the fandom panel, and the panel opened through the home menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fandom/FandomManager.h"
#include "home/TopBarWorld.h"
#include "support/ContentFolder.h"
#include "support/TempDir.h"

namespace fandom_test {

inline constexpr const char* kPanel = "Canvas/FanGroup/FanUIGroup/";
inline constexpr const char* kPopups = "Canvas/PopupParent/";

struct FandomWorld : topbar_test::TopBarWorld {
    explicit FandomWorld(std::filesystem::path content = {})
        : topbar_test::TopBarWorld(std::move(content)) {
        engine::LocalStore& s = Store();
        s.SetText("PlayUserIndate", backend::InDateOf(world->Rows("ProducerInform").at(0)));
        // The ChID is part of the key: the row of "Ch1" is kept under "ChIndateCh1".
        for (const auto& row : world->Rows("character"))
            s.SetText("ChIndate" + backend::TextOf(row, "ChID"), backend::InDateOf(row));
        for (const auto& row : world->Rows("QuestList"))
            s.SetText("QuestIndate" + backend::TextOf(row, "QuestID"), backend::InDateOf(row));
        s.SetInt("LastStageCount", 10);
        s.SetInt("TutoStep", 8);
    }

    // Null until Open runs or a test looks the manager up after Load.
    FandomManager* m = nullptr;

    // A failed ASSERT in here leaves this method only, not the test that called it. Tests that
    // must act before the panel's first read call Load and find the manager themselves.
    void Open() {
        Load();
        m = world->Find("FandomManager")->Get<FandomManager>();
        ASSERT_TRUE(world->Tap("Canvas/HomeMenu/FandomBu"));
        Settle();
        ASSERT_TRUE(world->IsActive("Canvas/FanGroup"));
    }
    // Taps and then settles, so the replies the tap caused have arrived on return. Where single
    // frames or seconds matter, use the world's own Tap.
    bool Tap(const std::string& path) {
        const bool ok = world->Tap(path);
        Settle();
        return ok;
    }
    std::string Panel(const std::string& name) { return Text(kPanel + name); }
    void SetResource(const backend::Json& columns) {
        ASSERT_TRUE(world->Client()
                        .UpdateSync("ResourceInform", backend::InDateOf(Resource()), columns)
                        .IsSuccess());
    }
    void SetProducer(const backend::Json& columns) {
        ASSERT_TRUE(world->Client()
                        .UpdateSync("ProducerInform",
                                    backend::InDateOf(world->Rows("ProducerInform").at(0)), columns)
                        .IsSuccess());
    }
    backend::Json Producer() { return world->Rows("ProducerInform").at(0); }
    std::int64_t Item(int k) {
        return backend::IntOf(Resource(), "Item_Fandom_" + std::to_string(k));
    }
    std::int64_t ItemSum() { return Item(1) + Item(2) + Item(3) + Item(4); }
    std::int64_t MemberSum(const char* column) {
        std::int64_t sum = 0;
        for (const auto& row : world->Rows("character")) sum += backend::IntOf(row, column);
        return sum;
    }
    // A meeting from the tap to its item popup: two presses on the screen.
    void MeetThrough() {
        ASSERT_TRUE(m->startCheck);
        ASSERT_TRUE(Tap("Canvas/FanGroup/MeetingBG"));
        ASSERT_TRUE(Tap("Canvas/FanGroup/MeetingBG"));
        ASSERT_NE(world->Find(std::string(kPopups) + "FandomRewardPopUp"), nullptr);
    }
};

// The shipped content with the chart ContentTime's "PdFandom" row replaced.
struct ChargeFixture {
    support::TempDir dir;
    explicit ChargeFixture(const std::string& row) {
        // Copies the content, so the shipped chart is never changed by a test.
        std::filesystem::copy(support::ContentFolder(), dir.path,
                              std::filesystem::copy_options::recursive);
        const auto path = dir.path / "Service/Charts/ContentTime.csv";
        std::ifstream in(path);
        std::string line, out;
        while (std::getline(in, line)) {
            // The comma in the search keeps out a longer name that starts the same. The whole line
            // is replaced, so the given row must hold all columns in the chart's order.
            if (line.rfind("PdFandom,", 0) == 0) line = row;
            out += line + "\n";
        }
        // The reading stream is closed before the same file is opened again and emptied for
        // writing.
        in.close();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before any world loads it.
        std::ofstream(path, std::ios::trunc) << out;
    }
};

}  // namespace fandom_test
