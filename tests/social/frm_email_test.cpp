/*
 * Drives the mail form's new-mail notice with hand-picked ticks, a hundred to the second, and
 * checks its list of letters. The fixture swaps the icon callback for one that records the tick of
 * each showing, so a test compares whole lists of times. A notice needs the flag set, a letter in
 * the box and a rounded minute since LastMailNoticeTick.
 */
#include "social/frm_email.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class FrmEmailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mail.FormCreate();
    mail.ShowMailIcon = [this] { shownAt.push_back(now); };
  }
  void Check(int32_t tick) {
    // Set before the call, because the icon callback runs inside it and records this value.
    now = tick;
    mail.CheckNewMailNotice(tick);
  }
  TFrmEmail mail;
  int32_t now = 0;
  std::vector<int32_t> shownAt;
};

// Ticks become whole seconds rounded half to even: 59.50 s counts as 60,
// 59.49 s as 59.
TEST_F(FrmEmailTest, NoticeComesBackAtMostOnceAMinuteWhileFlagged) {
  mail.AddMail(1, "t", 0, "s");
  mail.NewMailFlag = 1;
  mail.LastMailNoticeTick = 0;
  Check(5949);
  EXPECT_TRUE(shownAt.empty());
  Check(5950);
  EXPECT_EQ(shownAt, (std::vector<int32_t>{5950}));
  EXPECT_EQ(mail.LastMailNoticeTick, 5950);
  // The last tick tried is 11890, 59.40 s after the notice, which rounds to 59.
  for (int32_t t = 5960; t < 5950 + 5950; t += 10) Check(t);
  EXPECT_EQ(shownAt.size(), 1u) << "not again inside the minute";
  Check(5950 + 5950);
  EXPECT_EQ(shownAt, (std::vector<int32_t>{5950, 11900}));
  // The server clears the flag: no more notices, the tick is left alone.
  mail.NewMailFlag = 0;
  Check(30000);
  EXPECT_EQ(shownAt.size(), 2u);
  EXPECT_EQ(mail.LastMailNoticeTick, 11900);
}

TEST_F(FrmEmailTest, EmptyMailboxShowsNoIconButTheMinuteStillRuns) {
  mail.NewMailFlag = 1;
  Check(6000);
  EXPECT_TRUE(shownAt.empty());
  EXPECT_EQ(mail.LastMailNoticeTick, 6000);
  mail.AddMail(7, "t", 0, "s");
  Check(6010);
  EXPECT_TRUE(shownAt.empty()) << "the minute began at the last check";
  Check(12000);
  EXPECT_EQ(shownAt, (std::vector<int32_t>{12000}));
}

TEST_F(FrmEmailTest, NoticeSurvivesTheTickCounterWrapping) {
  mail.AddMail(1, "t", 0, "s");
  mail.NewMailFlag = 1;
  mail.LastMailNoticeTick = INT32_MAX - 100;
  // The elapsed time has to wrap as the counter does: a plain difference would be hugely negative
  // and hold the notice back.
  Check(INT32_MIN + 5900);  // 6001 ticks later
  EXPECT_EQ(shownAt.size(), 1u);
}

TEST_F(FrmEmailTest, ListKeepsOneRecordPerLetter) {
  mail.AddMail(1, std::string(70, 'T'), 1.5, std::string(40, 'S'));
  // A repeated id adds no line and leaves the first letter's title, sender and time as they were.
  mail.AddMail(1, "again", 2, "x");
  for (int id = 2; id <= 5; ++id) mail.AddMail(id, "t" + std::to_string(id), 0, "s");
  ASSERT_EQ(mail.ListLineCount(), 5);
  EXPECT_EQ(mail.FindMail(1)->Title, std::string(64, 'T'));
  EXPECT_EQ(mail.FindMail(1)->Sender, std::string(32, 'S'));
  EXPECT_EQ(mail.FindMail(1)->SentTime, 1.5);
  mail.DeleteMail(3);
  // An unknown id removes nothing, so five letters become four.
  mail.DeleteMail(99);
  ASSERT_EQ(mail.ListLineCount(), 4);
  std::vector<int32_t> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(mail.GetMail(i)->MailId);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 4, 5}));
  EXPECT_EQ(mail.GetMail(4), nullptr);
  EXPECT_EQ(mail.GetMail(-1), nullptr);
  EXPECT_EQ(mail.FindMail(3), nullptr);
}

}  // namespace
