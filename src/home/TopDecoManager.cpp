/*
 * Fills a pool of chat lines that fit the player's story count and shows a random one in turn.
 * ChatSet rebuilds the pool and restarts the task that reads it.
 */
#include "home/TopDecoManager.h"

#include "game/SharedKeys.h"

void TopDecoManager::ChatSet() {
    int s = keys::StoryCount.Get();
    if (s == 0) s = 1;
    chatData = CSVReader::Read("TableList/DT_ScheduleChat");
    chatTextData.clear();
    for (const CSVRow& row : chatData) {
        const auto filter = row["Story_Count_Filter"].TryInt();
        // A count of 3 keeps rows marked 3 or 2; a count of 0 is treated as 1 and keeps 1 and 0.
        // Rows without a number drop out.
        if (filter && (*filter == s || *filter == s - 1))
            chatTextData.push_back(row.Text("Chat_Text"));
    }
    // The old rotation is let go before the new one starts, so that two don't write to chatTx.
    chatCor.Reset();
    chatCor = StartTask(ChatCor());
}

engine::Task TopDecoManager::ChatCor() {
    co_await engine::NextFrame{};
    while (true) {
        // An empty pool shows nothing rather than reading past its end.
        if (!chatTextData.empty() && chatTx) {
            const int n = static_cast<int>(chatTextData.size());
            chatTx->text = chatTextData[static_cast<std::size_t>(engine::Random().Range(0, n))];
        }
        co_await engine::WaitSeconds(5);
    }
}
