/*
 * Runs the account screen's logic without touching a widget: edit texts, page, caption and button
 * states live here, and the view is told through entries.changed. Showing the window resets a
 * connection sequence that Timer1Timer then steps through: reach the balance server, log in, wait
 * for HandleMessage to deliver the gate's address, reconnect there and enable the confirm buttons.
 * A confirm click trims the page's edits, checks them, packs them into a fixed-size record and
 * sends it over the login window's socket. The server's answer comes back through HandleMessage as
 * a caption or a found result. FormCreate must run before the timer can drive anything.
 */
#include "net/frm_new_user.h"

#include <cstring>
#include <memory>

#include "build_settings.h"
#include "engine/game_tick.h"
#include "engine/text_functions.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "platform/byte_order.h"
#include "platform/codepage.h"

TFrmNewUser* FrmNewUser = nullptr;

// Rows are found by Edit value, so their order must match the enum: row 3 is EditName, row 13 is
// EditFindID. The columns follow EditInfo: name, page, x, y, width, height, longest text,
// password. A new edit needs its enum value and its row at the same position.
const TFrmNewUser::EditInfo TFrmNewUser::kEdits[kEditCount] = {
    {"EditID", 0, 222, 83, 147, 22, 12, false},
    {"EditPassWord", 0, 222, 119, 147, 22, 12, true},
    {"EditConfirm", 0, 222, 156, 147, 22, 12, true},
    {"EditName", 0, 222, 226, 147, 22, 12, false},
    {"EditNativeNumber", 0, 222, 275, 147, 22, 18, false},
    {"editEMAIL", 0, 222, 335, 147, 22, 26, false},
    {"EditMasterKey", 0, 222, 384, 147, 22, 18, false},
    {"edit_UpPassId", 1, 203, 100, 147, 22, 14, false},
    {"edit_UpPassOldPass", 1, 203, 133, 147, 22, 14, true},
    {"edit_UpPassNewPassword", 1, 203, 170, 147, 22, 14, true},
    {"edit_UpPassAgain", 1, 203, 206, 147, 22, 14, true},
    {"edit_UpPassEmail", 1, 203, 241, 147, 22, 18, false},
    {"edit_UpPassMasterKey", 1, 203, 277, 147, 22, 18, false},
    {"EditFindID", 2, 231, 88, 147, 22, 14, false},
    {"EditFindEMAI", 2, 231, 139, 147, 22, 25, false},
    {"EditFindMasterKey", 2, 231, 186, 147, 22, 18, false},
    {"EditFindResult", 2, 231, 234, 147, 22, 20, false},
};

namespace {

#pragma pack(push, 1)
// Sent byte for byte, so field order and packing are the wire format. A TShortString<N> takes N +
// 1 bytes, one of them for the length: 1 + 13 + 13 + 13 + 19 + 13 + 33 + 10 + 6 + 13 + 19 = 153,
// the size asserted below.
struct TCNewUser {
  uint8_t Id;
  TShortString<12> LoginId;
  TShortString<12> Password;
  TShortString<12> Name;
  TShortString<18> Phone;
  TShortString<12> Answer;
  TShortString<32> Email;
  TShortString<9> NineDigits;
  uint8_t Zero[6];
  TShortString<12> NameAgain;
  TShortString<18> PhoneAgain;
};
struct TCUserPassword {
  uint8_t Id;
  TShortString<12> LoginId;
  TShortString<12> OldPassword;
  TShortString<12> NewPassword;
  TShortString<32> Email;
  TShortString<12> Answer;
};
// 1 + 13 + 33 + 13 = 60 bytes.
struct TCFindPassword {
  uint8_t Id;
  TShortString<12> LoginId;
  TShortString<32> Email;
  TShortString<12> Answer;
};
#pragma pack(pop)
static_assert(sizeof(TCNewUser) == TFrmNewUser::kNewUserLength);
static_assert(sizeof(TCUserPassword) == TFrmNewUser::kUserPasswordLength);
static_assert(sizeof(TCFindPassword) == TFrmNewUser::kFindPasswordLength);

template <class T>
std::vector<uint8_t> Bytes(const T& rec) {
  // Copies the record's memory as it lies, which is only valid for packed types without pointers;
  // a std::string member would send its internals instead of its text.
  const auto* p = reinterpret_cast<const uint8_t*>(&rec);
  return std::vector<uint8_t>(p, p + sizeof rec);
}

}  // namespace

