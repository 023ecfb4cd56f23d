/*
 * Holds the one shared entry table through which the guide reaches the quest window.
 */
#include "pastimes/quest_log.h"

TQuestWindowEntries QuestWindowEntries;
