#include "board/autoplay.h"

// Stand-in until auto-play is built.
void AutoPlay_Update() {}
