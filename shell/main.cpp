// Sparkvale's entry point. The game takes no command line.
#include "shell/startup.h"

int main() { return Program_Entry(); }
