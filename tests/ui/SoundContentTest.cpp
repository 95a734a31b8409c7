#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/ContentFolder.h"
#include "ui/CSVReader.h"
#include "ui/ShippedSoundIds.h"

namespace {

std::string ContentFile(const std::string& rel) {
    std::ifstream in(support::ContentFolder() / rel, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every sound ID the game plays has a row, and every row names a WAV clip that exists.
TEST(SoundContent, EverySoundIdHasAClip) {
    CSVTable rows = CSVReader::Parse(ContentFile("TableList/DT_SoundInform.csv"));
    for (const char* id : kShippedSoundIds)
        EXPECT_NE(CSVReader::Find(rows, "ID", id), nullptr) << id;
    for (const CSVRow& row : rows) {
        std::string wav = ContentFile(row.Text("SoundPath") + ".wav");
        ASSERT_GE(wav.size(), 44u) << row.Text("SoundPath");
        EXPECT_EQ(wav.substr(0, 4), "RIFF") << row.Text("SoundPath");
        EXPECT_EQ(wav.substr(8, 4), "WAVE") << row.Text("SoundPath");
    }
}

}  // namespace
