/*
 * Holds the storage for the shared offset that the header declares.
 */
#include "shell/art_clock.h"

int32_t ArtClockOffset = 0;
