// The monster book's data: the monster entries read from the base table the
// server streams during login, their stages from kill counts, and the bonus
// texts. The window's controls, its messages and its travel hooks come with
// the window itself; this is what the login sequence needs of it
// (`PrepareBase`) and what every later view is built on.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TMonsterBookItem {
  std::string key;          // found by SM_MonsterBook sub 2 (exact, case-sensitive)
  std::string name;         // display name; the key is shown when empty
  std::string category;     // weapon-type category
  std::string effectText;   // the bonus as shown
  std::string statsText;
  std::string dropsText;
  std::string spawnList;    // "map|(x;y)(x;y)||map|..."
  int32_t killExperience = 0;
  int32_t vitalityBonus = 0;
  int32_t vitalityCap = 0;
  int32_t kills = 0;
  int32_t stage = 0;          // 0..10
  int32_t nextThreshold = 0;  // 0 at stage 10
  int32_t base = 0;           // base kill count of the stage table
  std::string effect;         // a stat name, or "stat[:value]|stat[:value]..."
  int32_t effectValue = 0;
  uint8_t negative = 0;
  int32_t spriteNumber = 0;
  int32_t monsterType = 0;  // 1 = human-shaped
  int32_t sex = 0;
  // body, gloves, upper underwear, shoes, lower underwear, upper overwear,
  // hair, cap, weapon
  int32_t layerShapes[9] = {};
  int32_t layerDyes[9] = {};
  uint8_t appearanceKnown = 0;
};

// Kills needed for a stage: base <= 0 counts as 100; stage < 1 gives 0,
// stage > 10 gives 2147483647; a product that does not fit gives 2147483647.
int32_t MonsterStageThreshold(int32_t base, int32_t stage);
// The stage reached by a kill count and the kills needed for the next one
// (0 at stage 10).
void MonsterStageOf(int32_t kills, int32_t base, int32_t& stage, int32_t& nextThreshold);
// The bonus text of an effect, its value and the negative flag.
std::string MonsterEffectText(std::string_view effect, int32_t value, bool negative);
// Stage, next threshold and bonus text from the entry's other fields.
void UpdateMonsterEntry(TMonsterBookItem& entry);

// The entries of a base file's text: one monster per non-empty line, fields
// separated by the byte 0x01.
std::vector<std::unique_ptr<TMonsterBookItem>> ParseMonsterBase(std::string_view text);

class TFrmMonsterBook {
 public:
  // The pattern of the base files in the program folder (the pointer file
  // naming the current one is the streamed table's).
  static constexpr const char* kBasePattern = "MonsterBookBase_*.*";
  // A base file larger than this is not read.
  static constexpr int64_t kMaxBaseBytes = 64ll << 20;

  TFrmMonsterBook();
  ~TFrmMonsterBook();
  TFrmMonsterBook(const TFrmMonsterBook&) = delete;
  TFrmMonsterBook& operator=(const TFrmMonsterBook&) = delete;

  // Removes every stale base file and loads the current one, so the book
  // works on the table just downloaded. True when a base is loaded.
  bool PrepareBase();
  // Loads the base the pointer file names unless it is loaded already.
  bool LoadMonsterBase();

  // All entries, in file or message order.
  std::vector<std::unique_ptr<TMonsterBookItem>> Entries;
  // The base file last loaded and whether one is loaded.
  std::string BaseFileName;
  bool BaseLoaded = false;
};

// The monster book window; nullptr until it is created.
extern TFrmMonsterBook* FrmMonsterBook;
