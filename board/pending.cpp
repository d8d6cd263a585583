/*
 * Gives auto-play an empty update step, so calling it changes nothing.
 */
#include "board/pending.h"

void AutoPlay_Update() {}
