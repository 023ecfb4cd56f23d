// The mailbox: the letters the server has listed and the new-mail notice
// that the frame checks every 10 game ticks.
//
// While the server flags unread mail, the mail icon of the request pop-up
// comes back at most once a minute, and only while the list holds a letter.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/entry.h"
#include "engine/kw_game_window.h"
#include "platform/forms.h"

class TKwForm;
class TKwListBox;

// One listed letter. Title and sender keep at most 64 and 32 bytes.
struct TMailRecord {
  int32_t MailId = 0;
  std::string Title;
  std::string Sender;
  double SentTime = 0;  // days since 30 December 1899, fraction = time of day
};

class TFrmEmail : public TKwGameWindow {
 public:
  TFrmEmail();
  ~TFrmEmail() override;

  void FormCreate();
  void FormDestroy();

  // The notice: nothing while the flag is clear or before 60 whole seconds
  // (TicksToSeconds) since the last notice; otherwise remembers the tick
  // and shows the mail icon when the list is not empty.
  void CheckNewMailNotice(int32_t tick);

  // A letter listed again is not doubled; removing an id that is not listed
  // changes nothing.
  void AddMail(int32_t id, const std::string& title, double time, const std::string& sender);
  TMailRecord* FindMail(int32_t id);
  TMailRecord* GetMail(int index);
  void DeleteMail(int32_t id);
  void ClearMails();
  // The lines of the mail list: one blank line per listed letter, drawn
  // from the record of the same row.
  int ListLineCount() const;

  TKwListBox* KwListBox1 = nullptr;
  std::vector<TMailRecord> Mails;
  uint8_t NewMailFlag = 0;
  int32_t LastMailNoticeTick = 0;

  // Shows the mail icon (icon 2) of the request pop-up; filled by the
  // pop-up window when it exists.
  platform::Entry<void()> ShowMailIcon;

};
extern TFrmEmail* FrmEmail;

void CreateFrmEmail();
