/*
 * Keeps the mail records in Mails beside a list box that holds one blank line per record. Adding,
 * deleting and clearing change both together, so the line count can stand for the number of mails.
 * CheckNewMailNotice uses that count to decide whether a due notice shows the icon.
 */
#include "social/frm_email.h"

#include <algorithm>

#include "engine/game_tick.h"
#include "engine/kw_form.h"
#include "engine/kw_list_box.h"
#include "platform/clock.h"
#include "platform/form_layout.h"
#include "engine/kw_form_host.h"

TFrmEmail* FrmEmail = nullptr;

TFrmEmail::TFrmEmail() = default;

TFrmEmail::~TFrmEmail() {
  // Must come before DestroyComponents, since ClearMails still uses the list box.
  FormDestroy();
  DestroyComponents();
}

void TFrmEmail::FormCreate() {
  if (!BeginCreate()) return;
  platform::Layout lay(*this, "FrmEmail", 0, 0, 246, 298);
  KwForm = lay.Add<TKwForm>("KwForm");
  KwListBox1 = lay.Add<TKwListBox>("KwListBox1", 18, 64, 212, 192);
  lay.Done();
  KwListBox1->SetKDXForm(KwForm);
  KwListBox1->ItemHeight = 16;
  KwListBox1->ItemMerginX = 3;
  KwListBox1->ItemMerginY = 3;
  KwListBox1->FontEmphasis = true;
  KwListBox1->ScrollBarView = true;
  KwListBox1->FontColor = 32767;
  KwListBox1->FontSelColor = 31;
  Register();
  NewMailFlag = 0;
  Mails.clear();
}

void TFrmEmail::FormDestroy() {
  if (!BeginDestroy()) return;
  ClearMails();
  Unregister();
}

void TFrmEmail::CheckNewMailNotice(int32_t tick) {
  if (NewMailFlag == 0) return;
  // The flag stays set, so the notice repeats, at least 60 seconds apart. The tick is stored
  // before the lines are counted, so an empty list uses up its turn too.
  if (TicksToSeconds(platform::WrappedDiff(tick, LastMailNoticeTick)) < 60) return;
  LastMailNoticeTick = tick;
  if (ListLineCount() > 0) ShowMailIcon();
}

void TFrmEmail::AddMail(int32_t id, const std::string& title, double time,
                        const std::string& sender) {
  // A known id is ignored and the first record stays as it was.
  if (FindMail(id)) return;
  TMailRecord r;
  r.MailId = id;
  r.Title = title.substr(0, 64);
  r.Sender = sender.substr(0, 32);
  r.SentTime = time;
  Mails.push_back(std::move(r));
  if (KwListBox1) KwListBox1->AddItem(" ");
}

int TFrmEmail::ListLineCount() const { return KwListBox1 ? KwListBox1->Count() : 0; }

// The result points into Mails itself: don't keep it across calls that add or remove records.
TMailRecord* TFrmEmail::FindMail(int32_t id) {
  auto it = std::find_if(Mails.begin(), Mails.end(),
                         [id](const TMailRecord& r) { return r.MailId == id; });
  return it == Mails.end() ? nullptr : &*it;
}

TMailRecord* TFrmEmail::GetMail(int index) {
  if (index < 0 || index >= static_cast<int>(Mails.size())) return nullptr;
  return &Mails[static_cast<size_t>(index)];
}

void TFrmEmail::DeleteMail(int32_t id) {
  auto it = std::find_if(Mails.begin(), Mails.end(),
                         [id](const TMailRecord& r) { return r.MailId == id; });
  if (it == Mails.end()) return;
  Mails.erase(it);
  // The lines are placeholders: dropping the first keeps one per record.
  if (KwListBox1 && KwListBox1->Count() > 0) KwListBox1->DeleteItem(0);
}

void TFrmEmail::ClearMails() {
  Mails.clear();
  if (KwListBox1) KwListBox1->Clear();
}

void CreateFrmEmail() {
  // A repeated call keeps the existing window and its mails.
  if (FrmEmail) return;
  FrmEmail = new TFrmEmail();
  FrmEmail->FormCreate();
}
