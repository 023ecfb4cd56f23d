// The vocabulary of the game protocol: one name per message id in each
// direction, the names the login trace knows, where each server message is
// taken, and who sends each client message. Server ids and client ids are two
// separate spaces: the same number means different messages in the two
// directions, so each direction has its own type.
//
// The tables here are the one source: the first dispatcher routes by them,
// the connection takes its send intervals from them, and tests check
// behaviour against them.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// X(id, name) for every server message.
#define GAME_SERVER_MESSAGES(X)                                                             \
  X(0, SM_NONE) X(1, SM_WINDOW) X(2, SM_MESSAGE) X(3, SM_CHARINFO) X(4, SM_CHATMESSAGE)      \
  X(5, SM_ATTRIBBASE) X(6, SM_HAVEITEM) X(7, SM_HAVEMAGIC) X(8, SM_WEARITEM) X(9, SM_NEWMAP) \
  X(10, SM_SHOW) X(11, SM_HIDE) X(12, SM_SAY) X(13, SM_MOVE) X(15, SM_TURN)                  \
  X(16, SM_SETPOSITION) X(18, SM_CHANGEFEATURE) X(19, SM_MAGIC) X(21, SM_SOUNDBASE)          \
  X(22, SM_MOTION) X(23, SM_ATTRIB_VALUES) X(24, SM_ATTRIB_FIGHTBASIC) X(25, SM_ATTRIB_LIFE) \
  X(26, SM_EVENTSTRING) X(27, SM_STRUCTED) X(28, SM_SHOWITEM) X(29, SM_SHOWMONSTER)          \
  X(30, SM_HIDEITEM) X(31, SM_HIDEMONSTER) X(32, SM_USEDMAGICSTRING) X(33, SM_MOVINGMAGIC)   \
  X(34, SM_BASICMAGIC) X(35, SM_SOUNDSTRING) X(36, SM_SAYUSEMAGIC) X(37, SM_BOSHIFTATTACK)   \
  X(38, SM_RAINNING) X(39, SM_SOUNDBASESTRING) X(40, SM_SOUNDBASESTRING2)                    \
  X(41, SM_SOUNDEFFECT) X(42, SM_SHOWINPUTSTRING) X(43, SM_HIDEEXCHANGE)                     \
  X(44, SM_SHOWEXCHANGE) X(45, SM_SHOWCOUNT) X(46, SM_CHANGEPROPERTY)                        \
  X(47, SM_SHOWDYNAMICOBJECT) X(48, SM_HIDEDYNAMICOBJECT) X(49, SM_CHANGESTATE)              \
  X(50, SM_SHOWSPECIALWINDOW) X(51, SM_LOGITEM) X(53, SM_SHOWBATTLEBAR)                      \
  X(54, SM_SHOWCENTERMSG) X(55, SM_HIDESPECIALWINDOW) X(56, SM_NETSTATE) X(57, SM_NPCITEM)   \
  X(58, SM_charattrib) X(60, SM_itempro) X(61, SM_keyf5f12) X(62, SM_MapObject)              \
  X(63, SM_ShowPassWINDOW) X(64, SM_GameExit) X(65, SM_CHANGEFEATURE_NameColor)              \
  X(66, SM_ReliveTime) X(67, SM_SupportPoint) X(68, SM_HailFellow) X(69, SM_GUILD)           \
  X(70, SM_NumSay) X(71, SM_MOVEOk) X(72, SM_SelChar) X(73, SM_SHOWINPUTSTRING2)             \
  X(74, SM_InputOk) X(75, SM_EMAIL) X(76, SM_Auction) X(77, SM_boMOVE) X(78, SM_MagicEffect) \
  X(79, SM_CHANGEMagic) X(80, SM_ItemTextAdd) X(81, SM_Quest) X(82, SM_Procession)           \
  X(83, SM_Billboardcharts) X(84, SM_LockMoveTime) X(85, SM_UPDATAITEM)                      \
  X(86, SM_ITEM_UPDATE) X(87, SM_PowerLevel) X(88, SM_Emporia) X(89, SM_money)              \
  X(90, SM_Effect) X(91, SM_LifeData) X(92, SM_ATTRIB_UPDATE) X(93, SM_HAVEITEM_list)        \
  X(94, SM_MOTION2) X(95, SM_MSay) X(96, SM_TM) X(97, SM_LeftText)                           \
  X(98, SM_ItemInputWindows) X(99, SM_MsgBoxTemp) X(100, SM_Village) X(101, SM_Booth)        \
  X(102, SM_Designation) X(103, SM_HaveQuestItem) X(104, SM_SHOWVIRTUALOBJECT)               \
  X(105, SM_HIDEVIRTUALOBJECT) X(106, SM_JobSkill) X(107, SM_SHOW2)                          \
  X(108, SM_CHANGEFEATURE2) X(109, SM_CHANGEFEATURE_State) X(110, SM_LifeDatawearuser)       \
  X(111, SM_ATTRIB_VALUESwear) X(112, SM_ATTRIBBASEwear) X(113, SM_SAYDAMEGE)                \
  X(114, SM_SAYDAMEGE_P) X(116, SM_STRUCTED2) X(117, SM_Effect2) X(118, SM_Effect3)          \
  X(119, SM_AutoTicket) X(120, SM_ExpRate) X(121, SM_DrugTime) X(122, SM_CharLook)           \
  X(123, SM_MonsterBook) X(124, SM_MonsterBookBase) X(125, SM_QuestBase)                     \
  X(126, SM_EmporiaBase) X(127, SM_ItemBook) X(128, SM_ItemBookBase)                         \
  X(129, SM_WearUserInfo) X(130, SM_HaveItemExtend) X(131, SM_MiniGame)                      \
  X(133, SM_AreaEffect) X(134, SM_DungeonChoice) X(200, SM_FACTIONINFO)                      \
  X(252, SM_RECONNECT_Balance) X(253, SM_CONNECTTHRU) X(254, SM_RECONNECT) X(255, SM_CLOSE)

