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

// Called with a description of the first broken rule; the default prints it and aborts.
inline void (*Hook_Board_InvariantFailed)(const std::string& what) = nullptr;

// Empty when the board is consistent, else what is wrong.
std::string Board_FindInconsistency();
// Board_FindInconsistency, failing loudly when it finds something.
void Board_CheckInvariants();
