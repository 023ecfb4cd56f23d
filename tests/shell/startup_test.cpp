/*
 * Covers what happens before the client's windows run: reading the command line, choosing game or
 * patcher mode, checking the client folder and creating the startup windows from a table. The
 * argument cases are pure calls, while the folder cases work in a scratch program folder with
 * message boxes recorded instead of shown. The window cases use a small local table for the
 * creation rule and the real list for its order and naming.
 */
#include "shell/main_form/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/paths.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/fake_message_box.h"

namespace fs = std::filesystem;

namespace {

using Args = std::vector<std::string>;

// One row per command line, with the full expected result, so a switch that disturbs an unrelated
// field fails too.
TEST(StartupArguments, Table) {
  struct Row {
    const char* name;
    Args args;
    bool skip;
    int version;
    std::string url, id, pass;
  };
  // The switches are matched differently. "skipupdate" counts anywhere inside one argument, the
  // version and url switches must start it, and a leading space is enough to miss. A version that
  // is not wholly a number, or is too large, gives 0, and the last version switch wins even when
  // it is bad: "-updatever=5" then "-updatever=x" ends at 0. An id switch without "=" takes the
  // next argument as its value, whatever that looks like, and is ignored when nothing follows.
  const Row rows[] = {
      {"empty", {}, false, 0, "", "", ""},
      {"blank argument", {""}, false, 0, "", "", ""},
      {"plain", {"-skipupdate"}, true, 0, "", "", ""},
      {"capitals", {"-SkipUpdate"}, true, 0, "", "", ""},
      {"glued inside another argument", {"x-SKIPUPDATEy"}, true, 0, "", "", ""},
      {"split over two arguments", {"-skip", "update"}, false, 0, "", "", ""},
      {"repeated", {"-skipupdate", "-skipupdate"}, true, 0, "", "", ""},
      {"unknown switches", {"-foo", "--bar=1", "/skipupdate", "-updatever"}, false, 0, "", "", ""},
      {"version", {"-updatever=260703"}, false, 260703, "", "", ""},
      {"version in capitals", {"-UPDATEVER=12"}, false, 12, "", "", ""},
      {"version not at the start", {"x-updatever=12", " -updatever=13"}, false, 0, "", "", ""},
      {"version negative", {"-updatever=-1"}, false, -1, "", "", ""},
      {"version not a number", {"-updatever=12a"}, false, 0, "", "", ""},
      {"version empty", {"-updatever="}, false, 0, "", "", ""},
      {"version too large", {"-updatever=99999999999"}, false, 0, "", "", ""},
      {"later version wins", {"-updatever=5", "-updatever=6"}, false, 6, "", "", ""},
      {"later bad version wins", {"-updatever=5", "-updatever=x"}, false, 0, "", "", ""},
      {"url keeps case", {"-UpdateUrl=https://Host/P.zip"}, false, 0, "https://Host/P.zip", "", ""},
      {"url not at the start", {"a-updateurl=https://h/"}, false, 0, "", "", ""},
      {"id and pw forms", {"-webid", "Kim", "-pw=Se,cret"}, false, 0, "", "Kim", "Se,cret"},
      {"id= form keeps case", {"-WEBID=MixedCase"}, false, 0, "", "MixedCase", ""},
      {"id as last argument ignored", {"-webid=a", "-webid"}, false, 0, "", "a", ""},
      {"password aliases", {"-webpass", "p1", "-webpw=p2"}, false, 0, "", "", "p2"},
      {"pass alias", {"-PASS", "p3"}, false, 0, "", "", "p3"},
      {"webpw alias", {"-webpw", "p4"}, false, 0, "", "", "p4"},
      {"later id replaces", {"-webid=a", "-webid=b"}, false, 0, "", "b", ""},
      {"value that looks like a switch", {"-webid", "-pw=x"}, false, 0, "", "-pw=x", ""},
      // The patcher's own reading still sees an argument taken as an id.
      {"id value is still read as a switch", {"-webid", "-updatever=9"}, false, 9, "", "-updatever=9", ""},
      {"everything", {"-skipupdate", "-updatever=7", "-updateurl=https://u/", "-webid=i", "-pass=s"},
       true, 7, "https://u/", "i", "s"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    StartupArguments a = ParseStartupArguments(r.args);
    EXPECT_EQ(a.skipUpdate, r.skip);
    EXPECT_EQ(a.updateVersion, r.version);
    EXPECT_EQ(a.updateUrl, r.url);
    EXPECT_EQ(a.webLoginId, r.id);
    EXPECT_EQ(a.webLoginPassword, r.pass);
    // The mode follows from the skip flag alone; a version, url or login on the command line does
    // not change it.
    EXPECT_EQ(DecideStartMode(a), r.skip ? StartMode::kGame : StartMode::kPatcher);
  }
}

// Builds client folders piece by piece. The paths go through the scratch folder's full path, while
// CheckClientFiles takes no path and looks in the program folder that the scratch folder stands
// for.
class ClientFolderTest : public ::testing::Test {
 protected:
  // The content is irrelevant; the stream closes at the end of the statement, so the file exists
  // when the helper returns.
  void File(const std::string& name) { std::ofstream(dir_ + "/" + name) << "x"; }
  void Folder(const std::string& name) { fs::create_directories(dir_ + "/" + name); }
  // Creates the required files and folders but not "userdata" and "Log", which the check itself
  // creates.
  void Complete() {
    for (const char* f : {"bmp.pgk", "sys.pgk", "eft_w.pgk", "temp.pgk", "MagicBase.cur"}) File(f);
    for (const char* d : {"UI", "sprite", "wav", "effect", "ect"}) Folder(d);
  }
  bool IsFolder(const std::string& name) { return fs::is_directory(dir_ + "/" + name); }
  // Must stay declared before dir_, because members are initialized in declaration order and dir_
  // reads its path.
  test_support::ScratchProgramFolder folder_;
  const std::string dir_ = folder_.Path().string();
};

// The check gathers what is missing and reports it in one box, files first and then folders, each
// in a fixed order. It still creates "userdata" and "Log" although it fails.
TEST_F(ClientFolderTest, EmptyFolderListsEverythingInOrderInOneBox) {
  platform::ScopedMessageBoxRecorder boxes;
  EXPECT_FALSE(CheckClientFiles());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].caption, "Client file check");
  EXPECT_EQ(boxes.boxes()[0].icon, platform::MessageBoxIcon::kError);
  EXPECT_EQ(boxes.boxes()[0].text,
            "Missing required client files/folders:\r\n\r\n"
            "File: bmp.pgk\r\nFile: sys.pgk\r\nFile: eft_w.pgk\r\nFile: temp.pgk\r\nFile: MagicBase.cur\r\n"
            "Folder: UI\r\nFolder: sprite\r\nFolder: wav\r\nFolder: effect\r\nFolder: ect\r\n"
            "\r\n"
            "Please reinstall the client or run the launcher update.");
  EXPECT_TRUE(IsFolder("userdata"));
  EXPECT_TRUE(IsFolder("Log"));
}

