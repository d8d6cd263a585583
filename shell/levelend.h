// The level-end screen: the banner, the flying tiles and fireworks, the level-done dialog and
// the way on.
#pragma once

// The celebration gems: a tileset and three of its tiles.
inline int Win_Tileset_Id = 0;
inline int Win_Tiles[3] = {0, 1, 2};

void LevelEnd_Frame();
