// The replay runs in a program of its own, so no other test's leftovers (the clock, the hint's
// timer, the frame count) reach the session; it starts the game with the shell's fixtures.
#include "shell/shell_fixture.cpp"
#include "shell/startup_fixture.cpp"
