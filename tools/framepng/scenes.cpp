// The platform's own scenes: pictures, animation strips, text and the blend modes.
#include <cstdio>

#include "platform/platform.h"
#include "tools/framepng/framepng.h"

namespace {
// image <name> [frame] [scale] [degrees]: one picture centred on the checkerboard.
bool Draw_Picture(const Scene_Args& args, int) {
    if (args.empty()) return std::fprintf(stderr, "image: which picture?\n"), false;
    // The static loads the picture on the first frame and keeps it for the later ones, which get
    // the same arguments.
    static Image* img = Image_Load(args[0], IMAGE_DEFAULT);
    if (!img) return std::fprintf(stderr, "image: cannot load %s\n", args[0].c_str()), false;
    Image_MidHandle(img);
    Scene_Checkerboard();
    float s = Scene_Float(args, 2, 1);
    Draw_SetScale(s, s);
    Draw_SetRotation(Scene_Float(args, 3, 0));
    Draw_Image(img, 400, 300, Scene_Int(args, 1, 0));
    // Scale and rotation are draw state that would also apply to the caption, so both are reset
    // first.
    Draw_SetScale(1, 1);
    Draw_SetRotation(0);
    Draw_Text(args[0] + "  " + std::to_string(Image_Width(img)) + " x " +
                  std::to_string(Image_Height(img)),
              4, 588);
    return true;
}

// strip <name> <cell_w> <cell_h> <count> [first]: every cell of a strip in a numbered grid.
bool Draw_Strip(const Scene_Args& args, int) {
    if (args.size() < 4) return std::fprintf(stderr, "strip: name cell_w cell_h count\n"), false;
    int cw = Scene_Int(args, 1, 0), ch = Scene_Int(args, 2, 0), n = Scene_Int(args, 3, 0);
    static Image* img = Image_LoadAnim(args[0], cw, ch, Scene_Int(args, 4, 0), n, IMAGE_DEFAULT);
    if (!img) return std::fprintf(stderr, "strip: cannot load %s\n", args[0].c_str()), false;
    Scene_Checkerboard();
    // Each cell takes its width plus the padding: 50 wide gives 800 / 64 = 12 columns. The max
    // keeps one column for cells wider than the frame, since cols is a divisor below.
    int pad = 14, cols = std::max(1, 800 / (cw + pad));
    float fit = 1;
    // Rounds up so a part-filled last row counts: 25 cells in 12 columns make 3 rows.
    int rows = (n + cols - 1) / cols;
    // Only shrinks, never enlarges: 10 rows of 64-high cells need 780 pixels, so fit becomes about
    // 0.74. The column count stays, so the grid narrows too.
    if (rows * (ch + pad) > 580) fit = 580.0f / float(rows * (ch + pad));
    for (int i = 0; i < n; ++i) {
        float x = float((i % cols) * (cw + pad) + 2) * fit,
              y = float((i / cols) * (ch + pad) + 12) * fit;
        Draw_SetScale(fit, fit);
        Draw_Image(img, x, y, i);
        // The number is drawn at full size so it stays readable when the cells are shrunk.
        Draw_SetScale(1, 1);
        Draw_Text(std::to_string(i), x, y - 11);
    }
    return true;
}

// text <font|-> <pixel size> <text>: text in a font ("-" for the built-in one) in three colours.
bool Draw_Words(const Scene_Args& args, int) {
    if (args.size() < 3) return std::fprintf(stderr, "text: font size text\n"), false;
    static Font* font = args[0] == "-" ? nullptr : Font_Load(args[0], Scene_Int(args, 1, 16));
    // A null font is also the valid choice for "-", so null counts as a failure only when a font
    // was named.
    if (args[0] != "-" && !font)
        return std::fprintf(stderr, "text: cannot load %s\n", args[0].c_str()), false;
    Draw_SetClearColor(24, 20, 40);
    Draw_Cls();
    Font_Select(font);
    const int colours[3][3] = {{255, 255, 255}, {255, 210, 90}, {120, 200, 255}};
    for (int i = 0; i < 3; ++i) {
        Draw_SetColor(colours[i][0], colours[i][1], colours[i][2]);
        // The line step follows the selected font's height, so the three lines stay apart at any
        // size.
        Draw_Text(args[2], 20, 40.0f + float(i * (Text_Height() + 10)));
    }
    Draw_SetColor(255, 255, 255);
    Font_Select(nullptr);
    Draw_Text("width " + std::to_string(Text_Width(args[2])) + "  height " +
                  std::to_string(Text_Height()),
              20, 580);
    return true;
}

// blends: each blend mode at three alphas over a colour ramp.
bool Draw_Blends(const Scene_Args&, int) {
    Draw_SetBlend(BLEND_SOLID);
    for (int x = 0; x < 800; x += 4) {
        // Red rises from left to right as blue falls, with green fixed: x 400 gives 127, 128, 128.
        Draw_SetColor(x * 255 / 800, 128, 255 - x * 255 / 800);
        Draw_Rect(float(x), 0, 4, 600);
    }
    // Indexed by mode - 1, so the names must stay in the order of the blend mode values.
    const char* names[] = {"mask", "solid", "alpha", "light", "shade"};
    for (int mode = BLEND_MASK; mode <= BLEND_SHADE; ++mode)
        for (int i = 0; i < 3; ++i) {
            // The columns get alpha 0.25, 0.625 and 1; the label keeps five characters, such as
            // 0.625.
            float alpha = 0.25f + 0.375f * float(i);
            Draw_SetBlend(mode);
            Draw_SetAlpha(alpha);
            Draw_SetColor(250, 240, 200);
            Draw_SetRotation(float(i * 15));
            Draw_Rect(80.0f + float(i) * 230, 20.0f + float(mode - 1) * 115, 150, 70);
            // The state goes back to upright, opaque alpha blending so that the label looks the
            // same whichever mode its rectangle used.
            Draw_SetRotation(0);
            Draw_SetBlend(BLEND_ALPHA);
            Draw_SetAlpha(1);
            Draw_SetColor(0, 0, 0);
            Draw_Text(std::string(names[mode - 1]) + " " + std::to_string(alpha).substr(0, 5),
                      84.0f + float(i) * 230, 24.0f + float(mode - 1) * 115);
        }
    Draw_SetColor(255, 255, 255);
    return true;
}

// The constructors run in this order within the file, which is also the order --help-style usage
// text lists these scenes in.
Frame_Scene_Register image{
    {"image", "<name> [frame] [scale] [degrees]", "one picture", Draw_Picture}};
Frame_Scene_Register strip{
    {"strip", "<name> <cell_w> <cell_h> <count> [first]", "every cell of a strip", Draw_Strip}};
Frame_Scene_Register text{{"text", "<font|-> <size> <text>", "a line of text", Draw_Words}};
Frame_Scene_Register blends{{"blends", "", "the five blend modes", Draw_Blends}};
} // namespace
