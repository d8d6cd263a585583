// Stand-ins for board routines not built yet; each owner deletes its stand-in when the real one lands.
#pragma once
#include "board/table.h"

// Auto-play (the play frame calls it); the hammer sets its timer when a level is reached.
inline int AutoPlay_On = 0;
inline int AutoPlay_Timer = 0; // ms to the next automatic swap
void AutoPlay_Update();
