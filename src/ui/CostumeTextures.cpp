/*
 * Makes one pass over the costume rows and takes the first match for each of skin, hair and body,
 * returning the paths and storing them under keys as it goes.
 */
#include "ui/CostumeTextures.h"

#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace ui {

std::array<std::string, 3> WornTextures(const CSVTable& costumes, int member,
                                        const std::string& skinId, const std::string& hairId,
                                        const std::string& bodyId) {
    std::array<std::string, 3> paths;
    bool skinFound = false, hairFound = false, bodyFound = false;
    for (const CSVRow& row : costumes) {
        const std::string id = row.Text("CostumeID");
        if (row.Int("Character_ID") == member) {
            if (!skinFound && id == skinId) {
                paths[0] = row.Text("Skin_Texture");
                keys::SkinTTPath.Set(paths[0]);
                skinFound = true;
            }
            if (!hairFound && id == hairId) {
                paths[1] = row.Text("Hair_Texture");
                keys::HairTTPath.Set(paths[1]);
                hairFound = true;
            }
        }
        // This check sits outside the member test, so a body row counts whichever Character_ID it
        // carries.
        if (!bodyFound && id == bodyId) {
            paths[2] = row.Text("Body_Texture");
            keys::BodyTTPath.Set(paths[2]);
            bodyFound = true;
        }
        // Later rows cannot change a slot once found, so the scan ends when the three are filled.
        if (skinFound && hairFound && bodyFound) break;
    }
    return paths;
}

}  // namespace ui
