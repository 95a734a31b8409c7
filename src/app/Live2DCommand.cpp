/*
 * Connects the live2d runtime to the engine's log and random numbers, then adds a word that
 * previews one member's motion. The handler checks its arguments, turns the member word into a
 * number from 1 to 5, and looks up the model, motion and face paths in the CSV tables. It loads
 * those files and the worn costume's textures into one request, and prints the report that comes
 * back. Tables are read anew on each call, so nothing is kept between calls.
 */
#include "app/Live2DCommand.h"

#include <filesystem>
#include <ostream>
#include <random>

#include "game/SharedKeys.h"
#include "platform/live2d.h"
#include "ui/CSVReader.h"

namespace app {
namespace {

constexpr const char* kUsage =
    "live2d MEMBER MOTION [SECONDS] [FACE]  (MEMBER 1-5 or a name such as Midra; MOTION an "
    "animation ID such as Body_Happy_01, a motion path, or idle; FACE an expression ID or path)";

// Changes only A to Z; the bytes of Korean names in UTF-8 lie outside that range and pass through
// as they are.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A member by number (1-5) or by name: the Korean name, the model's file name (Midra) or the name
// her costume rows carry (Fenfen for the fifth), Latin letters in either case; 0 when none.
int MemberOf(const std::string& word, const CSVTable& members, const CSVTable& costumes) {
    // A digit is taken without a look at the tables, so the caller still has to check that the
    // member has a row.
    if (word.size() == 1 && word[0] >= '1' && word[0] <= '5') return word[0] - '0';
    const std::string key = Lower(word);
    // The row's position is the member's number: a match in the third row returns 3.
    for (std::size_t i = 0; i < members.size() && i < 5; ++i) {
        const CSVRow& row = members[i];
        std::string model = std::filesystem::path(row.Text("Moc_Path")).stem().string();
        if (key == Lower(row.Text("Name_Text")) || (!model.empty() && key == Lower(model)))
            return static_cast<int>(i) + 1;
    }
    int found = 0;
    for (const CSVRow& row : costumes) {
        const int id = row.Int("Character_ID");
        if (id < 1 || id > 5 || Lower(row.Text("Character_name")) != key) continue;
        if (found != 0 && found != id) return 0;  // a name two members share names neither
        found = id;
    }
    return found;
}

// An animation row's path for an ID; anything else is taken as a path.
std::string AnimationPath(const CSVTable& animations, const std::string& idOrPath) {
    // No error is raised for an unknown ID; it shows up later as a motion file that cannot be
    // loaded.
    if (const CSVRow* row = CSVReader::Find(animations, "ID", idOrPath)) return row->Text("Path");
    return idOrPath;
}

// The worn costume's texture paths, resolved as the home view does: skin and hair among the
// member's costume rows, body among all rows.
std::vector<std::string> WornTextures(engine::Engine& engine, int member) {
    const CSVTable costumes =
        CSVReader::Parse(engine.Resources().LoadText("TableList/DT_CharacterCostume").value_or(""));
    int set = keys::SetNum.Get();
    // Sets 0 and 3 use the keys of set 1: member 2 with set 3 gets the suffix "21" and reads
    // Skin21, Hair21 and Body21.
    if (set == 0 || set == 3) set = 1;
    const std::string suffix = std::to_string(member) + std::to_string(set);
    // The result always has three entries in the order skin, hair, body; a slot with no stored ID
    // or no matching row stays empty, so the others keep their places.
    std::vector<std::string> paths(3);
    const char* keys[] = {"Skin", "Hair", "Body"};
    const char* columns[] = {"Skin_Texture", "Hair_Texture", "Body_Texture"};
    for (int slot = 0; slot < 3; ++slot) {
        const std::string id = engine.Store().GetText(keys[slot] + suffix);
        if (id.empty()) continue;
        for (const CSVRow& row : costumes) {
            if (slot < 2 && row.Int("Character_ID") != member) continue;
            if (row.Text("CostumeID") == id) {
                paths[slot] = row.Text(columns[slot]);
                break;
            }
        }
    }
    return paths;
}

}  // namespace

void AddLive2DCommand(engine::Engine& engine, Terminal& terminal) {
    live2d::Init();
    live2d::SetLogSink([](std::string_view line) { engine::LogLine(std::string(line)); });
    // The engine's generator is used while an engine exists. Otherwise a generator with a fixed
    // seed takes over, which gives the same numbers in every process.
    live2d::SetRandomSource([] {
        if (engine::Engine::HasCurrent()) return static_cast<double>(engine::Random().Value());
        static std::mt19937_64 fallback(7);
        return std::uniform_real_distribution<double>(0.0, 1.0)(fallback);
    });

    // The handler holds engine and terminal by reference, so both must outlive the command.
    terminal.AddCommand(
        "live2d", kUsage,
        [&engine, &terminal](const std::vector<std::string>& args, std::ostream& out) {
            if (args.size() < 2 || args.size() > 4) return false;
            double seconds = 3;
            try {
                std::size_t used = 0;
                if (args.size() > 2) seconds = std::stod(args[2], &used);
                // stod stops at the first character it cannot use: "3s" gives 3 with used at 1 of
                // 2 characters, and is refused. Text with no number at all throws and is refused
                // below.
                if (args.size() > 2 && used != args[2].size()) return false;
            } catch (const std::exception&) {
                return false;
            }
            // Written as a negated range so that "nan", which stod accepts, fails as well; 60
            // passes, 0 and 61 do not.
            if (!(seconds > 0 && seconds <= 60)) return false;

            const CSVTable members = CSVReader::Parse(
                engine.Resources().LoadText("TableList/DT_Character").value_or(""));
            const CSVTable costumes = CSVReader::Parse(
                engine.Resources().LoadText("TableList/DT_CharacterCostume").value_or(""));
            const int member = MemberOf(args[0], members, costumes);
            if (member == 0) {
                out << "live2d: no member \"" << args[0]
                    << "\"; give 1-5 or a name (Midra, Tovel, Peyra, Osku, Lavo)\n";
                // The word was handled, so no usage is printed, but the failure is still counted.
                terminal.CountFailure();
                return true;
            }
            const CSVTable animations = CSVReader::Parse(
                engine.Resources().LoadText("TableList/DT_CharacterAnimationSet").value_or(""));
            // Catches a digit beyond the table, such as 5 when it has four rows, before the index
            // below would run past the end.
            if (static_cast<int>(members.size()) < member) {
                out << "live2d: no row for member " << member << " in TableList/DT_Character\n";
                return true;
            }
            const CSVRow& row = members[member - 1];
            const std::string mocPath = row.Text("Moc_Path");
            // "idle" means this member's own idle motion from her row, so it never goes through
            // the animation table.
            const std::string motionPath = args[1] == "idle" ? row.Text("Character_Idle_Ani")
                                                             : AnimationPath(animations, args[1]);
            const std::string facePath = args.size() > 3 ? AnimationPath(animations, args[3])
                                                         : "Character/Motion/Face/Normal.exp";

            live2d::PreviewRequest request;
            auto model = engine.Resources().LoadText(mocPath);
            auto motion = engine.Resources().LoadText(motionPath);
            // Only the model and the motion are required; a face or breath file that does not load
            // becomes empty bytes. If both required files fail, the model is the one named.
            if (!model || !motion) {
                out << "live2d: cannot load " << (!model ? mocPath : motionPath) << "\n";
                return true;
            }
            request.modelBytes = *model;
            request.bodyBytes = *motion;
            request.faceBytes = engine.Resources().LoadText(facePath).value_or("");
            request.breathBytes =
                engine.Resources().LoadText("Character/Motion/Auto_Breath.mtn").value_or("");
            request.textures = WornTextures(engine, member);
            request.seconds = seconds;

            out << "member " << member << " " << row.Text("Name_Text") << ": " << mocPath << ", "
                << motionPath << ", " << facePath << "\n";
            std::string error;
            const std::string report = live2d::Preview(request, &error);
            // An empty report means the preview failed, and error then holds the reason.
            out << (report.empty() ? "live2d: " + error + "\n" : report);
            return true;
        });
    terminal.Describe(
        "live2d", CommandGroup::Player,
        {"live2d MEMBER MOTION [SECONDS] [FACE]   a member (1-5, Midra, Tovel, Peyra, "
         "Osku or Lavo)",
         "                   plays a motion (Body_Happy_01, idle, ...); prints her "
         "parameters over time"});
}

}  // namespace app
