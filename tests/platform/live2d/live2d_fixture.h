// Shared helpers of the character runtime tests: content files and captured log lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/live2d.h"

namespace live2d::testing {

inline std::string ContentRoot() {
    const char* root = std::getenv("BELLU_CONTENT");
    return root ? root : "content";
}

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

// Rows of one of our plain data tables (no quoted fields): column name to text.
inline std::vector<std::vector<std::pair<std::string, std::string>>> ReadTable(
    const std::string& name) {
    std::istringstream in(ReadContent("TableList/" + name + ".csv"));
    std::vector<std::string> header;
    std::vector<std::vector<std::pair<std::string, std::string>>> rows;
    std::string line;
    auto split = [](const std::string& l) {
        std::vector<std::string> out;
        std::stringstream ss(l);
        std::string f;
        while (std::getline(ss, f, ',')) out.push_back(f);
        return out;
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (header.empty()) {
            header = split(line);
            continue;
        }
        auto fields = split(line);
        std::vector<std::pair<std::string, std::string>> row;
        for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) {
            row.emplace_back(header[i], fields[i]);
        }
        rows.push_back(row);
    }
    return rows;
}

inline std::string Cell(const std::vector<std::pair<std::string, std::string>>& row,
                        const std::string& column) {
    for (const auto& [k, v] : row) {
        if (k == column) return v;
    }
    return {};
}

inline std::unique_ptr<Model> LoadMember(int member) {
    auto rows = ReadTable("DT_Character");
    if (member < 1 || member > static_cast<int>(rows.size())) return nullptr;
    return Model::Load(ReadContent(Cell(rows[member - 1], "Moc_Path")));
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

    std::vector<std::string> logs;
};

}  // namespace live2d::testing
