// The dialogs alone, with their entry table filled by recorders: a list of
// registered windows, the messages sent, the chat lines, the placements and
// the named entries that were called with their arguments. The glyph cache
// runs on the fixed-metric fake raster.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/kw_font.h"
#include "net/net_message.h"
#include "platform/event_loop.h"
#include "platform/text_raster.h"
#include "shell/dialogs/confirm_dialog.h"
#include "shell/dialogs/dialog_entries.h"
#include "tests/support/fake_form_host.h"
#include "tests/support/fake_text_raster.h"

// Gives each test a fresh glyph cache and fills the global entry table with lambdas that write
// into the vectors below, so a test acts on a dialog and then reads what arrived in them. The
// lambdas hold the fixture's address, which is why TearDown frees the dialogs and clears the table
// before the fixture goes. Incoming messages are made the other way round: Body appends fields as
// little-endian bytes, Msg turns them into a TNetMessage, and the free helpers return the same
// encodings as strings for comparison or embedding.
struct DialogFixture : ::testing::Test {
  platform::ScopedFakeTextRaster raster;
  ScopedFakeFormHost host;
  TKwFontClass* savedFont = nullptr;
  // An alias of the host's list and not a copy, so host has to be declared before it.
  std::vector<platform::Form*>& registry = host.forms;
  std::vector<std::string> sent;      // message bodies as bytes
  std::vector<std::string> chat;      // chat lines
  std::vector<std::string> calls;     // "Entry(args)"
  std::vector<std::pair<platform::Form*, int>>& placed = host.placed;
  // The entries read these three settings when they are called, so a test may change them after
  // SetUp.
  int mouseX = 100, mouseY = 100;
  bool canSend = true;
  bool bottomVisible = true;

  void SetUp() override {
    savedFont = KwFontClass;
    // The fake raster is a member and so is constructed before SetUp makes the new cache.
    KwFontClass = new TKwFontClass;
    TDialogEntries& e = DialogEntries;
    e.MouseSurfacePoint = [this](int& x, int& y) {
      x = mouseX;
      y = mouseY;
    };
    e.SendData = [this](int32_t n, const void* d) {
      // Copies exactly n bytes, so zero bytes inside a body are kept and the caller's buffer may
      // be reused afterwards.
      sent.emplace_back(static_cast<const char*>(d), size_t(n));
      return true;
    };
    e.CanSend = [this](int) { return canSend; };
    e.AddChat = [this](const std::string& t, uint16_t, uint16_t) { chat.push_back(t); };
    e.BottomBarVisible = [this] { return bottomVisible; };
    e.KeyShiftState = [] { return uint8_t(4); };
    e.InventoryViewName = [](int slot) { return "item" + std::to_string(slot); };
    // The returned closure holds its own copies of this and name, so it outlives rec1 itself; the
    // names passed are string literals and stay valid.
    auto rec1 = [this](const char* name) {
      return [this, name](const std::string& a) { calls.push_back(std::string(name) + "(" + a + ")"); };
    };
    e.GuildSendAddMember = rec1("AddMember");
    e.GuildSendKickMember = rec1("KickMember");
    e.GuildSendAppointSubMaster = rec1("AppointSubMaster");
    e.GuildSendTransferMaster = rec1("TransferMaster");
    e.GuildSendDismissSubMaster = rec1("DismissSubMaster");
    e.SendDeleteDesignation = rec1("DeleteDesignation");
    e.GuildSendLeaveGuild = [this] { calls.push_back("LeaveGuild()"); };
    e.GuildSendResignSubMaster = [this] { calls.push_back("ResignSubMaster()"); };
    e.SendHaveItemExtendRequest = [this] { calls.push_back("ExtendRequest()"); };
    e.SkillConfirmCreate = [this] { calls.push_back("ConfirmCreate()"); };
    e.SkillConfirmUpgrade = [this] { calls.push_back("ConfirmUpgrade()"); };
    e.GuildSendSetTitle = [this](const std::string& a, const std::string& b) {
      calls.push_back("SetTitle(" + a + "," + b + ")");
    };
    e.GuildSendDonation = [this](int w) { calls.push_back("Donation(" + std::to_string(w) + ")"); };
    e.GuildSendCommand = [this](int c) { calls.push_back("Command(" + std::to_string(c) + ")"); };
    e.QuestSendDailyQuestCommand = [this](int c) { calls.push_back("DailyQuest(" + std::to_string(c) + ")"); };
    e.GuildSendCommandByte = [this](int c, int v) {
      calls.push_back("CommandByte(" + std::to_string(c) + "," + std::to_string(v) + ")");
    };
    e.GuildSendCommandByteInt = [this](int c, int v, int32_t n) {
      calls.push_back("CommandByteInt(" + std::to_string(c) + "," + std::to_string(v) + "," +
                      std::to_string(n) + ")");
    };
    e.GuildSendExpedition = [this](const std::string& n, int32_t a, int32_t b, int32_t c) {
      calls.push_back("Expedition(" + n + "," + std::to_string(a) + "," + std::to_string(b) + "," +
                      std::to_string(c) + ")");
    };
    e.SendItemInputText = [this](int slot, const std::string& t) {
      calls.push_back("ItemInputText(" + std::to_string(slot) + "," + t + ")");
    };
    e.NpcSendBuyItem = [this](const std::string& n, int32_t c) {
      calls.push_back("BuyItem(" + n + "," + std::to_string(c) + ")");
    };
    e.NpcSendCurrencyBuyItem = [this](const std::string& n, int32_t c) {
      calls.push_back("CurrencyBuyItem(" + n + "," + std::to_string(c) + ")");
    };
    e.NpcSendSellItem = [this](int s, int32_t c) {
      calls.push_back("SellItem(" + std::to_string(s) + "," + std::to_string(c) + ")");
    };
  }
  void TearDown() override {
    // The dialogs go first, while the entries and the glyph cache are still in place for anything
    // their closing calls.
    FreeAllConfirmDialogs();
    ClearDialogEntries();
    // Sweeps posted by closes run on a loop turn; none is left for the next test.
    platform::EventLoop::Main().RunOnce(0);
    // Comes after the loop turn above, so work posted by the closes still finds a glyph cache.
    delete KwFontClass;
    KwFontClass = savedFont;
  }

