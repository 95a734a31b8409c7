#pragma once
// The comment popup of a story line: the title, the group's total popularity, the good and bad
// counts made from it and the comment lines of one comment set, each with its grade icon.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "ui/CSVReader.h"

struct StoryCommentListData {
    std::string chatTxData;
    std::string gradePathData;
};

// The three counts as shown ("{0:#,###}": 0 shows nothing).
struct StoryCommentCounts {
    std::string popular, good, bad;
};
// good = total / 230, bad = total / 70 + 10, both to the nearest whole number (halves to even).
StoryCommentCounts CommentCounts(std::int64_t total);

class StoryCommentTBList : public engine::Behaviour {
  public:
    static constexpr float kRowHeight = 108;

    engine::SceneObject* storyCommentObj = nullptr;
    engine::SceneObject* scrollContent = nullptr;  // rows are made under it
    engine::Text* titleTx = nullptr;
    engine::Text* popularTx = nullptr;
    engine::Text* goodTx = nullptr;
    engine::Text* badTx = nullptr;
    // The story player's advance, called when the popup closes.
    std::function<void()> storyNextStep;

    std::vector<StoryCommentListData> tableData;

    void LoadData(const std::string& diffKey);
    void ExitBu();
    float CellHeightAtIndex(int) const { return kRowHeight; }

  private:
    engine::Task Exit();
    void Rebuild();
    CSVTable chatData_;
    bool chatRead_ = false;
    bool closing_ = false;
};