std::vector<uint8_t> TFrmNewUser::NewUserRecord(const NewUserFields& f) {
  // Starting from a zeroed record matters for Zero, which no line here fills.
  TCNewUser rec = ZeroFilled<TCNewUser>();
  rec.Id = CM_NEWUSER;
  rec.LoginId.Set(f.id);
  rec.Password.Set(f.password);
  rec.Name.Set(f.name);
  rec.Phone.Set(f.phone);
  rec.Answer.Set(f.answer);
  rec.Email.Set(f.email);
  rec.NineDigits.Set(f.nineDigits);
  // The record carries name and phone twice; both copies come from the same field, so they cannot
  // differ.
  rec.NameAgain.Set(f.name);
  rec.PhoneAgain.Set(f.phone);
  return Bytes(rec);
}

std::vector<uint8_t> TFrmNewUser::UserPasswordRecord(const std::string& id, const std::string& oldPass,
                                                     const std::string& newPass,
                                                     const std::string& email,
                                                     const std::string& answer) {
  TCUserPassword rec = ZeroFilled<TCUserPassword>();
  rec.Id = CM_USERPASSWORD;
  rec.LoginId.Set(id);
  rec.OldPassword.Set(oldPass);
  rec.NewPassword.Set(newPass);
  rec.Email.Set(email);
  rec.Answer.Set(answer);
  return Bytes(rec);
}

std::vector<uint8_t> TFrmNewUser::FindPasswordRecord(const std::string& id, const std::string& email,
                                                     const std::string& answer) {
  TCFindPassword rec = ZeroFilled<TCFindPassword>();
  rec.Id = CM_FINDPASSWORD;
  rec.LoginId.Set(id);
  rec.Email.Set(email);
  rec.Answer.Set(answer);
  return Bytes(rec);
}

std::string TFrmNewUser::PageBackground(uint8_t page, bool& fromArchive) {
  // Page 0 is a loose file and needs its path in GBK bytes, while the archive names of pages 1 and
  // 2 stay UTF-8 for LoadImageUtf8. Callers pass 0 to 2, the range ShowPage keeps Page in.
  fromArchive = page != 0;
  if (page == 1) return "密码修改-背景.bmp";
  if (page == 2) return "密码查询-背景.bmp";
  // A loose file named in the code page the original picture names use.
  return platform::FromUtf8(".\\UI\\login\\账号注册-背景.bmp", platform::CodePage::GBK);
}

TFrmNewUser::TFrmNewUser(platform::EventLoop& loop) : loop_(loop) {}

TFrmNewUser::~TFrmNewUser() {
  if (timer_) loop_.RemoveTimer(timer_);
  // The login window may be gone already (the program's windows end in
  // any order); it clears its global when it goes.
  if (logOn_ && logOn_ == FrmLogOn) {
    logOn_->Entries.newUserVisible = {};
    logOn_->Entries.newUserShow = {};
    logOn_->Entries.newUserHide = {};
    logOn_->Entries.newUserHandleMessage = {};
    logOn_->Entries.newUserDrivesSocket = {};
    logOn_->hooks.connectionOpened = {};
    logOn_->hooks.connectionLost = {};
  }
}

