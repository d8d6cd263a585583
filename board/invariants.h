// Consistency checks of the board, run after every board frame in debug and test builds: a
// broken reservation or a piece lost between cells shows up on the frame it happens, not as a
// locked board minutes later.
#pragma once
#include <string>

#ifdef NDEBUG
inline bool Board_Checks_On = false;
#else
inline bool Board_Checks_On = true;
#endif

// Empty when the board is consistent, else what is wrong.
std::string Board_FindInconsistency();
// Board_FindInconsistency, telling the host what it found (Board_Host::invariant_broken, which
// by default prints it and aborts).
void Board_CheckInvariants();
