/*
 * Drives the Prefs key-value store against files in a temporary directory made for each test, then
 * checks the values, the directory's contents and the log. The fixture points the store at that
 * directory, and the tests plant or inspect prefs.json behind the store's back with small read and
 * write helpers. Prefs::Shutdown plays the part of a restart: it writes pending changes and drops
 * what is loaded, so a getter called after it shows what really reached the disk. Loading happens
 * on first use, so a planted file takes effect only if it is written after a Shutdown and before
 * the next call.
 */
#include "engine/services/Prefs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/EngineTest.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// prefs.json.corrupt-YYYYMMDD-HHMMSS
bool IsDatedAsideName(const std::string& name) {
  // The 15 further characters are 8 digits, a dash and 6 digits. Only this shape is checked, so
  // 99999999-999999 passes as well.
  const std::string prefix = "prefs.json.corrupt-";
  if (name.size() != prefix.size() + 15 || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    bool dash = i == prefix.size() + 8;
    // isdigit is undefined for negative values, which a plain char can hold, hence the cast.
    if (dash ? name[i] != '-' : !std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

class PrefsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // mkdtemp overwrites the six X characters in place, so it needs a mutable string, and dir is
    // taken from it only afterwards.
    std::string tmpl = (fs::temp_directory_path() / "thumperoo-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    Prefs::SetDirectory(dir);
  }
  void TearDown() override {
    // A hook set by a test captures that test's local variables, which are gone by now. Clearing
    // it first keeps a write during the base teardown from calling into them.
    Prefs::onFileChanged = nullptr;
    EngineTest::TearDown();
    // With an error_code, a failed removal is ignored instead of throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so sorting is what lets tests compare against a
    // fixed list. Names starting with a dot are listed too, which is how leftover temporary files
    // show up.
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::string> AsideFiles() const {
    std::vector<std::string> out;
    for (auto& f : Files())
      if (IsDatedAsideName(f)) out.push_back(f);
    return out;
  }
  // A missing file reads as an empty string, which the hook test relies on to see that prefs.json
  // is gone.
  std::string Read(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void Write(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the store is asked to load it.
    std::ofstream(dir + "/" + name, std::ios::binary) << text;
  }
  std::string dir;
};

TEST_F(PrefsTest, ValuesSurviveARestartAndTheWriteLeavesNoTemporaryFile) {
  // The NUL is appended as a separate char because one inside the literal would end the string
  // there. Quotes, backslash, newline and non-ASCII letters all have to survive the JSON escaping.
  const std::string oddKey = std::string("key \"with\" \\ and\nnew line ") + '\0' + " ünï";
  const std::string oddValue = "{\"GameData\":[1,2]}\t\r\n 🎈 " + std::string(1, '\0');
  Prefs::SetString("GameData", R"({"currentRoom":"","stuffs":[]})");
  Prefs::SetString(oddKey, oddValue);
  Prefs::SetString("", "empty key");
  Prefs::SetInt("SoccerGameScore", 42);
  // 2147483648 does not fit an int, so the lowest int is written as a subtraction.
  Prefs::SetInt("low", -2147483647 - 1);
  Prefs::SetFloat("volume", 0.1f);
  Prefs::SetFloat("whole", 2.0f);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(Files(), std::vector<std::string>{"prefs.json"});

  Prefs::Shutdown();  // as if the game quit and started again
  EXPECT_EQ(Prefs::GetString("GameData"), R"({"currentRoom":"","stuffs":[]})");
  EXPECT_EQ(Prefs::GetString(oddKey), oddValue);
  EXPECT_EQ(Prefs::GetString(""), "empty key");
  EXPECT_EQ(Prefs::GetInt("SoccerGameScore"), 42);
  EXPECT_EQ(Prefs::GetInt("low"), -2147483647 - 1);
  // Exact equality is meant: the text in the file must carry enough digits for 0.1f to read back
  // as the same float.
  EXPECT_EQ(Prefs::GetFloat("volume"), 0.1f);
  EXPECT_EQ(Prefs::GetFloat("whole"), 2.0f) << "a whole float stays a float";
  // Another type than stored, or a missing key: the default.
  EXPECT_EQ(Prefs::GetInt("whole", -1), -1);
  EXPECT_EQ(Prefs::GetString("SoccerGameScore", "none"), "none");
  EXPECT_EQ(Prefs::GetInt("missing"), 0);
  EXPECT_FALSE(Prefs::HasKey("missing"));
  // Asking for a missing key or for another type is an ordinary outcome and logs no warning.
  EXPECT_FALSE(Log::Contains(LogLevel::Warning, "Prefs"));
}

TEST_F(PrefsTest, ChangesReachTheFileAtTheEndOfTheFrame) {
  Prefs::SetInt("SoccerGameScore", 1);
  EXPECT_FALSE(fs::exists(dir + "/prefs.json")) << "nothing is written mid-frame";
  Frames(1);
  EXPECT_NE(Read("prefs.json").find("\"SoccerGameScore\":1"), std::string::npos);
  Prefs::SetInt("SoccerGameScore", 2);
  // Deleting a key that does not exist must not disturb the change still pending from the line
  // above.
  Prefs::DeleteKey("nothing there");
  Prefs::Shutdown();  // pending changes are not lost on the way out
  EXPECT_EQ(Prefs::GetInt("SoccerGameScore"), 2);
  Prefs::DeleteKey("SoccerGameScore");
  Frames(1);
  // Without this restart the check below would only see memory, not whether the deletion was
  // written.
  Prefs::Shutdown();
  EXPECT_FALSE(Prefs::HasKey("SoccerGameScore"));
  Prefs::SetString("a", "1");
  Prefs::SetString("b", "2");
  Prefs::DeleteAll();
  Frames(1);
  Prefs::Shutdown();
  EXPECT_FALSE(Prefs::HasKey("a"));
  // An emptied store still keeps its file.
  EXPECT_EQ(Files(), std::vector<std::string>{"prefs.json"});
}

TEST_F(PrefsTest, UnreadableFileIsKeptAsideUnderADatedNameAndTheStoreStartsEmpty) {
  struct Case {
    const char* what;
    std::string text;  // empty with asDirectory
    bool asDirectory = false;
  };
  // A file of zero length counts as unreadable too, not as an empty store. The bytes of the fourth
  // case include a NUL, so their length is passed explicitly.
  const Case cases[] = {
      {"cut short", R"({"GameData":"{\"a\")"},
      {"not an object", "[1,2,3]"},
      {"empty", ""},
      {"not text", std::string("\xff\xfe\x00\x01", 4)},
      {"a directory", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Shutdown comes before the clean-up because it writes pending changes, which would otherwise
    // put a file back. It also makes the next getter load the file planted below.
    Prefs::Shutdown();
    for (auto& f : Files()) fs::remove_all(dir + "/" + f);
    Log::Clear();
    if (c.asDirectory)
      fs::create_directory(dir + "/prefs.json");
    else
      Write("prefs.json", c.text);

    // This first access triggers the load, which moves the bad file aside. The checks that follow
    // depend on it.
    EXPECT_FALSE(Prefs::HasKey("GameData"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "could not be read"));
    auto files = Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(IsDatedAsideName(files[0])) << files[0];
    EXPECT_TRUE(Log::Contains(LogLevel::Error, files[0]));
    if (!c.asDirectory) {
      EXPECT_EQ(Read(files[0]), c.text) << "kept as it was";
    }

    Prefs::SetInt("fresh", 1);
    ASSERT_TRUE(Prefs::Save());
    Prefs::Shutdown();
    EXPECT_EQ(Prefs::GetInt("fresh"), 1);
    // The two are the file kept aside and the new prefs.json: a later save leaves the kept one
    // alone.
    EXPECT_EQ(Files().size(), 2u);
  }
}

TEST_F(PrefsTest, EntriesOfUnknownKindsAreDroppedAndTheRestKept) {
  // Three entries do not fit the store: the array, the boolean, and 9999999999, which is above the
  // largest int, 2147483647.
  const std::string text = R"({"n":5,"list":[1],"s":"x","big":9999999999,"f":1.5,"flag":true})";
  Write("prefs.json", text);
  EXPECT_EQ(Prefs::GetInt("n"), 5);
  EXPECT_EQ(Prefs::GetString("s"), "x");
  EXPECT_EQ(Prefs::GetFloat("f"), 1.5f);
  EXPECT_FALSE(Prefs::HasKey("list"));
  EXPECT_FALSE(Prefs::HasKey("big"));
  EXPECT_FALSE(Prefs::HasKey("flag"));
  EXPECT_EQ(Log::Count("Prefs: dropped"), 3);
  // A file that is partly usable gives warnings only; errors are for files that could not be read
  // at all.
  EXPECT_FALSE(Log::Contains(LogLevel::Error, "Prefs"));
  // The next write leaves the dropped entries out, so the file as it was is kept first.
  Prefs::SetInt("n", 6);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(Files().size(), 2u);
  auto aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(Read(aside[0]), text);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, aside[0]));
  Prefs::SetFloat("f", std::nanf(""));
  // The NaN is refused and the earlier value stays, rather than being replaced or removed.
  EXPECT_EQ(Prefs::GetFloat("f"), 1.5f);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "not a finite number"));
}

TEST_F(PrefsTest, HostileFilesAreKeptAsideBeforeAnythingIsWrittenOverThem) {
  // 200,000 brackets in all. A parser that recurses once per level could run out of stack here, so
  // the store has to give up on the depth and report it.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    const char* what;
    std::string text;
    bool readable;  // the entries the store can hold are kept; otherwise it starts empty
  };
  const Case cases[] = {
      {"the record as an object", R"({"GameData":{"stuffs":[]},"n":1})", true},
      {"a score past 32 bits", R"({"SoccerGameScore":4294967296,"n":1})", true},
      {"nested a hundred thousand deep", R"({"n":1,"deep":)" + deep + "}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prefs::Shutdown();
    for (auto& f : Files()) fs::remove_all(dir + "/" + f);
    Log::Clear();
    Write("prefs.json", c.text);

    // The load happens here. Where the text is readable, n survives although its neighbour is
    // dropped; otherwise the default 0 comes back.
    EXPECT_EQ(Prefs::GetInt("n"), c.readable ? 1 : 0);
    Prefs::SetInt("fresh", 1);
    ASSERT_TRUE(Prefs::Save());
    Prefs::Shutdown();
    EXPECT_EQ(Prefs::GetInt("fresh"), 1);
    EXPECT_EQ(Prefs::GetInt("n"), c.readable ? 1 : 0);
    EXPECT_EQ(Files().size(), 2u);
    auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    // A plain comparison keeps a failure from printing two texts of 200,000 characters.
    EXPECT_TRUE(Read(aside[0]) == c.text) << "kept as it was";
    if (!c.readable) {
      EXPECT_TRUE(Log::Contains(LogLevel::Error, "nested"));
    }
  }
}

// Opening a FIFO for reading normally blocks until somebody opens it for writing, so the load runs
// on its own thread while the test waits at most 300 x 10 ms = 3 s for it.
TEST_F(PrefsTest, ANonRegularFileIsReportedWithoutWaitingOnIt) {
  ASSERT_EQ(mkfifo((dir + "/prefs.json").c_str(), 0600), 0);
  std::atomic<bool> done{false};
  std::thread reader([&] {
    Prefs::GetInt("n");
    done = true;
  });
  for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!done) {
    ADD_FAILURE() << "reading the preferences waits on a FIFO";
    // Opening the write end releases a blocked reader, and closing it gives that reader end of
    // file. O_NONBLOCK makes the open fail at once if no reader is there, so the test cannot hang
    // in its turn.
    int fd = open((dir + "/prefs.json").c_str(), O_WRONLY | O_NONBLOCK);  // lets the reader go
    if (fd >= 0) close(fd);
  }
  // A thread must be joined before it is destroyed, and the log is read only once the reader has
  // finished with it.
  reader.join();
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "not a regular file"));
  Prefs::SetInt("n", 2);
  ASSERT_TRUE(Prefs::Save());
  Prefs::Shutdown();
  EXPECT_EQ(Prefs::GetInt("n"), 2);
  struct stat st {};
  ASSERT_EQ(stat((dir + "/prefs.json").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(PrefsTest, SavesKilledHalfwayLeaveAReadableFileAndNoTemporaryOnes) {
  // An unrelated file in the same directory must outlive the clearing of temporary ones.
  Write("notes.txt", "not ours");
  Write("prefs.json", R"({"n":0})");
  Write(".prefs.json.Ab12Cd", R"({"n":)");  // what a save killed before its rename leaves
  for (int round = 0; round < 20; ++round) {
    // Drops the value loaded in the last round, so that the parent reads what this round's child
    // left on disk.
    Prefs::Shutdown();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child saves until it is killed and so cannot fall through into the test framework.
      // Values start at round x 100000 and stay at or above 0, which makes -1 a clear sign of a
      // lost file.
      for (int i = round * 100000;; ++i) {
        Prefs::SetInt("n", i);
        // The padding changes the file's length from save to save, between 0 and 4095 characters.
        Prefs::SetString("pad", std::string(static_cast<size_t>(i % 4096), 'x'));
        Prefs::Save();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3 + round % 7));
    kill(child, SIGKILL);
    // Waiting makes sure the child is gone before the directory is looked at, and leaves no zombie
    // behind.
    waitpid(child, nullptr, 0);
    // The load behind this getter is also what clears a temporary file the child left, so the
    // listing has to come after it.
    EXPECT_GE(Prefs::GetInt("n", -1), 0) << "round " << round;
    EXPECT_EQ(Files(), (std::vector<std::string>{"notes.txt", "prefs.json"})) << "round " << round;
  }
  EXPECT_FALSE(Log::Contains(LogLevel::Error, "Prefs"));
}

TEST_F(PrefsTest, FailedWriteIsReportedAndRetriedOnTheNextChange) {
  // A regular file in the path makes creating the directory below it fail whatever permissions the
  // test runs with.
  Write("blocker", "a file where the directory should be");
  Prefs::SetDirectory(dir + "/blocker/sub");
  Prefs::SetInt("x", 1);
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "could not write"));
  Log::Clear();
  Frames(3);
  EXPECT_FALSE(Log::Contains(LogLevel::Error, "could not write")) << "not retried every frame";
  // A new change makes the store try again, exactly once, although the obstacle is still there.
  Prefs::SetInt("x", 2);
  Frames(1);
  EXPECT_EQ(Log::Count("could not write"), 1);
  fs::remove(dir + "/blocker");
  // With the blocker gone, Save creates the missing directories and writes the value that failed
  // before.
  EXPECT_TRUE(Prefs::Save());
  Prefs::Shutdown();
  EXPECT_EQ(Prefs::GetInt("x"), 2);
}

