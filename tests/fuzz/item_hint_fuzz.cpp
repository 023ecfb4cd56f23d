// Item and art records as the server may fill them, field bytes of any
// value: the item hint, its option and appraisal words and the five art
// texts keep to defined arithmetic, never index past a table, and stay a
// few kilobytes long whatever the counts say.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "character/item_list.h"
#include "character/item_presentation.h"
#include "character/item_text.h"
#include "character/magic_texts.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TcItemTextClass* texts = (ItemTextClass = new TcItemTextClass());
  static TcWearitemClass* wear = (WearItemClass = new TcWearitemClass());
  (void)texts;
  (void)wear;
  TItemRecord item = ZeroFilled<TItemRecord>();
  TMagicRecord art = ZeroFilled<TMagicRecord>();
  const size_t itemBytes = std::min(size, sizeof item);
  if (itemBytes > 0) std::memcpy(static_cast<void*>(&item), data, itemBytes);
  if (size > sizeof item) std::memcpy(static_cast<void*>(&art), data + sizeof item, std::min(size - sizeof item, sizeof art));
  // The art part alone, for inputs too short to reach it.
  if (size > 0 && size <= sizeof item) std::memcpy(static_cast<void*>(&art), data, std::min(size, sizeof art));

  const std::string hint = GetItemHintText(item);
  Check(hint.size() < 16384);
  for (const auto& line : item.AppraisalLines) Check(FormatAppraisalLine(line.Get()).size() <= 21 + 64);
  const int32_t cls = GetItemGradeClass(item);
  Check(cls >= -1 && cls <= 65535);
  Check(GetItemGradeColor(cls) == 0 || (cls >= 1 && cls <= 5));
  Check(GetItemPotentialText(uint32_t(item.GradeValue)).size() < 256);

  for (const std::string& text : {GetMagicHintText(art), GetMagicDescription(art), GetMagicPartDescription(art),
                                  GetMagicStatDescription(art), GetMagicExtraEffectText(art)})
    Check(text.size() < 8192);
  Check(MagicBooksToFull(art) >= 0);
  return 0;
}
