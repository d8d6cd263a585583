#include "shell/savedmatch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "board/hammer.h"
#include "board/levelfile.h"
#include "board/score.h"
#include "platform/bytes.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/levelflow.h"
#include "shell/resources.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "shell/timer.h"

namespace {

constexpr int Panel_W = 400, Panel_H = 230;

struct Match_Dialog {
    int x = 0, y = 0;
    ButtonAnim* resume = nullptr;
    ButtonAnim* fresh = nullptr;
};
Match_Dialog Match_Dlg;

std::string Saved_Path(const char* extension) {
    return Data_Dir + "/match_" + std::to_string(Player_Crt) + extension;
}

// What a damaged record may not bring back: the score, lives and hammer charge are added to and
// the clock counted down every frame, so values near the ends of an int would overflow there.
// The bounds lie far beyond anything play reaches (a billion points; a day on one level's clock,
// twenty times which still fits the time bonus), so a sound record reads back unchanged.
constexpr int Record_Count_Max = 1 << 30;
constexpr int Record_Time_Max_Ms = 24 * 3600 * 1000;

int Keep_Count(int v) { return std::clamp(v, 0, Record_Count_Max); }
int Keep_Time(int v, int lowest) { return std::clamp(v, lowest, Record_Time_Max_Ms); }

// A level the game can load: the number comes from a file in the player's folder.
bool Playable(int level) {
    return level >= 1 && level <= Level_Last && level < Levels_Max && Level_Exists[level] != 0;
}

// The record as the file holds it, and the size it declares. The bytes read are the declared
// size kept to what the record knows and to what the file holds, so a short, empty or oversized
// file never reads past either; the fields beyond stay 0. False when it cannot be opened.
bool Read_Record(Match_File* rec, int* declared) {
    const std::string path = Match_RecordPath();
    if (!File_CanWrite(path)) return false;
    Stream* s = Stream_Open(path, STREAM_READ);
    if (!s) return false;
    unsigned char head[Match_File_Bytes] = {}; // a longer file's first bytes are the record
    const long got = long(Stream_Read(s, head, sizeof head));
    Stream_Close(s);
    *declared = got >= 4 ? int32_t(Bytes_Le32(head)) : 0;
    const long n = std::clamp<long>(*declared, 0, got);
    unsigned char block[Match_File_Bytes] = {};
    std::memcpy(block, head, size_t(n));
    int32_t fields[Match_File_Bytes / 4];
    for (int i = 0; i < Match_File_Bytes / 4; ++i) fields[i] = int32_t(Bytes_Le32(block + 4 * i));
    std::memcpy(rec, fields, sizeof *rec);
    return true;
}

// Level_Load ends the game on a file it cannot open, so the snapshot is looked at first.
bool Snapshot_Load() {
    const std::string path = Match_SnapshotPath();
    Stream* s = Stream_Open(path, STREAM_READ);
    if (!s) return false;
    Stream_Close(s);
    return Level_Load(path, Level_Crt);
}

} // namespace

std::string Match_RecordPath() { return Saved_Path(".qzm"); }
std::string Match_SnapshotPath() { return Saved_Path(".qzl"); }

int Match_Exists() {
    Match_File rec;
    int declared = 0;
    return Read_Record(&rec, &declared) && Playable(rec.LevelCrt) ? 1 : 0;
}

bool Match_Load() {
    Match_File rec;
    int declared = 0;
    if (!Read_Record(&rec, &declared)) System_Fatal("Match_Load(): cant open match file!");
    if (!Playable(rec.LevelCrt)) {
        System_MessageBox("The saved match in match_" + std::to_string(Player_Crt) +
                          ".qzm is damaged and cannot be resumed.");
        return false;
    }
    if (declared > Match_File_Bytes)
        System_MessageBox("Match_Load(): size read bigger! Newer version?");
    else if (declared < Match_File_Bytes)
        System_MessageBox("Match_Load(): size read smaller! Older version?");

    Score_Restore(Keep_Count(rec.Score), Keep_Count(rec.Lives), std::max(rec.PlayedTime, 0),
                  Keep_Count(rec.Score_Start_Level));
    Match_Level_First = rec.LevelFirst;
    Level_Crt = rec.LevelCrt;
    Match_Level_Running = rec.LevelCrt_IsRunning;
    Relaxed_Mode = rec.Relaxed_Mode;
    Hammer_SetPoints(Keep_Count(rec.Hammer_Points));
    // A relaxed clock runs on below zero.
    Clock_Set(Keep_Time(rec.Time_Left, -Record_Time_Max_Ms), Keep_Time(rec.Time_Bought, 0));
    return true;
}

