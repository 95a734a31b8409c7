#pragma once
// The local-store mirror of the player's tables: which reply cell goes to which key, as what type.
// Each function reads a whole reply first and returns the writes; a refused reply returns none,
// so the caller takes its failure road with the store untouched.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/MirrorRows.h"
#include "game/PopularityRules.h"

struct MirrorResult {
    bool ok = true;
    std::string error;
    StoreWrites writes;

    static MirrorResult Fail(std::string why) {
        MirrorResult r;
        r.ok = false;
        r.error = std::move(why);
        return r;
    }
};

// Stamps a few absent columns take; built from the service's clock only when one is needed.
// An empty optional means the time read failed, and the reply is then refused.
struct MirrorStamps {
    std::function<std::optional<std::string>()> today;     // "yyyy/MM/dd tt 05:00:00"
    std::function<std::optional<std::string>()> tomorrow;  // "yyyy/MM/dd 05:00:00"
};

// One row of a chart: column name to text cell.
using ChartRow = std::map<std::string, std::string>;

namespace loading {
MirrorResult MirrorCostumeInform(const std::vector<ReplyRow>& rows);

MirrorResult MirrorProducerInform(const std::vector<ReplyRow>& rows, const MirrorStamps& stamps);

MirrorResult MirrorResourceInform(const std::vector<ReplyRow>& rows);

MirrorResult MirrorContentInform(const std::vector<ReplyRow>& rows, const MirrorStamps& stamps);

MirrorResult MirrorCharacter(const std::vector<ReplyRow>& rows);

MirrorResult MirrorQuestList(const std::vector<ReplyRow>& rows);

MirrorResult MirrorCharacterRank(const std::vector<ReplyRow>& rows);

MirrorResult MirrorCollection(const std::vector<ReplyRow>& rows);

// The costume routine: clears the lock keys of every costume of the data table, writes the owned
// parts' keys and the members' grade bonus ("ChPer1".."ChPer5") and "CostumeTotalCount".
MirrorResult MirrorUserCostumeList(const std::vector<ReplyRow>& rows,
                                   const std::vector<resets::CostumeTableRow>& costumeTable);

// Photo cards; `readInt` reads the grade values ("LvValue" + g, ...) the chart step stored.
// The cards' points are added to `albumPoints` (members 1..5 at index 0..4).
MirrorResult MirrorPhotoCardInform(const std::vector<ReplyRow>& rows,
                                   const std::function<int(const std::string&)>& readInt,
                                   std::array<int, 5>* albumPoints);

// The grade values of the chart `PhotoCardGradeInform`.
MirrorResult MirrorPhotoCardGradeChart(const std::vector<ChartRow>& rows);
}  // namespace loading
