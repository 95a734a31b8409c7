/*
 * Fills and closes the comment popup. LoadData shows the panel, sums the popularity of the five
 * members, derives the counts and collects the table rows matching the given key, which Rebuild
 * turns into cells. ExitBu starts the closing task, which hides the panel and then hands control
 * back through storyNextStep.
 */
#include "story/StoryCommentTBList.h"

#include "platform/culture.h"
#include "story/StoryKeys.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

// A total of 1150 gives good 5 and bad 26 (16.43 + 10, rounded). A total of 0 still gives bad 10.
StoryCommentCounts CommentCounts(std::int64_t total) {
    const double t = static_cast<double>(total);
    const auto good = static_cast<std::int64_t>(culture::RoundHalfEven(t / 230.0));
    const auto bad = static_cast<std::int64_t>(culture::RoundHalfEven(t / 70.0 + 10.0));
    return {culture::FormatGrouped(total), culture::FormatGrouped(good),
            culture::FormatGrouped(bad)};
}

void StoryCommentTBList::LoadData(const std::string& diffKey) {
    tableData.clear();
    ui::SetActive(storyCommentObj, true);
    if (titleTx) titleTx->text = keys::StoryTitleKey.Get();
    std::int64_t total = 0;
    for (int member = 1; member <= 5; ++member)
        total += keys::ChTotalUpPopularityCh(std::to_string(member)).Get();
    const StoryCommentCounts counts = CommentCounts(total);
    if (popularTx) popularTx->text = counts.popular;
    if (goodTx) goodTx->text = counts.good;
    if (badTx) badTx->text = counts.bad;
    // the comment table is read at the first opening and kept
    if (!chatRead_) {
        chatData_ = CSVReader::Read("TableList/DT_ScheduleChat");
        chatRead_ = true;
    }
    for (const CSVRow* row : CSVReader::FindAll(chatData_, "Story_Count_Filter", diffKey))
        tableData.push_back({row->Text("Chat_Text"), row->Text("Grade_Path")});
    Rebuild();
}

void StoryCommentTBList::Rebuild() {
    if (!scrollContent) return;
    for (std::size_t i = 0; i < scrollContent->ChildCount(); ++i) scrollContent->Child(i).Destroy();
    float y = 0;
    for (std::size_t i = 0; i < tableData.size(); ++i) {
        engine::SceneObject& cell = scrollContent->AddChild("Comment" + std::to_string(i));
        cell.Add<engine::Rect>(engine::Vec2{0, y}, engine::Vec2{600, kRowHeight});
        ui::AddPicture(cell, "GradeIconImg", tableData[i].gradePathData, {-260, 0}, {60, 60});
        ui::AddLabel(cell, "CommentTx", tableData[i].chatTxData, {40, 0}, {500, 90});
        // Rows go downwards, so y falls: 0, -108, -216.
        y -= CellHeightAtIndex(static_cast<int>(i));
    }
}

void StoryCommentTBList::ExitBu() {
    // A second tap during the wait is ignored, so one closing advances the story once.
    if (closing_) return;
    closing_ = true;
    RunTask(Exit());
}

engine::Task StoryCommentTBList::Exit() {
    if (scrollContent) ui::RectOf(*scrollContent).position.y = 0;
    co_await engine::WaitSeconds(0.01);
    ui::SetActive(storyCommentObj, false);
    // Cleared before storyNextStep runs, since that call may lead to a popup that must be closable
    // again.
    closing_ = false;
    keys::ShowCommentNext.Set(1);
    if (storyNextStep) storyNextStep();
}