void TFrmNewUser::AttachLogOn(TFrmLogOn* logOn) {
  logOn_ = logOn;
  if (!logOn_) return;
  logOn_->Entries.newUserVisible = [this] { return Visible(); };
  logOn_->Entries.newUserShow = [this] { Show(); };
  logOn_->Entries.newUserHide = [this] { Hide(); };
  logOn_->Entries.newUserHandleMessage = [this](TNetMessage& msg) { HandleMessage(msg); };
  logOn_->Entries.newUserDrivesSocket = [this] { return DrivesSocket(); };
  logOn_->hooks.connectionOpened = [this] { ConnectionOpened(); };
  logOn_->hooks.connectionLost = [this] { ConnectionLost(); };
  // Borrows the login window's sound only when none was set, so a sound entry given earlier stays.
  if (!entries.playEffect) entries.playEffect = logOn_->Login.playEffect;
}

void TFrmNewUser::FormCreate() {
  Ready = false;
  GateHost.clear();
  GatePort = 0;
  ConnectionState = 1;
  EnableConfirms(false);
  // A timer id of 0 means none yet, so calling FormCreate again does not add a second timer.
  if (!timer_) timer_ = loop_.AddTimer(kTimerMs, [this] { Timer1Timer(); });
  Page = 0;
  Changed();
}

void TFrmNewUser::Show() {
  // Without this guard a second Show would wipe what the player has typed and restart the
  // connection sequence.
  if (visible_) return;
  visible_ = true;
  FormShow();
  if (entries.showWindow) entries.showWindow(true);
}

void TFrmNewUser::Hide() {
  if (!visible_) return;
  // Clearing the flag stops the timer's work and makes DrivesSocket false, which gives the socket
  // back to the login's timer. The edits are emptied before showWindow so that the view's last
  // sync wipes its widgets too.
  visible_ = false;
  ClearEdits();
  if (entries.showWindow) entries.showWindow(false);
  Changed();
}

void TFrmNewUser::FormShow() {
  ShowPage(0);
  ClearEdits();
  if (logOn_ && logOn_->hooks.setInfoText) logOn_->hooks.setInfoText("");
  Ready = false;
  GateHost.clear();
  GatePort = 0;
  ConnectionState = 1;
}

void TFrmNewUser::ShowPage(uint8_t page) {
  // Pages run from 0 to 2; a larger number, say 3, falls back to the register page.
  Page = page <= 2 ? page : 0;
  Click();
  Changed();
}

void TFrmNewUser::ClearEdits() {
  for (std::string& text : edits_) text.clear();
  Changed();
}

void TFrmNewUser::SetEditText(Edit e, const std::string& text) {
  if (e < 0 || e >= kEditCount) return;
  // Raises no Changed: the text comes from the view's own edit, which already shows it.
  edits_[e] = text;
}

void TFrmNewUser::SetCaption(const char* utf8) {
  // Literals here are UTF-8 while the label holds code-page text, so they are converted. Server
  // text is stored in Pninfo directly and skips this step.
  Pninfo = platform::CpText(utf8);
  Changed();
}

void TFrmNewUser::EnableConfirms(bool on) {
  for (bool& b : ConfirmEnabled) b = on;
  Changed();
}

void TFrmNewUser::Click() {
  if (entries.playEffect) entries.playEffect("click.wav", 0);
}

void TFrmNewUser::Changed() {
  if (entries.changed) entries.changed();
}

void TFrmNewUser::TimeOut(int32_t backTo, int32_t now) {
  // Goes back to an earlier state once more than 5 seconds have passed since AttemptTick; exactly
  // 5 still waits. State 3 passes 1, for example, so a balance server that does not answer is
  // closed and tried again. Restamping the tick gives the next attempt its own time.
  if (TicksToSeconds(now - AttemptTick) > kAttemptSeconds) {
    AttemptTick = now;
    ConnectionState = backTo;
  }
}

