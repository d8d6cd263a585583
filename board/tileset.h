// Tilesets: the gem pictures, described by the embedded tile list "images/pieces/tiles.txt" (per
// tile: frame width, height, frame count and frames per second) and loaded as animation strips.
#pragma once
#include <string>

struct Image;

struct Tile {
    Image* image = nullptr; // animation strip
    int img_dx = 0;         // frame width
    int img_dy = 0;         // frame height
    int img_count = 0;      // frames
    int anim_period = 0;    // ms per frame
};

constexpr int Tileset_Max_Tiles = 16;
constexpr int Tilesets_Max = 16;

struct Tileset {
    int tiles_count = 0;
    Tile tiles[Tileset_Max_Tiles];
    std::string filename; // the tileset's name, e.g. "Gem"
};

// ---- tilesets ---------------------------------------------------------------------------
inline Tileset Tilesets[Tilesets_Max];
inline int Tilesets_Count = 0;
inline int Tileset_Selected = 0;    // whose tiles the gem colours use; -1 would be the random mix
inline int Tileset_Mix[16][2] = {}; // per colour (tileset, tile) of the random mix
inline Tileset Shadow_Tileset;      // never loaded: gems have no shadow

inline const char* const Tiles_List_Name = "incbin::images/pieces/tiles.txt";

void Tilesets_Init();
void Tilesets_Add(int count, const std::string& name);
void Tileset_Load(Tileset* tileset, int count, const std::string& name);
// Finds name + i + "=" in the tile list text and reads the four values into tile; 1 on success.
// A missing key or a rate that is not a positive number followed by a line end is fatal.
int Tileset_ParseEntry(const std::string& text, const std::string& name, int i, Tile* tile);
// The tile of gem colour c (1-7 give tiles 0-6; higher colours wrap).
Tile* Tileset_TileForColor(int c);
