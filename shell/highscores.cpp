#include "shell/highscores.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/bytes.h"
#include "platform/frametimer.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/resources.h"

namespace {
constexpr int Empty_Time_Base = 4096; // an initialised empty slot's played time: 4096 + index
constexpr int Slot_Fields = Highscore_Slot_Bytes / 4;

// The slot's fourteen fields in file order.
constexpr int Highscore_Slot::*Fields[Slot_Fields] = {
    &Highscore_Slot::user_id,   &Highscore_Slot::score,       &Highscore_Slot::start_level,
    &Highscore_Slot::end_level, &Highscore_Slot::played_time, &Highscore_Slot::name1,
    &Highscore_Slot::name2,     &Highscore_Slot::name3,       &Highscore_Slot::name4,
    &Highscore_Slot::name5,     &Highscore_Slot::name6,       &Highscore_Slot::name7,
    &Highscore_Slot::name8,     &Highscore_Slot::name9};
int* Field(Highscore_Slot& s, int i) { return &(s.*Fields[i]); }

std::string Scores_Image() {
    std::string image(Highscores_FileBytes, '\0');
    auto* out = reinterpret_cast<unsigned char*>(image.data());
    for (Highscore_Slot& s : Highscores)
        for (int f = 0; f < Slot_Fields; ++f, out += 4) {
            Bytes_PutLe32(out, uint32_t(*Field(s, f)));
        }
    return image;
}

// Whole fields only: a file cut inside a field leaves that field as it was.
void Read_Image(const std::string& bytes) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t fields = std::min<size_t>(bytes.size(), Highscores_FileBytes) / 4;
    for (size_t i = 0; i < fields; ++i, in += 4)
        *Field(Highscores[i / Slot_Fields], int(i % Slot_Fields)) = int(Bytes_Le32(in));
}

// ---- the dialog's layout, from the panel's top left --------------------------------------------
constexpr int Header_Dy = 64, Rows_Dy = 92, Row_H = 18;
constexpr int Col_User = 34, Col_Score = 114, Col_Time = 194;
constexpr int Head_First = 294, Head_Last = 402; // the level headers...
constexpr int Col_First = 326, Col_Last = 434;   // ...and their numbers, under the header's middle
constexpr int Reset_Dx = 180;                    // "Reset HighScore" right of "Ok"
constexpr int Name_Room = Col_Score - Col_User - 6;  // a name keeps clear of the score beside it
constexpr int Score_Room = Col_Time - Col_Score - 6; // and a score of the time beside it

// A name or score wider than its column steps the font down, then shrinks about the row's
// middle, so that it never runs into the column beside it.
void Fitted_Text(const std::string& text, int x, int y, int room) {
    Font* const font = Font_Selected();
    const Caption_Fit fit = Text_FitWidth(text, font, room);
    Font_Select(fit.font);
    if (fit.scale < 1.0f)
        DrawText_Scaled(text, fit.scale, float(x), y + Text_Height() * 0.5f);
    else
        Draw_Text(text, x, y);
    Font_Select(font);
}

void Row_Draw(int i) {
    const Highscore_Slot& s = Highscores[i];
    if (s.user_id == -1) return; // an empty slot keeps its row
    const int x = HighscoresDialog_X, y = HighscoresDialog_Y + Rows_Dy + Row_H * i;
    if (i == Highscores_Highlight) {
        Draw_SetColor(64, 64, 192);
        Draw_SetAlpha(0.5f);
        Draw_Rect(x, y, HighscoresDialog_W, Row_H);
        Draw_SetAlpha(1);
        Draw_SetColor(255, 255, 64);
    } else {
        Draw_SetColor(0, 255, 255);
    }
    Fitted_Text(Highscore_NameOf(s), x + Col_User, y, Name_Room);
    Fitted_Text(std::to_string(s.score), x + Col_Score, y, Score_Room);
    Draw_Text(Time_FormatHMS(s.played_time), x + Col_Time, y);
    Draw_Text(std::to_string(s.start_level), x + Col_First, y);
    Draw_Text(std::to_string(s.end_level), x + Col_Last, y);
}
} // namespace

// ---- the table ---------------------------------------------------------------------------------

void Highscores_FillDefaults() {
    for (int i = 0; i < Highscores_Count; ++i) {
        Highscores[i] = Highscore_Slot{};
        Highscores[i].user_id = -1;
        Highscores[i].played_time = Empty_Time_Base + i;
    }
}

void Highscores_Init() {
    Highscores_Path = Data_Dir + "/highscores.dat";
    Highscores_Writable = 1;
    Highscores_Unsaved = 0;
    Highscores_FillDefaults();
    if (File_Exists(Highscores_Path)) {
        if (File_Size(Highscores_Path) == Highscores_FileBytes) {
            if (!File_CanWrite(Highscores_Path)) {
                // Shown and played with, never overwritten.
                Highscores_Writable = 0;
                System_MessageBox("The highscores file highscores.dat cannot be written.\n"
                                  "New highscores of this game will not be kept.");
            }
            Highscores_Load(); // an unreadable file is made again from the empty table
            return;
        } else if (!File_CanWrite(Highscores_Path)) {
            // Not a file the game may replace (a pipe, a device, a read-only file): it is left as
            // it is, and the table lives for this run only.
            Highscores_Writable = 0;
            System_MessageBox("The highscores file highscores.dat cannot be written.\n"
                              "New highscores of this game will not be kept.");
            return;
        } else {
            // Another layout: its entries cannot be trusted, so the table starts again, the old
            // file kept aside as a damaged progress file is. One that cannot be is left as it is.
            const std::string aside = Config_MoveAside(Highscores_Path);
            if (aside.empty()) {
                Highscores_Writable = 0;
                System_MessageBox("The highscores file highscores.dat is damaged and cannot be "
                                  "kept aside (" +
                                  File_ProblemText(File_LastProblem()) +
                                  "), so it stays as it is.\nNew highscores of this game will "
                                  "not be kept.");
                return;
            }
            const std::string kept = aside.substr(aside.find_last_of('/') + 1);
            System_MessageBox(
                "highscores format updated, old data erased\nThe old file was kept as " + kept +
                ".");
        }
    }
    if (!Highscores_Save())
        std::fprintf(stderr, "Cant create Highscores File! The table is kept for this run only.\n");
}