TEST_F(ClientFolderTest, FileLinesComeBeforeFolderLines) {
  Complete();
  fs::remove(dir_ + "/sys.pgk");
  // fs::remove deletes a folder only when it is empty, which "wav" is after Complete.
  fs::remove(dir_ + "/wav");
  platform::ScopedMessageBoxRecorder boxes;
  EXPECT_FALSE(CheckClientFiles());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text,
            "Missing required client files/folders:\r\n\r\nFile: sys.pgk\r\nFolder: wav\r\n\r\n"
            "Please reinstall the client or run the launcher update.");
  EXPECT_TRUE(IsFolder("userdata"));
  EXPECT_TRUE(IsFolder("Log"));
}

// Existence is not enough: the entry must be of the right type. Both swapped entries are reported
// as if they were absent.
TEST_F(ClientFolderTest, WrongKindCountsAsMissing) {
  Complete();
  fs::remove(dir_ + "/temp.pgk");
  Folder("temp.pgk");  // a folder where a file belongs
  fs::remove(dir_ + "/ect");
  File("ect");  // and a file where a folder belongs
  platform::ScopedMessageBoxRecorder boxes;
  EXPECT_FALSE(CheckClientFiles());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_NE(boxes.boxes()[0].text.find("File: temp.pgk\r\nFolder: ect\r\n"), std::string::npos);
}