void TFrmNewUser::Timer1Timer() {
  // Once Ready is set the sequence rests here until FormShow clears it.
  if (!visible_ || Ready || !logOn_) return;
  platform::TcpSocket& sck = logOn_->sckConnect;
  const int32_t now = GameTick.load();
  switch (ConnectionState) {
    case 1:
      logOn_->ConnectionPhase = 0;
      // A connection already open to the balance server is reused and goes straight to the login.
      // Any other connection is closed first, and state 2 waits for that to finish.
      if (logOn_->ConnectedToBalance()) {
        ConnectionState = 3;
      } else {
        sck.Close();
        ConnectionState = 2;
      }
      break;
    case 2:
      // The socket can still report connected after Close, and it must be down before the new host
      // and port are opened.
      if (sck.Connected()) {
        TimeOut(1, now);
        break;
      }
      logOn_->ConnectionPhase = 1;
      sck.Host = logOn_->BalanceHost;
      sck.Port = static_cast<uint16_t>(logOn_->BalancePort);
      sck.Open();
      SetCaption("서버연결중...");
      AttemptTick = now;
      ConnectionState = 3;
      break;
    case 3:
      if (!sck.Connected()) {
        TimeOut(1, now);
        break;
      }
      // The player's own login may have gone out moments ago on this
      // connection; a login dropped by the rate limit would leave the
      // window waiting for a hand-over that never comes.
      if (!logOn_->CanSend(CM_LOGIN)) break;
      // The pseudo-account replaces whatever id and password the login window held; SendLogin
      // takes no arguments, so they have to be stored before it is called.
      logOn_->LoginId = build_settings::kPseudoAccount;
      logOn_->LoginPassword = build_settings::kPseudoPassword;
      logOn_->SendLogin();
      SetCaption("인증중입니다∼");
      ConnectionState = 5;
      break;
    case 10:
      sck.Close();
      ConnectionState = 11;
      break;
    case 11:
      if (sck.Connected()) {
        TimeOut(10, now);
        break;
      }
      // From here the same socket points at the gate, whose address HandleMessage stored before it
      // set state 10.
      logOn_->ConnectionPhase = 2;
      sck.Host = GateHost;
      sck.Port = static_cast<uint16_t>(GatePort);
      sck.Open();
      SetCaption("서버연결중...");
      ConnectionState = 12;
      break;
    case 12:
      if (!sck.Connected()) {
        TimeOut(10, now);
        break;
      }
      // Ready is set before the buttons are enabled. It makes DrivesSocket false, so the login's
      // timer no longer has to keep off the socket, and it ends this timer's work.
      Ready = true;
      SetCaption("연결 되었습니다。");
      EnableConfirms(true);
      ConnectionState = 13;
      break;
    default:  // 5 waits for the hand-over, 13 is done
      break;
  }
}

bool TFrmNewUser::HandleMessage(TNetMessage& msg) {
  // Each path returns true, so short messages and unknown ids count as handled too. The size is
  // checked before every read of Data.
  if (msg.Size < 1) return true;
  const int id = msg.Data[0];
  if (id == SM_MESSAGE) {
    if (msg.Size < 3) return true;
    // Bytes 1 and 2 hold the kind and the text starts at byte 3. Kind 2 goes to the status label
    // and kind 6 to the found result; other kinds are dropped.
    const int sub = static_cast<int16_t>(platform::ReadLe16(msg.Data + 1));
    const std::string text = GetWordString(msg.Data + 3, static_cast<size_t>(msg.Size - 3));
    if (sub == 2) {
      Pninfo = text;
      Changed();
    } else if (sub == 6) {
      edits_[EditFindResult] = text;
      Changed();
    }
    return true;
  }
  if (id == SM_CONNECTTHRU) {
    // The layout needs 30 bytes: the id at 0, the address string in 21 bytes from 1, the port in 4
    // bytes from 22 and GateYid in 4 bytes from 26.
    if (msg.Size < 30) return true;
    TShortString<20> address;
    std::memcpy(&address, msg.Data + 1, sizeof address);
    const std::string host = address.Get();
    GateHost = host == "0.0.0.0" && logOn_ ? logOn_->BalanceHost : host;
    GatePort = static_cast<int32_t>(platform::ReadLe32(msg.Data + 22));
    if (logOn_) logOn_->GateYid = static_cast<int32_t>(platform::ReadLe32(msg.Data + 26));
    ConnectionState = 10;
    return true;
  }
  return true;
}

