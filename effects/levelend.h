// The level-end effects (the tiles flying off, the win banners, the tumbling celebration gems):
// what the level-end screen tells them. Their routines are declared with the other effect kinds
// in effects/gfx.h.
#pragma once

// The celebration gems of the tumbling fireworks: a tileset and three of its tiles, picked by the
// level-end screen when the tiles fly off.
inline int Win_Tileset_Id = 0;
inline int Win_Tiles[3] = {0, 1, 2};
