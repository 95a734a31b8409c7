// Scrolling a long recycling list: a full pass down and back over 10,000 rows of 148 points, one
// change event per 20 points, on the engine's scroll view. Reports the cost per scroll event and
// checks that the cells stay few.
#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "ui/TableViewController.h"

namespace {

// Drives a recycling list through its scroll view and measures the cost of each position change.
// The scene callback builds the scroll view, its content and the list, and hands two of them out
// through pointers; the rows go in only after the scene has started. A cell just remembers the id
// it was given, so filling it adds next to nothing to the time.
struct Row {
    int id = 0;
};
class RowCell : public TableViewCell<Row> {
  public:
    // No row shown yet; real ids start at 0.
    int shown = -1;
    void UpdateContent(Row r) override { shown = r.id; }
};
class RowList : public TableViewController<Row> {
  public:
    float CellHeightAtIndex(int) override { return 148; }
};

void BM_ListScroll(benchmark::State& state) {
    engine::EngineOptions options;
    options.logToStderr = false;
    engine::Engine engine(options);
    RowList* list = nullptr;
    engine::ScrollView* scroll = nullptr;
    engine.RegisterScene("Bench", [&](engine::Scene& scene) {
        engine::SceneObject& root = scene.CreateObject("List");
        root.Add<engine::Rect>(engine::Vec2{360, 640}, engine::Vec2{600, 1000});
        scroll = &root.Add<engine::ScrollView>();
        engine::SceneObject& content = root.AddChild("Content");
        content.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{600, 1000});
        scroll->content = &content;
        list = &root.Add<RowList>();
        list->spacingHeight = 10;
        list->cellTemplate = {
            "Cell", [](engine::SceneObject& cell) {
                cell.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{600, 148});
                cell.Add<RowCell>();
            }};
        list->cellBase = &engine::Instantiate(list->cellTemplate, &content);
    });
    engine.StartScene("Bench");
    engine.Frames(1);
    const int rows = 10000;
    for (int i = 0; i < rows; ++i) list->tableData.push_back({i});
    // The rows were pushed straight into the vector, so the list has to take them up before the
    // scroll range is read.
    list->UpdateContents();
    const float range = scroll->Range().y;
    // A range of 1,000 points would give 50 steps: 51 positions each way, so 102 events an
    // iteration.
    const int steps = int(range / 20);
    std::int64_t events = 0;
    for (auto _ : state) {
        for (int i = 0; i <= steps; ++i)
            scroll->SetNormalizedPosition({0, 1 - float(i) / float(steps)});
        for (int i = steps; i >= 0; --i)
            scroll->SetNormalizedPosition({0, 1 - float(i) / float(steps)});
        events += 2 * (steps + 1);
    }
    // A figure near the row count would mean that cells are not being reused.
    state.counters["cells"] = double(list->Cells().size());
    state.counters["events"] = benchmark::Counter(double(events), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(events);
}
BENCHMARK(BM_ListScroll)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
