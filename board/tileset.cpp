#include "board/tileset.h"

#include "platform/files.h"
#include "platform/image.h"
#include "platform/system.h"
#include "platform/values.h"

void Tilesets_Init() {
    Tilesets_Count = 0;
    Tileset_Selected = 0;
    for (Tileset& t : Tilesets) t = Tileset{};
    Shadow_Tileset = Tileset{};
    Tilesets_Add(7, "Gem");
    for (auto& pair : Tileset_Mix) pair[0] = pair[1] = 0;
}

void Tilesets_Add(int count, const std::string& name) {
    if (Tilesets_Count >= Tilesets_Max) return;
    Tileset_Load(&Tilesets[Tilesets_Count], count, name);
    Tilesets_Count += 1;
}

void Tileset_Load(Tileset* tileset, int count, const std::string& name) {
    if (count > Tileset_Max_Tiles) count = Tileset_Max_Tiles;
    tileset->tiles_count = count;
    tileset->filename = name;
    std::string text;
    if (!File_ReadText(Tiles_List_Name, &text)) System_Fatal("cant open tiles.txt");
    for (int i = 0; i < count; ++i) {
        Tile& tile = tileset->tiles[i];
        if (Tileset_ParseEntry(text, name, i, &tile) == 0) {
            tile.img_dx = 64;
            tile.img_dy = 64;
            tile.img_count = 34;
            tile.anim_period = 40;
        }
        tile.image = Image_LoadAnim("incbin::images/pieces/" + name + std::to_string(i) + ".png",
                                    tile.img_dx, tile.img_dy, 0, tile.img_count, IMAGE_FILTERED);
    }
}

// The integer from p up to the first of the given stop characters (or the end); p moves past it.
static std::string Field_Until(const std::string& text, size_t* p, const char* stops) {
    size_t end = text.find_first_of(stops, *p);
    if (end == std::string::npos) end = text.size();
    std::string field = text.substr(*p, end - *p);
    *p = end < text.size() ? end + 1 : end;
    return field;
}

int Tileset_ParseEntry(const std::string& text, const std::string& name, int i, Tile* tile) {
    const std::string key = name + std::to_string(i) + "=";
    // A plain search of the whole text: the first occurrence wins, even inside a comment.
    const size_t at = text.find(key);
    if (at == std::string::npos) System_Fatal("cant find " + key + " in tiles.txt");
    size_t p = at + key.size();
    tile->img_dx = Text_ToInt(Field_Until(text, &p, ","));
    tile->img_dy = Text_ToInt(Field_Until(text, &p, ","));
    tile->img_count = Text_ToInt(Field_Until(text, &p, ","));
    // The rate ends at the line end, CR or LF, so a list written with bare LF reads the same.
    const int rate = Text_ToInt(Field_Until(text, &p, "\r\n"));
    if (rate <= 0) System_Fatal("cant find a frame rate for " + key + " in tiles.txt");
    tile->anim_period = 1000 / rate;
    return 1;
}

Tile* Tileset_TileForColor(int c) {
    if (Tileset_Selected == -1) {
        const int m = (c >= 0 && c < 16) ? c : 0;
        int set = Tileset_Mix[m][0], tile = Tileset_Mix[m][1];
        if (set < 0 || set >= Tilesets_Max) set = 0;
        if (tile < 0 || tile >= Tileset_Max_Tiles) tile = 0;
        return &Tilesets[set].tiles[tile];
    }
    Tileset& set =
        Tilesets[Tileset_Selected >= 0 && Tileset_Selected < Tilesets_Max ? Tileset_Selected : 0];
    int k = c - 1;
    const int n = set.tiles_count > 0 ? set.tiles_count : 1;
    // Higher colours wrap round the tileset; a colour below 1 (only a damaged file) gets tile 0.
    if (k >= n) k %= n;
    if (k < 0) k = 0;
    return &set.tiles[k];
}
