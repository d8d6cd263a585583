// The board pictures of the rules tests, shared with the shell's tests of the tutorial, which
// reads and points at what the board holds.
#include "board/ascii_board_fixture.cpp"