bool Match_Save(int level) {
    Match_File rec;
    rec.size = Match_File_Bytes;
    rec.Lives = Match_Lives;
    rec.Score = Match_Score;
    rec.LevelFirst = Match_Level_First;
    rec.LevelCrt = level;
    rec.PlayedTime = Match_Played_Time;
    rec.LevelCrt_IsRunning = Match_Level_Running;
    rec.Relaxed_Mode = Relaxed_Mode;
    rec.Hammer_Points = Hammer_Points;
    rec.Score_Start_Level = Score_Start_Level;
    rec.Time_Left = Time_Left;
    rec.Time_Bought = Time_Bought;

    int32_t fields[Match_File_Bytes / 4];
    std::memcpy(fields, &rec, sizeof rec);
    unsigned char bytes[Match_File_Bytes];
    for (int i = 0; i < Match_File_Bytes / 4; ++i)
        Bytes_PutLe32(bytes + 4 * i, uint32_t(fields[i]));
    // Through a temporary file: a crash mid-save leaves the previous record whole.
    if (File_WriteAtomic(Match_RecordPath(), bytes, sizeof bytes)) {
        Match_SaveFailing = 0;
        return true;
    }
    // Play goes on without a saved match; the player hears of it once, and again only after a
    // save worked in between. What the files hold stays as it was.
    const int problem = File_LastProblem();
    if (Match_SaveFailing == 0)
        System_ErrorBox(
            "The match could not be saved " + Config_WhereAndWhy(Match_RecordPath(), problem) +
            "." +
            (Config_FolderUnwritable(problem)
                 ? "\nA saved match cannot be offered while the folder cannot be written."
                 : "") +
            "\nYou can play on, but this match cannot be resumed later while saving it fails.\n"
            "The files keep what they held at the last save.");
    Match_SaveFailing = 1;
    return false;
}

bool Match_SaveAll(int level, int running) {
    Match_Level_Running = running;
    // The record names the level the match goes on at, which only the progress file makes
    // playable: it is written only over progress that reached the disk, so a full disk never
    // leaves a saved match at a level the map shows locked. The player has been told.
    if (!Config_SaveBinary()) return false;
    if (running == 1) {
        // The record first says the level's beginning: a board is written only where its record
        // can be, so a snapshot on disk is never replaced while its record stays behind, and a
        // crash between the two leaves a record that does not point to a board half saved.
        Match_Level_Running = 0;
        if (!Match_Save(level)) return false;
        // One that cannot be written (the disk just filled, a folder in its place) costs the
        // level's progress, not the game.
        if (!Level_Write(Match_SnapshotPath())) {
            System_ErrorBox("The board of level " + std::to_string(level) + " could not be saved " +
                            Config_WhereAndWhy(Match_SnapshotPath(), File_LastProblem()) +
                            ".\nThe saved match goes on at the beginning of level " +
                            std::to_string(level) + ".");
            return true;
        }
        Match_Level_Running = 1;
    }
    return Match_Save(level);
}

void Match_New() {
    Score_NewMatch();
    Match_Level_First = Level_Crt;
    // A missing file is no error. The board goes only with its record: something that is not a
    // file in the record's place (a pipe, a folder) is left alone, and the board beside it too.
    if (File_Delete(Match_RecordPath()) || File_LastProblem() == FILE_PROBLEM_MISSING)
        File_Delete(Match_SnapshotPath());
}

void Match_Resume() {
    if (!Match_Load()) {
        Level_LoadCurrent();
        return;
    }
    if (Match_Level_Running == 1) {
        if (Snapshot_Load()) {
            // Loading the board reset the level's clock; the record has the one it was left with.
            Match_Load();
            // A relaxed match lets the clock run on below zero, and an older record has none: a
            // timed match resumed from such a record starts the level's clock afresh rather than
            // timing out at once.
            if (Relaxed_Mode == 0 && Time_Left <= 0) Clock_Set(Time_Max, 0);
            return;
        }
        System_MessageBox("The board of the saved match cannot be read: level " +
                          std::to_string(Level_Crt) + " starts again from its beginning.");
    }
    Level_LoadCurrent();
}

// ---- the resume dialog -------------------------------------------------------------------------

void MatchDialog_Open() {
    Match_Dialog& d = Match_Dlg;
    d.x = Screen_CX - Panel_W / 2;
    d.y = Screen_CY - Panel_H / 2;
    if (!d.resume) {
        const int y = d.y + Panel_H - 20 - Button_KV_H;
        d.resume =
            ButtonAnim::CreateType(BUTTON_TYPE_KV, d.x + 32, y, "Resume", MatchDialog_OnResume, 0);
        d.fresh = ButtonAnim::CreateType(BUTTON_TYPE_KV, d.x + Panel_W - 32 - Button_KV_W, y,
                                         "New match", MatchDialog_OnNewMatch, 0);
    }
    // The menu below keeps its input; it hides its own buttons while a dialog is open.
    Dialog_DropKeys({VK_ESCAPE});
    Dialog_Open(MatchDialog_Update, MatchDialog_Draw, 1);
}

void MatchDialog_Update() {
    Match_Dlg.resume->Update();
    Match_Dlg.fresh->Update();
    if (Input_KeyHit(VK_ESCAPE)) Dialog_Close(); // nothing else: the screen below stays
}

void MatchDialog_Draw() {
    const Match_Dialog& d = Match_Dlg;
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetAlpha(1);
    Draw_ImageRect(Img_Frame, d.x, d.y, Panel_W, Panel_H);
    Font_Select(Font_Squealer20);
    Draw_SetColor(32, 208, 255);
    Draw_Text("Resume Current Match ?", d.x + 48, d.y + 10);
    Draw_SetColor(255, 255, 255);
    d.resume->Draw();
    d.fresh->Draw();
}

void MatchDialog_OnResume() {
    Level_NewStarted = 1;
    Screen_Set(SCREEN_LEVEL_INTRO); // the intro loads level Level_Crt from its file...
    Match_Resume();                 // ...and the saved board, if any, replaces it
    Dialog_Close();
}

void MatchDialog_OnNewMatch() {
    Match_New();
    Screen_Set(SCREEN_LEVEL_MAP);
    Dialog_Close();
}
