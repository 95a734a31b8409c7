/*
 * Fills the episode panel's header from the story group table, then has the list on the same panel
 * reload. The open group comes from stored keys. DataSetting reads the table itself when it is
 * still empty, so it doesn't depend on Start having run.
 */
#include "story/StageList.h"

#include "game/SharedKeys.h"
#include "story/StageTBList.h"
#include "story/StoryKeys.h"
#include "ui/UiKit.h"

void StageList::Start() {
    stageGroupData = CSVReader::Read("TableList/DT_StoryGroup");
    Header();
}

void StageList::DataSetting() {
    if (stageGroupData.empty()) stageGroupData = CSVReader::Read("TableList/DT_StoryGroup");
    Header();
    if (stageTBList) stageTBList->LoadData();
}

void StageList::Header() {
    const std::string type = keys::StoryType.Get();
    const std::string group = keys::StoryGroupKey.Get();
    const CSVRow* header = nullptr;
    if (type == "Event") {
        ui::SetActive(titleBGObj, false);
        // The album title only has to begin with a row's name: "Summer 2" is headed by a row named
        // "Summer". The first such row in table order wins.
        const std::string album = keys::AlbumTitle.Get();
        for (const CSVRow& row : stageGroupData) {
            const std::string name = row.Text("Group_Text");
            // a row without a name (another room's group) heads no list
            if (!name.empty() && album.compare(0, name.size(), name) == 0) {
                header = &row;
                break;
            }
        }
    } else {
        ui::SetActive(titleBGObj, type != "Favor");
        header = CSVReader::Find(stageGroupData, "ID", group);
    }
    // With no matching row the three strings keep their last values, and those are shown again.
    if (header) {
        titleText = header->Text("Group_Text");
        backgroundImg = header->Text("Background_Resource");
        subTitleText = header->Text("Group_Sub_Text");
    }
    if (stageTitleImg) stageTitleImg->sprite = backgroundImg;
    // Favor and Event pictures carry their own decoration
    ui::SetActive(decoImg, !(group[0] == '2' || group[0] == '3'));
    if (stageTitle) stageTitle->text = titleText;
    if (partNum) partNum->text = subTitleText;
}
