/*
 * Builds one item record with nearly every kind of field filled, so a single item exercises many
 * branches at once. It starts from a zero-filled record, so whatever is not assigned stays zero,
 * and each text goes through U before it is stored.
 */
#include "tests/support/item_fixtures.h"

#include "platform/codepage.h"

namespace item_fixtures {

namespace {

std::string U(const char* utf8) { return platform::CpText(utf8); }

}  // namespace

TItemRecord FullWeapon() {
  TItemRecord r = ZeroFilled<TItemRecord>();
  r.Name.Set(U("천룡검"));
  r.ViewName.Set(U("천룡검"));
  r.Kind = 6;
  r.Count = 1;
  r.HasMaxProcessing = 1;
  r.Marks = 2;
  r.Number = 12345;  // outvoted by the two marks
  r.Sex = 1;
  r.GradeKind = 10;
  r.AppraisalGrade = 3;
  r.UpgradeLevel = 12;
  r.Grade = 7;
  r.BuyPrice = 250000;
  r.GradeValue = 1234;
  r.HasDurability = 1;
  r.MaxDurability = 200;
  r.Durability = 150;
  r.MaxProcessingGrade = 5;
  r.CanAddAttribute = 1;
  r.BaseValues.DamageBody = 40;
  r.BaseValues.DamageHead = 20;
  r.BaseValues.AttackSpeed = -3;
  r.BaseValues.Avoid = 2;
  r.ProcessingValues.ArmorBody = 5;
  r.AppraisalValues.Accuracy = 3;
  r.AppraisalInfoValues.Avoid = 9;  // not shown once appraised
  r.SetId = 7;
  r.SetValues.KeepPosture = 10;
  r.AppraisalLines[0].Set(U("감정:NDEF:30"));
  r.AppraisalLines[1].Set(U("특방"));
  r.AppraisalLines[2].Set(U("NATK:12"));
  r.AppraisalLines[3].Set(U("FDEF:1"));  // a fourth line past the grade
  r.Lock = 2;
  r.LockTime = 90;
  r.IsBlueprint = 1;
  r.MaterialNames[0].Set(U("철광석"));
  r.MaterialCounts[0] = 3;
  // Slot 1 stays zeroed, so the used material slots are 0 and 2 with a gap between them.
  r.MaterialNames[2].Set(U("목재"));
  r.MaterialCounts[2] = 2;
  r.NoSell = r.NoTrade = r.NoDiscard = r.NoPouch = r.NoRepair = 1;
  r.Category = 2;
  r.DyeAllowed = 1;
  r.Colour = 5;
  r.HasExpiry = 1;
  // Whole days count from 1899-12-30, which makes 46450 the date 2027-03-04; the fraction is 18367
  // seconds of 86400, about 0.2126.
  r.Expiry = 46450 + (5 * 3600 + 6 * 60 + 7) / 86400.0;  // 2027-03-04 05:06:07
  return r;
}

}  // namespace item_fixtures