// The browser build mirrors the directory into IndexedDB from this hook: it must run
// after every change that reached the directory, and only then.
TEST_F(PrefsTest, ChangesThatReachTheDirectoryAreAnnounced) {
  std::vector<std::string> seen;  // what the file was when the hook ran
  // Reading the file inside the hook records the order of events: an early call would capture the
  // old content or nothing.
  Prefs::onFileChanged = [&] { seen.push_back(Read("prefs.json")); };

  Prefs::SetInt("a", 1);
  Prefs::SetInt("b", 2);
  EXPECT_TRUE(seen.empty()) << "nothing written yet";
  Frames(1);
  ASSERT_EQ(seen.size(), 1u) << "one write for the frame's changes";
  EXPECT_NE(seen[0].find("\"b\":2"), std::string::npos) << "the hook runs once the file is in place";
  // Save with nothing pending succeeds without writing, so the hook stays silent.
  EXPECT_TRUE(Prefs::Save());
  Frames(2);
  EXPECT_EQ(seen.size(), 1u) << "nothing to write, nothing to announce";

  // Makes HasKey below load the damaged text instead of answering from memory.
  Prefs::Shutdown();
  Write("prefs.json", "{cut");
  seen.clear();
  EXPECT_FALSE(Prefs::HasKey("a"));
  ASSERT_EQ(seen.size(), 1u) << "the corrupt file moved aside is a change too";
  EXPECT_EQ(seen[0], "") << "prefs.json is gone when the hook runs";

  Write("blocker", "a file where the directory should be");
  Prefs::SetDirectory(dir + "/blocker/sub");
  seen.clear();
  Prefs::SetInt("x", 1);
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(seen.empty()) << "a failed write changed nothing";

  Prefs::SetDirectory("");
  seen.clear();
  Prefs::SetInt("mem", 1);  // a test run without a directory keeps the store in memory
  // Saving to memory counts as success, yet no directory changed and the hook does not run.
  EXPECT_TRUE(Prefs::Save());
  EXPECT_TRUE(seen.empty());
}