// Creating "Log" must accept a folder that is already there and leave the files in it alone.
TEST_F(ClientFolderTest, CompleteFolderPassesSilentlyAndKeepsWhatExists) {
  Complete();
  Folder("Log");
  File("Log/old.log");
  platform::ScopedMessageBoxRecorder boxes;
  EXPECT_TRUE(CheckClientFiles());
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_TRUE(IsFolder("userdata"));
  EXPECT_TRUE(fs::exists(dir_ + "/Log/old.log"));
}

// Lookup ignores case for the required entries and also for the two folders that the check would
// create. The last two expectations need a case-sensitive file system, since elsewhere "userdata"
// and "UserData" are the same entry.
TEST_F(ClientFolderTest, NamesAreFoundWhateverTheirCase) {
  // A folder copied from a Windows install keeps the case it had there.
  for (const char* f : {"BMP.PGK", "Sys.pgk", "eft_W.pgk", "TEMP.pgk", "magicbase.CUR"}) File(f);
  for (const char* d : {"ui", "Sprite", "WAV", "Effect", "ECT", "UserData", "log"}) Folder(d);
  platform::ScopedMessageBoxRecorder boxes;
  EXPECT_TRUE(CheckClientFiles());
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_FALSE(fs::exists(dir_ + "/userdata"));  // the existing "UserData" serves
  EXPECT_FALSE(fs::exists(dir_ + "/Log"));
}

TEST_F(ClientFolderTest, ProgramBodyStopsBeforeAnyWindow) {
  platform::ScopedMessageBoxRecorder boxes;
  // (Patcher mode opens its window without this check: the program test
  // runs it.) Game mode in an incomplete folder: one box, failure.
  EXPECT_NE(RunClient({"-skipupdate"}), 0);
  // Exactly one box shows that the run ended at the folder check. "Log" exists because the check
  // creates it before failing.
  EXPECT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(IsFolder("Log"));
}

// The creators in the table below capture nothing, so they reach the test's vector through this
// pointer. It points at a local and is set back to null before that local dies.
std::vector<std::string>* g_made = nullptr;

// A row with a null creator is passed over without ending the walk, and the result counts the
// windows created: A, C and D out of four rows give 3.
TEST(StartupWindows, CreatedInListOrderSkippingUnbuiltOnes) {
  std::vector<std::string> made;
  g_made = &made;
  const StartupWindow list[] = {
      {"TA", "A", [] { g_made->push_back("A"); }},
      {"TB", "B", nullptr},
      {"TC", "C", [] { g_made->push_back("C"); }},
      {"TD", "D", [] { g_made->push_back("D"); }},
  };
  EXPECT_EQ(CreateStartupWindows(list), 3);
  EXPECT_EQ(made, (std::vector<std::string>{"A", "C", "D"}));
  g_made = nullptr;
}

// The positions other windows rely on: the main form first, the attribute
// window before the bottom bar, the login window 47th; one row per window.
TEST(StartupWindows, TheListKeepsItsFixedOrder) {
  auto list = StartupWindows();
  // Asserted first, because the fixed indexes below would read past the end of a shorter list.
  ASSERT_EQ(list.size(), 49u);
  EXPECT_STREQ(list[0].globalName, "FrmM");
  EXPECT_STREQ(list[3].globalName, "FrmAttrib");
  EXPECT_STREQ(list[4].globalName, "FrmBottom");
  EXPECT_STREQ(list[46].globalName, "FrmLogOn");
  EXPECT_STREQ(list[48].globalName, "FrmMiniGame");
  // insert().second is false for a value already in the set, so a name used twice fails on its
  // second row and is printed.
  std::set<std::string> globals, classes;
  for (const StartupWindow& w : list) {
    EXPECT_TRUE(globals.insert(w.globalName).second) << w.globalName;
    EXPECT_TRUE(classes.insert(w.className).second) << w.className;
    EXPECT_EQ(std::string(w.className), std::string("T") + w.globalName);
  }
}

}  // namespace