  // Compares addresses without reading through f.
  bool Registered(const platform::Form* f) const {
    return std::find(registry.begin(), registry.end(), f) != registry.end();
  }
  std::string LastSent() const { return sent.empty() ? std::string() : sent.back(); }
};

// A received message body built field by field.
struct Body {
  std::string b;
  // The message id is the first byte, ahead of every field.
  explicit Body(uint8_t id) { b.push_back(char(id)); }
  Body& Byte(uint8_t v) {
    b.push_back(char(v));
    return *this;
  }
  Body& Word(uint16_t v) {
    // Low byte first: 0x1234 is appended as 34 12.
    b.push_back(char(v & 0xFF));
    b.push_back(char(v >> 8));
    return *this;
  }
  Body& Int(int32_t v) {
    // The cast to unsigned keeps the shifts well defined for negative values: -2 becomes FE FF FF
    // FF.
    for (int i = 0; i < 4; ++i) b.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
    return *this;
  }
  Body& Str(const std::string& s) {
    // The length takes one byte, so the text may have at most 255 bytes.
    b.push_back(char(s.size()));
    b += s;
    return *this;
  }
  Body& WordStr(const std::string& s) {
    Word(uint16_t(s.size()));
    b += s;
    return *this;
  }
  Body& Raw(const std::string& s) {
    b += s;
    return *this;
  }
  // Zero bytes up to a length.
  Body& PadTo(size_t n) {
    // A body already longer than n keeps its length.
    if (b.size() < n) b.resize(n, '\0');
    return *this;
  }
  const TNetMessage& Msg() {
    // Each call builds a new message, so a reference from an earlier call ends here, and the last
    // one ends with the Body.
    msg_ = std::make_unique<TNetMessage>();
    MsgAssign(*msg_, b.data(), int32_t(b.size()));
    return *msg_;
  }
  std::unique_ptr<TNetMessage> msg_;
};

// string[20] of a text as the records carry it.
inline std::string Short20(const std::string& s) {
  // The result has 21 bytes whatever the input: "Kim" gives 3, the three letters and 17 zero
  // bytes, and a longer text is cut to its first 20 bytes.
  const size_t n = std::min<size_t>(s.size(), 20);
  std::string out(1, char(n));
  out += s.substr(0, n);
  out.resize(21, '\0');
  return out;
}
inline std::string Str(const std::string& s) { return std::string(1, char(s.size())) + s; }
// The 0 stands in for a message id and substr(1) drops it again, leaving the four value bytes.
inline std::string Le32(int32_t v) { return Body(0).Int(v).b.substr(1); }
inline std::string Le16(uint16_t v) { return Body(0).Word(v).b.substr(1); }
inline std::string Bytes(std::initializer_list<int> v) {
  std::string s;
  for (int x : v) s.push_back(char(x));
  return s;
}
