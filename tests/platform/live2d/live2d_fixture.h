// Shared helpers of the character runtime tests: content files and captured log lines.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "platform/live2d.h"
#include "support/ContentFolder.h"
#include "ui/CSVReader.h"

namespace live2d::testing {

inline std::string ContentRoot() { return support::ContentFolder().string(); }

// Bytes of a content file by its resource path (as the data tables give it).
inline std::string ReadContent(const std::string& path) {
    std::ifstream in(ContentRoot() + "/" + path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline bool ContentExists(const std::string& path) {
    return std::ifstream(ContentRoot() + "/" + path).good();
}

// Rows of a data table through the game's own reader.
inline CSVTable ReadTable(const std::string& name) {
    return CSVReader::Parse(ReadContent("TableList/" + name + ".csv"));
}

inline std::unique_ptr<Model> LoadMember(int member) {
    auto rows = ReadTable("DT_Character");
    if (member < 1 || member > static_cast<int>(rows.size())) return nullptr;
    return Model::Load(ReadContent(rows[member - 1].Text("Moc_Path")));
}

// Captures the runtime's log lines for the test's life.
class Live2DTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Init();
        SetLogSink([this](std::string_view line) { logs.emplace_back(line); });
    }
    void TearDown() override {
        SetLogSink(nullptr);
        SetRandomSource(nullptr);
        SetDrawHook(nullptr);
    }

    // One frame of a view: queues in order, then the model's update.
    void Frame(Model& model, std::int64_t nowMs, std::initializer_list<MotionQueue*> queues) {
        for (MotionQueue* q : queues) q->UpdateParam(model, nowMs);
        model.Update();
    }

    // A malformed file and a piece of the reason it is refused with.
    struct BadInput {
        const char* bytes;
        const char* why;
    };
    // Each input is refused by `load(bytes, error)` with its reason and one log line of
    // `logPrefix`.
    template <class Load>
    void ExpectEachRefused(std::span<const BadInput> cases, const char* logPrefix, Load load) {
        for (const BadInput& c : cases) {
            SCOPED_TRACE(c.bytes);
            logs.clear();
            std::string error;
            load(c.bytes, error);
            EXPECT_THAT(error, ::testing::HasSubstr(c.why));
            ASSERT_EQ(logs.size(), 1u);
            EXPECT_THAT(logs[0], ::testing::HasSubstr(logPrefix));
        }
    }

    std::vector<std::string> logs;
};

}  // namespace live2d::testing
