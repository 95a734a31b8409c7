/*
 * Runs CutStoreVersion over small store pages and checks which text it cuts out, or that it gives
 * nothing.
 */
#include <gtest/gtest.h>

#include "startup/title/StoreVersionText.h"

namespace resets {
namespace {

// The cut is one character longer than the app's version: for "1.0.3" it takes six, then drops
// blanks. So " 1.0.3" gives "1.0.3", while "1.0.3<" keeps the bracket and "1.0.31" stays whole.
TEST(StoreVersionText, Cuts) {
    const std::string app = "1.0.3";
    struct Case {
        const char* name;
        std::string page;
        std::optional<std::string> want;
    } cases[] = {
        {"blank before the version", "<div itemprop=\"softwareVersion\"> 1.0.3  </div>......",
         "1.0.3"},
        {"version right after the tag", "<div itemprop=\"softwareVersion\">1.0.3</div>.......",
         "1.0.3<"},
        {"longer store version", "<div itemprop=\"softwareVersion\">1.0.31</div>.......", "1.0.31"},
        {"no marker", "<html>nothing here</html>", std::nullopt},
        {"page ends inside the piece", "xx softwareVersion\">1.0", std::nullopt},
        {"no tag end in the piece", "softwareVersion                              >1.0.3",
         std::nullopt},
        {"tag end too late for the cut", "softwareVersion\"              >1.0.3 and more",
         std::nullopt},
        {"empty page", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(CutStoreVersion(c.page, app.size()), c.want) << c.name;
}

}  // namespace
}  // namespace resets
