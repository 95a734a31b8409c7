#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/engine.h"
#include "support/TempDir.h"

using namespace engine;

namespace {
struct TempDir : support::TempDir {
    TempDir() : support::TempDir("bellu-store") {}
};
}  // namespace

TEST(LocalStore, TypedValuesAndDefaults) {
    LocalStore s;
    EXPECT_EQ(0, s.GetInt("Missing"));
    EXPECT_EQ(0.0f, s.GetFloat("Missing"));
    EXPECT_EQ("", s.GetText("Missing"));
    EXPECT_EQ(7, s.GetInt("Missing", 7));
    s.SetInt("Count", -5);
    s.SetFloat("BGMValue", 0.6f);
    s.SetText("ConnectKey", "GiftDBSet");
    EXPECT_EQ(-5, s.GetInt("Count"));
    EXPECT_FLOAT_EQ(0.6f, s.GetFloat("BGMValue"));
    EXPECT_EQ("GiftDBSet", s.GetText("ConnectKey"));
    // Another type than the stored one reads that type's default.
    EXPECT_EQ(0, s.GetInt("BGMValue"));
    EXPECT_EQ(0.0f, s.GetFloat("ConnectKey"));
    EXPECT_EQ("", s.GetText("Count"));
    s.SetText("Count", "now text");
    EXPECT_EQ(0, s.GetInt("Count"));
    EXPECT_TRUE(s.HasKey("Count"));
    s.DeleteKey("Count");
    EXPECT_FALSE(s.HasKey("Count"));
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("BGMValue"));
}

// The data folder holds the player's credentials and store: made for its owner alone; a folder
// that exists already keeps its mode.
TEST(LocalStore, DataFolderItMakesIsOwnerOnly) {
    TempDir dir;
    struct stat st {};
    { LocalStore s(dir.path / "data" / "bellu"); }
    ASSERT_EQ(::stat((dir.path / "data" / "bellu").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::chmod(dir.path.c_str(), 0750), 0);
    { LocalStore s(dir.path); }
    ASSERT_EQ(::stat(dir.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);
}

TEST(LocalStore, PersistsCommitsAndDeletesAcrossReopen) {
    TempDir dir;
    {
        LocalStore s(dir.path);
        s.SetInt("A", 1);
        s.SetText("B", "벨루");
        s.SetFloat("C", 1.5f);
        s.SetInt("Gone", 3);
        s.Commit();
        s.DeleteKey("Gone");
        s.Commit();
    }
    {
        LocalStore s(dir.path);
        EXPECT_EQ(1, s.GetInt("A"));
        EXPECT_EQ("벨루", s.GetText("B"));
        EXPECT_EQ(1.5f, s.GetFloat("C"));
        EXPECT_FALSE(s.HasKey("Gone"));
        s.DeleteAll();
        s.SetInt("After", 2);
        s.Commit();
    }
    LocalStore s(dir.path);
    EXPECT_FALSE(s.HasKey("A"));
    EXPECT_EQ(2, s.GetInt("After"));
}

TEST(LocalStore, EngineCommitsEachChangedFrame) {
    TempDir dir;
    {
        EngineOptions o;
        o.dataFolder = dir.path;
        Engine e(o);
        Store().SetInt("Frame", 1);
        e.Step(0.1);
        LocalStore reader(dir.path);
        EXPECT_EQ(1, reader.GetInt("Frame"));
    }
}

// A child writes one key per frame and is killed between frames; every committed frame is there.
TEST(LocalStore, SurvivesAKillBetweenFrames) {
    TempDir dir;
    int pipefd[2];
    ASSERT_EQ(0, pipe(pipefd));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pipefd[0]);
        EngineOptions o;
        o.dataFolder = dir.path;
        o.logToStderr = false;
        Engine e(o);
        for (int frame = 1;; ++frame) {
            Store().SetInt("Frame", frame);
            Store().SetText("Key" + std::to_string(frame), std::string(2000, 'x'));
            e.Step(0.01);
            if (frame == 50) (void)!write(pipefd[1], "k", 1);  // tell the parent: kill any time now
        }
    }
    close(pipefd[1]);
    char c;
    ASSERT_EQ(1, read(pipefd[0], &c, 1));
    usleep(20000);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(pipefd[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    LocalStore s(dir.path);
    int last = s.GetInt("Frame");
    EXPECT_GE(last, 50);
    for (int f = 1; f <= last; ++f) EXPECT_TRUE(s.HasKey("Key" + std::to_string(f))) << f;
}

TEST(LocalStore, KeysListWhatIsHeldAfterDeletesAndReload) {
    TempDir dir;
    {
        LocalStore s(dir.path);
        s.SetInt("B", 1);
        s.SetText("A", "x");
        s.SetFloat("C", 2.0f);
        s.DeleteKey("B");
        s.Commit();
    }
    LocalStore again(dir.path);
    EXPECT_EQ((std::vector<std::string>{"A", "C"}), again.Keys());
}

// A store file that is no store (damaged, or something else written over it) is kept aside for
// a look and the store starts empty; the game signs the player in again from there.
TEST(LocalStore, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    TempDir dir;
    const auto file = dir.path / "local.db";
    const std::string junk = "not a store: " + std::string(8192, 'x');
    { std::ofstream(file, std::ios::binary) << junk; }
    {
        LocalStore s(dir.path);
        EXPECT_TRUE(s.Keys().empty());
        s.SetText("LoginIDKey", "0123456789");
        s.Commit();
    }
    std::ifstream kept(dir.path / "local.db.damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), junk);
    LocalStore again(dir.path);
    EXPECT_EQ(again.GetText("LoginIDKey"), "0123456789");
}
