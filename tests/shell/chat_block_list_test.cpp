// The chat block list: who a chat line comes from, which names are blocked,
// and the shared file.
#include "shell/chat_block_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/client_state.h"
#include "platform/codepage.h"
#include "tests/support/scratch_folder.h"

namespace {

using platform::CpText;

class ChatBlockListTest : public ::testing::Test {
 protected:
  ChatBlockListTest() {
    ChatBlockList.Reset();
    OwnCharName = "Me";
  }
  ~ChatBlockListTest() override {
    ChatBlockList.Reset();
    OwnCharName.clear();
  }
  void WriteList(const std::string& text) {
    std::filesystem::create_directories(folder_.Path() / "userdata");
    folder_.Write("userdata/BlockUser.ini", text);
  }
  test_support::ScratchProgramFolder folder_{"block_list"};
};

TEST_F(ChatBlockListTest, TheSenderOfEachLineShape) {
  const std::string n = CpText("홍길동");
  struct Case {
    std::string line, sender;
  } cases[] = {
      {CpText("[소대]") + n + ": hi", n},
      {CpText("[파티]") + " " + n + ": hi", n},
      {"<" + n + ">whisper", n},
      {n + "> shout", n},
      {n + ": hello", n},
      {"  [" + n + "] text", n},  // a bracketed name that is no group word
      {CpText("[길드] no colon"), CpText("길드")},
      {"[Abc]" + std::string(" x:y"), "Abc"},
      {"no sender here", ""},
      {":leading colon", ""},
      {"   ", ""},
      {"[[<<Kim>>]]: x", "Kim"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChatLineSender(c.line), c.sender) << platform::ToUtf8(c.line);
}

TEST_F(ChatBlockListTest, LinesOfAListedSenderAreBlockedAndTheOwnNameNever) {
  const std::string n = CpText("홍길동");
  WriteList(n + "\r\nMe\r\n");
  for (const std::string& line : {CpText("[소대]") + n + ":x", CpText("[파티]") + " " + n + ":x", "<" + n + ">x",
                                  n + ":x", "[" + n + "]x"})
    EXPECT_TRUE(IsChatFromBlockedUser(line)) << platform::ToUtf8(line);
  EXPECT_FALSE(IsChatFromBlockedUser("Other: hi"));
  EXPECT_FALSE(IsChatFromBlockedUser("me: hi"));
  EXPECT_FALSE(IsBlockedUser(" ME "));
  EXPECT_FALSE(IsBlockedUser(""));
}

TEST_F(ChatBlockListTest, TheFileIsTrimmedAndCaseFoldsForAsciiOnly) {
  WriteList("  Kim \r\n\r\n   \r\nLEE\n\x81\x41\r\n");
  EXPECT_TRUE(IsBlockedUser("kim"));
  EXPECT_TRUE(IsBlockedUser(" lee"));
  EXPECT_TRUE(IsBlockedUser("\x81\x41"));
  // Only the trail byte differs, as 'A' and 'a': another character, not the
  // same one in another case.
  EXPECT_FALSE(IsBlockedUser("\x81\x61"));
  EXPECT_FALSE(SameNameIgnoringCase("x\x81\x41", "X\x81\x61"));
  EXPECT_TRUE(SameNameIgnoringCase("x\x81\x41", "X\x81\x41"));
  EXPECT_EQ(ChatBlockList.Names(), (std::vector<std::string>{"Kim", "LEE", "\x81\x41"}));
}

TEST_F(ChatBlockListTest, AddAndDeleteWriteTheFileAtOnce) {
  EXPECT_FALSE(IsBlockedUser("Kim"));  // no file: nothing blocked
  EXPECT_FALSE(folder_.Exists("userdata"));
  EXPECT_TRUE(ChatBlockList.Add("  Kim "));
  EXPECT_EQ(folder_.Read("userdata/BlockUser.ini"), "Kim\r\n");
  EXPECT_FALSE(ChatBlockList.Add("KIM"));  // differs in case only
  EXPECT_FALSE(ChatBlockList.Add("   "));
  EXPECT_TRUE(ChatBlockList.Add("Lee"));
  EXPECT_EQ(folder_.Read("userdata/BlockUser.ini"), "Kim\r\nLee\r\n");
  EXPECT_FALSE(ChatBlockList.Delete(2));
  EXPECT_FALSE(ChatBlockList.Delete(-1));
  EXPECT_TRUE(ChatBlockList.Delete(0));
  EXPECT_EQ(folder_.Read("userdata/BlockUser.ini"), "Lee\r\n");
  // The answers come from memory: a change on disk is seen after a reload.
  WriteList("Park\r\n");
  EXPECT_FALSE(IsBlockedUser("Park"));
  ChatBlockList.Load();
  EXPECT_TRUE(IsBlockedUser("Park"));
}

}  // namespace