TEST_F(PrefsTest, WhereTheFileLives) {
  EXPECT_EQ(Prefs::FilePath(), dir + "/prefs.json");
  Prefs::SetInt("old", 1);
  Prefs::SetDirectory("");  // pending changes go to the old place first
  EXPECT_NE(Read("prefs.json").find("\"old\":1"), std::string::npos);

  // With no directory set explicitly, the store takes the one from the application options. Asking
  // for it creates nothing on disk, as the last check of this block confirms.
  Application::options.dataDir = dir + "/from-flag";
  EXPECT_EQ(Prefs::Directory(), dir + "/from-flag");
  Application::options.dataDir.clear();
  // In a test run without a directory, the store keeps its file in memory.
  EXPECT_EQ(Prefs::Directory(), "");
  Prefs::SetInt("mem", 3);
  Prefs::Shutdown();
  EXPECT_EQ(Prefs::GetInt("mem"), 3);
  EXPECT_FALSE(fs::exists(dir + "/from-flag"));

  // Restores an environment variable when the test ends, also after an early return. It remembers
  // whether the variable was set at all, since unset and empty are different states. The had
  // member must stay declared before value, whose initialiser reads it.
  struct SavedEnv {
    const char* name;
    bool had;
    std::string value;
    explicit SavedEnv(const char* n) : name(n), had(std::getenv(n) != nullptr), value(had ? std::getenv(n) : "") {}
    ~SavedEnv() { had ? setenv(name, value.c_str(), 1) : unsetenv(name); }
  } xdg("XDG_DATA_HOME"), home("HOME");
  setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(Prefs::DefaultDirectory(), "/data/home/thumperoo");
  setenv("XDG_DATA_HOME", "relative/path", 1);  // must be absolute to count
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(Prefs::DefaultDirectory(), "/home/player/.local/share/thumperoo");
}

}  // namespace
