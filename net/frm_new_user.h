// The account window of the login screen: registering an account, changing
// its password and finding a forgotten one. While shown it drives the login
// window's one connection: it logs in to the balance server with the
// pseudo-account, follows the hand-over to the gate and, once there, lets
// the page's confirm button send its request. Each request is a fixed
// record checked field by field before it goes out.
//
// Passwords (typed ones and the pseudo-account's) and request bodies are
// never traced, logged or shown; the found password lives only in
// EditFindResult, and every hide empties the edits.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "net/net_message.h"
#include "platform/entry.h"
#include "platform/event_loop.h"

class TFrmLogOn;

class TFrmNewUser {
 public:
  // Every edit of the three pages, in page order.
  enum Edit : int {
    EditID, EditPassWord, EditConfirm, EditName, EditNativeNumber, editEMAIL, EditMasterKey,
    edit_UpPassId, edit_UpPassOldPass, edit_UpPassNewPassword, edit_UpPassAgain, edit_UpPassEmail,
    edit_UpPassMasterKey,
    EditFindID, EditFindEMAI, EditFindMasterKey, EditFindResult,
    kEditCount,
    kNoEdit = -1,
  };
  struct EditInfo {
    const char* name;
    uint8_t page;
    int x, y, w, h;
    int maxLength;
    bool password;  // shown as "*", never copied out
  };
  static const EditInfo kEdits[kEditCount];

  // The confirm buttons, one per page.
  enum Confirm : int { ButtonRegOK, ButtonUpDateOK, ButtonFindOK, kConfirmCount };

  static constexpr uint32_t kTimerMs = 100;
  static constexpr int kAttemptSeconds = 5;
  static constexpr size_t kNewUserLength = 153;
  static constexpr size_t kUserPasswordLength = 86;
  static constexpr size_t kFindPasswordLength = 60;

  // What the window asks of others; an entry that is not set is passed over.
  struct Entries {
    platform::Entry<void(const std::string&, int)> playEffect;  // TSoundManager.PlayEffect
    // The view: the page, the edits, the captions or the buttons changed.
    platform::Entry<void()> changed;
    platform::Entry<void(bool)> showWindow;
  };
  Entries entries;

  explicit TFrmNewUser(platform::EventLoop& loop = platform::EventLoop::Main());
  ~TFrmNewUser();
  TFrmNewUser(const TFrmNewUser&) = delete;
  TFrmNewUser& operator=(const TFrmNewUser&) = delete;

  // Joins the login window: fills its account-window entries and its
  // connection hooks, and uses its socket from then on.
  void AttachLogOn(TFrmLogOn* logOn);

  void FormCreate();
  void FormShow();
  void Timer1Timer();
  void ShowPage(uint8_t page);
  void ClearEdits();
  bool HandleMessage(TNetMessage& msg);
  void ConnectionOpened();
  void ConnectionLost();
  void ButtonRegOKClick();
  void ButtonUpDateOKClick();
  void ButtonFindOKClick();
  void ButtonRegCloseClick();
  void ButtonPassUpdateClick() { ShowPage(1); }
  void ButtonFindPassClick() { ShowPage(2); }
  void ButtonRegisterClick() { ShowPage(0); }
  void ButtonFindPasswordClick() { ShowPage(2); }
  void ButtonFindRegisterClick() { ShowPage(0); }
  void ButtonFindUpDateClick() { ShowPage(1); }

  // Shown and hidden (the dispatcher's SM_WINDOW, the login's account
  // button, the close buttons). Every hide empties the edits.
  void Show();
  void Hide();
  bool Visible() const { return visible_; }
  // Shown and not yet on the gate: the login's own timer keeps off the socket.
  bool DrivesSocket() const { return visible_ && !Ready; }

  // The edits' texts (code-page bytes) and the focus.
  const std::string& EditText(Edit e) const { return edits_[e]; }
  void SetEditText(Edit e, const std::string& text);
  Edit Focus = kNoEdit;
  // The status label (code-page text).
  std::string Pninfo;
  bool ConfirmEnabled[kConfirmCount] = {false, false, false};

  // The connection sequence.
  int32_t ConnectionState = 1;
  bool Ready = false;
  int32_t AttemptTick = 0;
  std::string GateHost;
  int32_t GatePort = 0;
  uint8_t Page = 0;

  // The three requests, built from their fields (each cut to its size).
  struct NewUserFields {
    std::string id, password, name, phone, answer, email, nineDigits;
  };
  static std::vector<uint8_t> NewUserRecord(const NewUserFields& f);
  static std::vector<uint8_t> UserPasswordRecord(const std::string& id, const std::string& oldPass,
                                                 const std::string& newPass, const std::string& email,
                                                 const std::string& answer);
  static std::vector<uint8_t> FindPasswordRecord(const std::string& id, const std::string& email,
                                                 const std::string& answer);

  // The page's background: a loose file (register) or a UI archive entry.
  static std::string PageBackground(uint8_t page, bool& fromArchive);

 private:
  struct Check {
    bool passed;
    const char* caption;  // UTF-8
    Edit focus;
  };
  // The first failing row sets the caption and the focus; true when all pass.
  bool RunChecks(const std::vector<Check>& rows);
  void Trim(std::initializer_list<Edit> edits);
  void TimeOut(int32_t backTo, int32_t now);
  void SetCaption(const char* utf8);
  void EnableConfirms(bool on);
  void Click();
  void Changed();
  bool Send(const std::vector<uint8_t>& record);

  platform::EventLoop& loop_;
  TFrmLogOn* logOn_ = nullptr;
  platform::TimerId timer_ = 0;
  bool visible_ = false;
  std::array<std::string, kEditCount> edits_;
};

// The account window of the program (created at start-up, second).
extern TFrmNewUser* FrmNewUser;
// Start-up: the account window and, with a main form, its surface window.
void CreateFrmNewUser();
// The surface window for the logic (none without a window host).
void AttachFrmNewUserWindow(TFrmNewUser& logic);
void DetachFrmNewUserWindow();
void DestroyFrmNewUser();
