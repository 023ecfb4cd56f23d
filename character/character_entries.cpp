/*
 * Holds the single table through which the character state reaches windows above it.
 */
#include "character/character_entries.h"

TCharacterEntries CharacterEntries;