void TFrmNewUser::ConnectionOpened() {
  SetCaption("연결중...");
  // While the sequence runs Ready is still false, so the buttons stay off when a connection opens
  // and wait for the timer's state 12.
  EnableConfirms(Ready);
}

void TFrmNewUser::ConnectionLost() {
  SetCaption("연결 실패");
  EnableConfirms(false);
}

void TFrmNewUser::Trim(std::initializer_list<Edit> edits) {
  for (Edit e : edits) edits_[e] = std::string(TrimBlanks(edits_[e]));
}

bool TFrmNewUser::RunChecks(const std::vector<Check>& rows) {
  for (const Check& row : rows) {
    // Rows are taken in order and the first failure ends the loop, so the player sees one message
    // at a time. The conditions were already worked out when the list was built.
    if (row.passed) continue;
    SetCaption(row.caption);
    Focus = row.focus;
    return false;
  }
  return true;
}

bool TFrmNewUser::Send(const std::vector<uint8_t>& record) {
  // Without a login window nothing is sent and the result is false.
  return logOn_ && logOn_->SendData(static_cast<int32_t>(record.size()), record.data());
}

void TFrmNewUser::ButtonRegOKClick() {
  Click();
  Trim({EditID, EditPassWord, EditConfirm, EditName, EditNativeNumber, editEMAIL, EditMasterKey});
  // A reference, not a copy: it sees the trimmed texts, and it sees them emptied after ClearEdits.
  const auto& t = edits_;
  // Lengths count code-page bytes, not characters, so a two-byte character alone meets the name's
  // minimum of 2. A phone number must be exactly 11 or 15 bytes long; 12 fails.
  const size_t phone = t[EditNativeNumber].size();
  if (!RunChecks({
          {t[EditID].size() > 5 && IsValidId(t[EditID]),
           "[계정이름]영어와 숫자를 사용하세요；6글자 이상입력。", EditID},
          {t[EditPassWord].size() > 5 && IsValidId(t[EditPassWord]),
           "[비밀번호]영어와 숫자를 사용하세요；6글자 이상입력。", EditPassWord},
          {t[EditConfirm] == t[EditPassWord], "[비밀번호]재 입력한 비밀번호가 일치하지 않습니다",
           EditConfirm},
          {t[EditName].size() > 1 && IsValidName(t[EditName]),
           "[사용자이름]이름을 적어주세요 사용하세요；2글자 이상입력。", EditName},
          {(phone == 11 || phone == 15) && IsValidId(t[EditNativeNumber]),
           "[핸드폰번호]연락처를 숫자만 적어주세요。11자", EditNativeNumber},
          {t[editEMAIL].size() > 3 && IsValidEmail(t[editEMAIL]),
           "[메일주소]비빌번호 찾기에 이용할 메일을 적어주세요。", editEMAIL},
          {t[EditMasterKey].size() > 3 && IsValidName(t[EditMasterKey]),
           "[보안질문]비빌번호 찾기에 이용할 답변을 적어주세요:4자이상。", EditMasterKey},
      }))
    return;
  // The fields are filled by position, and the answer comes before the email although the edits
  // stand the other way round. All are strings, so a swap would still compile. The record is built
  // before ClearEdits because t reads the live edits.
  const std::vector<uint8_t> rec = NewUserRecord({t[EditID], t[EditPassWord], t[EditName],
                                                  t[EditNativeNumber], t[EditMasterKey], t[editEMAIL],
                                                  build_settings::kNineDigits});
  ClearEdits();
  Send(rec);
  SetCaption("계정등록중...");
}