// X(id, name) for every client message.
#define GAME_CLIENT_MESSAGES(X)                                                              \
  X(2, CM_KEYDOWN) X(3, CM_LOGIN) X(4, CM_UPDATEITEMLEVEL) X(5, CM_POWERLEVEL) X(6, CM_CLICK) \
  X(7, CM_DBLCLICK) X(8, CM_DRAGDROP) X(9, CM_KEYF5F12) X(10, CM_PASSWORD)                    \
  X(11, CM_HAILFELLOW) X(12, CM_MSAY) X(15, CM_TURN) X(16, CM_MOVE) X(17, CM_MOUSEDOWN)       \
  X(18, CM_NPCSAY) X(19, CM_MAPOBJECT) X(20, CM_ITEMLOCK) X(21, CM_EMAIL) X(22, CM_AUCTION)   \
  X(23, CM_QUEST) X(27, CM_GUILD) X(28, CM_WEAROPTION) X(29, CM_INPUTSTRING2)                 \
  X(30, CM_INPUTOK) X(34, CM_INPUTSTRING) X(35, CM_SELECTCOUNT) X(37, CM_MOUSEEVENT)          \
  X(38, CM_SPECIALWINDOW) X(41, CM_IDPASS) X(43, CM_CHARPASSWORD) X(44, CM_CREATECHAR)        \
  X(45, CM_DELETECHAR) X(46, CM_SELECTCHAR) X(47, CM_EXCHANGE) X(48, CM_EMPORIA)              \
  X(49, CM_WEARITEMUSER) X(50, CM_SAY) X(51, CM_HIT) X(53, CM_MUMAGICOFFER)                   \
  X(54, CM_NETSTATE) X(55, CM_NEWUSER) X(56, CM_NPCTRADE) X(57, CM_PROCESSION)                \
  X(58, CM_BILLBOARDCHARTS) X(59, CM_DEPOSITORY) X(60, CM_USERPASSWORD)                       \
  X(61, CM_FINDPASSWORD) X(62, CM_ITEMTEXT) X(63, CM_ITEMINPUT) X(64, CM_BOOTH)               \
  X(65, CM_RENAMECHAR) X(66, CM_DESIGNATION) X(67, CM_DBLCLICKVIRTUALOBJECT)                  \
  X(68, CM_JOBSKILL) X(69, CM_CLICKGROUND) X(70, CM_MONSTERBOOK) X(71, CM_NEWUSERWINDOW)      \
  X(72, CM_ITEMBOOK) X(73, CM_MINIGAME) X(74, CM_DUNGEONCHOICE)

#define GAME_MESSAGE_ENUMERATOR(id, name) name = id,
enum TServerMessageId : uint8_t { GAME_SERVER_MESSAGES(GAME_MESSAGE_ENUMERATOR) };
enum TClientMessageId : uint8_t { GAME_CLIENT_MESSAGES(GAME_MESSAGE_ENUMERATOR) };
#undef GAME_MESSAGE_ENUMERATOR

