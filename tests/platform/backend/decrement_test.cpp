// A transaction's decrement that deletes its row at 0, and the reply delay of one table's calls.
#include <gtest/gtest.h>

#include "backend_fixture.h"

namespace backend::test {

class Decrement : public BackendTest {};

TEST_F(Decrement, TheRowGoesAtZeroAndStaysAboveIt) {
    SignIn(*client, "7000000101");
    Reply inserted = client->InsertSync("GiftList", {{"GiftID", "Item_Gift_01"}, {"GiftCount", 2}});
    ASSERT_TRUE(inserted.IsSuccess());
    const std::string key = TextOf(inserted.GetBody(), "inDate");
    auto take = [&] {
        return client->SendSync(
            Write::Transaction({WriteStep::Add("GiftList", key, {{"GiftCount", -1}})
                                    .IfAtLeast("GiftCount", 1)
                                    .DeleteAtZero("GiftCount")}));
    };
    ASSERT_TRUE(take().IsSuccess());
    ASSERT_EQ(client->GetRowsSync("GiftList").Rows().size(), 1u);
    EXPECT_EQ(IntOf(client->GetRowsSync("GiftList").Rows()[0], "GiftCount"), 1);
    ASSERT_TRUE(take().IsSuccess());
    EXPECT_TRUE(client->GetRowsSync("GiftList").Rows().empty());
    // the row is gone: nothing more to take
    EXPECT_EQ(take().GetStatusCode(), "404");
}

TEST_F(Decrement, ADelayNamingATableHoldsOnlyItsCalls) {
    SignIn(*client, "7000000102");
    service->DelayNext(1, 5, 0, "GetRows", "GiftList");
    int got = 0;
    client->GetRows(NoOwner, "ResourceInform", [&](const Reply&) { got |= 1; });
    client->GetRows(NoOwner, "GiftList", [&](const Reply&) { got |= 2; });
    client->DeliverDue();
    client->DeliverDue();
    EXPECT_EQ(got, 1);
    for (int i = 0; i < 6; ++i) client->DeliverDue();
    EXPECT_EQ(got, 3);
}

}  // namespace backend::test