void TFrmNewUser::ButtonUpDateOKClick() {
  Click();
  Trim({edit_UpPassId, edit_UpPassOldPass, edit_UpPassNewPassword, edit_UpPassAgain, edit_UpPassEmail,
        edit_UpPassMasterKey});
  const auto& t = edits_;
  if (!RunChecks({
          {t[edit_UpPassId].size() > 5 && IsValidId(t[edit_UpPassId]),
           "[계정이름]변경할 아이디를 적어주세요；6글자 이상입력。", edit_UpPassId},
          {t[edit_UpPassOldPass].size() > 5 && IsValidId(t[edit_UpPassOldPass]),
           "[비밀번호]사용하시던 암호를 적어주세요；6글자 이상입력。", edit_UpPassOldPass},
          {t[edit_UpPassNewPassword].size() > 5 && IsValidId(t[edit_UpPassNewPassword]),
           "[새비밀번호]바꾸실 비밀번호를 적어주세요；6글자 이상입력。", edit_UpPassNewPassword},
          {t[edit_UpPassAgain] == t[edit_UpPassNewPassword],
           "[비밀번호]재 입력한 비밀번호가 일치하지 않습니다。", edit_UpPassAgain},
          {t[edit_UpPassEmail].size() > 3 && IsValidEmail(t[edit_UpPassEmail]),
           "[메일주소]비빌번호 찾기에 등록된 메일을 적어주세요。", edit_UpPassEmail},
          {t[edit_UpPassMasterKey].size() > 3 && IsValidName(t[edit_UpPassMasterKey]),
           "[보안질문]비빌번호 찾기에 등록된 답변을 적어주세요:4자이상。", edit_UpPassMasterKey},
      }))
    return;
  // As with registration, the record copies the texts before the edits are emptied; the repeated
  // password is only compared, never sent.
  const std::vector<uint8_t> rec =
      UserPasswordRecord(t[edit_UpPassId], t[edit_UpPassOldPass], t[edit_UpPassNewPassword],
                         t[edit_UpPassEmail], t[edit_UpPassMasterKey]);
  ClearEdits();
  Send(rec);
  SetCaption("입력정보 검사중,잠시만 기다리세요...");
}

void TFrmNewUser::ButtonFindOKClick() {
  Click();
  Trim({EditFindID, EditFindEMAI, EditFindMasterKey});
  const auto& t = edits_;
  if (!RunChecks({
          {t[EditFindID].size() > 5 && IsValidId(t[EditFindID]),
           "[계정이름]찾으실 아이디를 적어주세요；6글자 이상입력。", EditFindID},
          {t[EditFindEMAI].size() > 3 && IsValidEmail(t[EditFindEMAI]),
           "[메일주소]비빌번호 찾기에 등록된 메일을 적어주세요。", EditFindEMAI},
          {t[EditFindMasterKey].size() > 3 && IsValidName(t[EditFindMasterKey]),
           "[보안질문]비빌번호 찾기에 등록된 답변을 적어주세요:4자이상。", EditFindMasterKey},
      }))
    return;
  // EditFindResult is left out of the request, and ClearEdits empties it, so an earlier answer is
  // gone before the new one arrives.
  const std::vector<uint8_t> rec =
      FindPasswordRecord(t[EditFindID], t[EditFindEMAI], t[EditFindMasterKey]);
  ClearEdits();
  Send(rec);
  SetCaption("입력정보 검사중,잠시만 기다리세요...");
}

void TFrmNewUser::ButtonRegCloseClick() {
  Click();
  Hide();
}

namespace {
std::unique_ptr<TFrmNewUser>& Holder() {
  // Statics are destroyed in the reverse order of their construction. A main loop first built by
  // this call therefore outlives the holder, whose window still calls RemoveTimer on the loop in
  // its destructor.
  platform::EventLoop::Main();
  static std::unique_ptr<TFrmNewUser> holder;
  return holder;
}
}  // namespace

void CreateFrmNewUser() {
  // Any earlier window goes first. FormCreate then sets the starting state before the view is
  // attached, because the view reads that state as it is built.
  DestroyFrmNewUser();
  Holder() = std::make_unique<TFrmNewUser>(platform::EventLoop::Main());
  FrmNewUser = Holder().get();
  FrmNewUser->FormCreate();
  AttachFrmNewUserWindow(*FrmNewUser);
}

void DestroyFrmNewUser() {
  // The view refers to the logic, so it must go first. The global is cleared before the object is
  // destroyed.
  DetachFrmNewUserWindow();
  FrmNewUser = nullptr;
  Holder().reset();
}