bool Highscores_Load() {
    std::string bytes;
    if (!File_ReadText(Highscores_Path, &bytes)) {
        // Gone or unreadable since it was last read: the table in memory is the truth, and the
        // file is made again from it.
        std::fprintf(stderr, "Error loading highscores: cant open file!\n");
        Highscores_Save();
        return false;
    }
    Read_Image(bytes);
    return true;
}

bool Highscores_Save() {
    Highscores_Unsaved = 1; // until the file has taken the table
    if (!Highscores_Writable) return false;
    if (File_Exists(Highscores_Path) && !File_CanWrite(Highscores_Path)) {
        std::fprintf(stderr, "Error saving highscores: cant open/create file!\n");
        return false;
    }
    std::string image = Scores_Image();
    // The file is written over, never cut: bytes past the table stay where they are.
    std::string old;
    if (File_Size(Highscores_Path) > Highscores_FileBytes && File_ReadText(Highscores_Path, &old))
        image.append(old, Highscores_FileBytes, std::string::npos);
    if (!File_WriteAtomic(Highscores_Path, image.data(), image.size())) {
        std::fprintf(stderr, "Error saving highscores: cant open/create file!\n");
        return false;
    }
    Highscores_Unsaved = 0;
    return true;
}

int Highscore_FindRank(int score) {
    for (int i = 0; i < Highscores_Count; ++i)
        if (Highscores[i].score < score) return i;
    return -1;
}

void Highscore_Insert(int rank, const Highscore_Slot& slot) {
    if (rank < 0 || rank >= Highscores_Count) return;
    for (int i = Highscores_Count - 2; i >= rank; --i) Highscores[i + 1] = Highscores[i];
    Highscores[rank] = slot;
}

void Highscores_Reset() {
    for (Highscore_Slot& s : Highscores) {
        s.user_id = -1;
        s.score = 0;
    }
    Highscores_Save();
    Dialog_Close();
}

std::string Highscore_NameOf(const Highscore_Slot& slot) {
    std::string name;
    for (auto field : Highscore_Name) {
        const int c = slot.*field;
        if (Name_CharAllowed(c)) name += char(c);
    }
    return name;
}

// ---- the dialog --------------------------------------------------------------------------------

void HighscoresDialog_Open(int row) {
    Highscores_Highlight = row;
    HighscoresDialog_X = 123;
    HighscoresDialog_Y = 165;
    if (HighscoresDialog_Buttons.Empty()) {
        const int x = HighscoresDialog_X + HighscoresDialog_W / 2 - Button_KV_W / 2;
        const int y = HighscoresDialog_Y + HighscoresDialog_H - Button_KV_H - 26;
        HighscoresDialog_Buttons.Append(
            ButtonAnim::CreateType(BUTTON_TYPE_KV, x, y, "Ok", Dialog_Close, 0));
        HighscoresDialog_Buttons.Append(ButtonAnim::CreateType(
            BUTTON_TYPE_KV, x + Reset_Dx, y, "Reset HighScore", Highscores_Reset, 0));
    }
    // Another copy of the game may have played meanwhile; but a table the file could not take
    // holds this run's entries, the one just placed among them.
    if (Highscores_Unsaved == 0) Highscores_Load();
    Dialog_DropKeys({VK_ESCAPE});
    Dialog_Open(HighscoresDialog_Update, HighscoresDialog_Draw, 0);
}

void HighscoresDialog_Update() {
    if (Input_KeyHit(VK_ESCAPE)) Dialog_Close();
    HighscoresDialog_Buttons.ForEach([](ButtonAnim* b) { b->Update(); });
}

void HighscoresDialog_Draw() {
    const int x = HighscoresDialog_X, y = HighscoresDialog_Y;
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetAlpha(1);
    Draw_SetColor(255, 255, 255);
    Draw_Image(Img_Highscores, x, y);

    Font_Select(Font_Squealer16);
    Draw_SetColor(255, 255, 0);
    Draw_Text("User", x + Col_User, y + Header_Dy);
    Draw_Text("Score", x + Col_Score, y + Header_Dy);
    Draw_Text("Total Time", x + Col_Time, y + Header_Dy);
    Draw_Text("First Level", x + Head_First, y + Header_Dy);
    Draw_Text("Last Level", x + Head_Last, y + Header_Dy);

    Font_Select(Font_Squealer14);
    for (int i = 0; i < Highscores_Count; ++i) Row_Draw(i);

    Draw_SetColor(255, 255, 255);
    HighscoresDialog_Buttons.ForEach([](ButtonAnim* b) { b->Draw(); });
}