namespace message_catalogue {

struct Entry {
  uint8_t id;
  const char* name;
};

#define GAME_MESSAGE_ENTRY(id, name) Entry{id, #name},
inline constexpr Entry kServerMessages[] = {GAME_SERVER_MESSAGES(GAME_MESSAGE_ENTRY)};
inline constexpr Entry kClientMessages[] = {GAME_CLIENT_MESSAGES(GAME_MESSAGE_ENTRY)};
#undef GAME_MESSAGE_ENTRY

// Server ids whose names the login trace writes; every other id is traced as
// kUnknownTraceName.
inline constexpr uint8_t kTraceNameIds[] = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  15,  16,  18,  19,
    21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,
    39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  53,  54,  55,  56,  57,
    58,  60,  61,  62,  63,  64,  65,  66,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,
    78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,
    96,  97,  98,  99,  100, 101, 110, 111, 112, 113, 114, 200, 252, 253, 254, 255};
// Written to the trace only, never shown or sent.
inline constexpr const char kUnknownTraceName[] = "未知包";

// Where each server message is taken. The first dispatcher takes its own ids
// (the selection window's among them) as kLogOnRoutes says; every other id
// goes down the chain: the main dispatcher, the bottom bar and the attribute
// window, always all three and in that order, and each acts only on the ids
// listed for it.
enum class LogOnRoute : uint8_t {
  kChain,            // not the first dispatcher's own: down the chain
  kWindow,           // which login-phase window to show or hide
  kServerText,       // a server text by its sub-kind
  kSelectionWindow,  // read by the selection window
  kTableDownload,    // one piece of a streamed table
  kConnectThru,      // the hand-over to the gate server
  kClose,            // the server ends the connection
};
struct LogOnEntry {
  uint8_t id;
  LogOnRoute route;
};
inline constexpr LogOnEntry kLogOnRoutes[] = {
    {SM_WINDOW, LogOnRoute::kWindow},
    {SM_MESSAGE, LogOnRoute::kServerText},
    {SM_CHARINFO, LogOnRoute::kSelectionWindow},
    {SM_Village, LogOnRoute::kSelectionWindow},
    {SM_CharLook, LogOnRoute::kSelectionWindow},
    {SM_FACTIONINFO, LogOnRoute::kSelectionWindow},
    {SM_MonsterBookBase, LogOnRoute::kTableDownload},
    {SM_QuestBase, LogOnRoute::kTableDownload},
    {SM_EmporiaBase, LogOnRoute::kTableDownload},
    {SM_ItemBookBase, LogOnRoute::kTableDownload},
    {SM_CONNECTTHRU, LogOnRoute::kConnectThru},
    {SM_CLOSE, LogOnRoute::kClose},
};
namespace detail {
inline constexpr std::array<LogOnRoute, 256> kRouteIndex = [] {
  std::array<LogOnRoute, 256> index{};  // kChain
  for (const LogOnEntry& e : kLogOnRoutes) index[e.id] = e.route;
  return index;
}();
constexpr size_t CountRoute(LogOnRoute r) {
  size_t n = 0;
  for (const LogOnEntry& e : kLogOnRoutes) n += e.route == r;
  return n;
}
template <LogOnRoute R>
constexpr std::array<uint8_t, CountRoute(R)> IdsRoutedTo() {
  std::array<uint8_t, CountRoute(R)> out{};
  size_t i = 0;
  for (const LogOnEntry& e : kLogOnRoutes)
    if (e.route == R) out[i++] = e.id;
  return out;
}
}  // namespace detail
// The route of any id (kChain for every id not in kLogOnRoutes).
constexpr LogOnRoute LogOnRouteOf(int id) {
  return id >= 0 && id <= 255 ? detail::kRouteIndex[static_cast<size_t>(id)] : LogOnRoute::kChain;
}
// The first dispatcher's own ids, and those of two of its routes.
inline constexpr std::array<uint8_t, std::size(kLogOnRoutes)> kTakenByLogOn = [] {
  std::array<uint8_t, std::size(kLogOnRoutes)> out{};
  for (size_t i = 0; i < out.size(); ++i) out[i] = kLogOnRoutes[i].id;
  return out;
}();
inline constexpr auto kSelectionWindowIds = detail::IdsRoutedTo<LogOnRoute::kSelectionWindow>();
inline constexpr auto kTableDownloadIds = detail::IdsRoutedTo<LogOnRoute::kTableDownload>();
// Ids whose arrival the first dispatcher writes to the login trace.
inline constexpr uint8_t kEntryTracedIds[] = {SM_WINDOW, SM_NEWMAP, SM_money};
inline constexpr uint8_t kTakenByMain[] = {
    4,  9,  10, 11, 12, 13, 15, 16, 18, 22, 26, 27,  28,  30,  33,  36,  37,  38,  39,  41,
    42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 53, 54,  55,  56,  57,  60,  62,  64,  65,  66,
    68, 69, 72, 73, 74, 75, 76, 77, 78, 79, 81, 82,  83,  84,  85,  87,  88,  89,  90,  94,
    98, 99, 101, 104, 105, 106, 107, 108, 109, 113, 114, 116, 117, 118, 123, 127, 131, 133, 134};
inline constexpr uint8_t kTakenByBottom[] = {4, 5, 12, 25, 32, 54, 67, 70, 95, 97, 119, 120, 121};
inline constexpr uint8_t kTakenByAttrib[] = {5,  7,  8,   19,  23,  61,  80,  86,  89, 91,
                                             92, 93, 102, 103, 110, 111, 112, 129, 130};
// Server ids of the protocol that change nothing in this client.
inline constexpr uint8_t kNoEffect[] = {0, 6, 21, 24, 29, 31, 34, 35, 40, 58, 63, 71, 96, 252, 254};
// Taken by two windows of the chain, in chain order.
inline constexpr uint8_t kHandledTwice[] = {SM_CHATMESSAGE, SM_SAY, SM_SHOWCENTERMSG,
                                            SM_ATTRIBBASE, SM_money};
// Records built in server-message form by the quantity dialog and the NPC
// window for the confirmation dialog (a sale, a purchase, a purchase with the
// shop currency). They never travel and never reach the dispatcher; 116 and
// 122 are server ids as well, with their catalogue meanings.
inline constexpr uint8_t kLocalRecordIds[] = {115, 116, 122};

// Least GameTick difference between two accepted sends of a client id.
inline constexpr int32_t kDefaultSendInterval = 55;
struct SendInterval {
  uint8_t id;
  int32_t interval;
};
inline constexpr SendInterval kSendIntervals[] = {
    {CM_CLICK, 10},      {CM_DBLCLICK, 10}, {CM_DRAGDROP, 20}, {CM_TURN, 5},
    {CM_MOVE, 60},       {CM_MOUSEEVENT, 0}, {CM_SAY, 10},     {CM_HIT, 20},
    {CM_NETSTATE, 0},    {CM_ITEMTEXT, 0},  {CM_CLICKGROUND, 5}};

// Who sends each client message, by subsystem (2 connection and login,
// 3 shell, 4 world, 5 character state, 6 social, 7 markets, 8 pastimes). A
// message sent from several subsystems stands in each of their rows.
struct Senders {
  int subsystem;
  std::span<const uint8_t> ids;
};
inline constexpr uint8_t kSentBy2[] = {3, 41, 43, 44, 45, 46, 55, 60, 61, 65, 71};
inline constexpr uint8_t kSentBy3[] = {2,  6,  7,  8,  10, 11, 15, 16, 17, 22, 23, 27, 29,
                                       30, 34, 35, 37, 38, 49, 51, 54, 57, 67, 69, 72, 74};
inline constexpr uint8_t kSentBy4[] = {19};
inline constexpr uint8_t kSentBy5[] = {2, 4, 5, 6, 7, 8, 9, 11, 12, 17, 28, 38, 50, 59, 62, 66};
inline constexpr uint8_t kSentBy6[] = {11, 18, 21, 27, 38, 47, 49, 50, 56, 57, 58, 63, 64};
inline constexpr uint8_t kSentBy7[] = {22, 48, 70, 72};
inline constexpr uint8_t kSentBy8[] = {7, 8, 17, 19, 20, 23, 27, 38, 50, 53, 63, 68, 73};
inline constexpr Senders kSenders[] = {{2, kSentBy2}, {3, kSentBy3}, {4, kSentBy4}, {5, kSentBy5},
                                       {6, kSentBy6}, {7, kSentBy7}, {8, kSentBy8}};

// The name of a server or client id; nullptr when the id is not part of the
// protocol in that direction.
const char* ServerMessageName(int id);
const char* ClientMessageName(int id);
// The trace name of a server id: its name for the ids of kTraceNameIds,
// kUnknownTraceName for any other id.
std::string TraceName(int id);

}  // namespace message_catalogue
