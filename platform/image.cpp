// Images: PNG and JPEG decoded into CPU pixel maps at load time (so pictures load before the
// window opens), cut into cells, and turned into textures on first draw. Each image's cells are
// laid out on one or more texture pages with a one-pixel border copied from the cell's edge, so
// filtered scaling never bleeds the neighbouring cell in; a strip wider than the renderer's
// largest texture simply wraps onto more rows or pages.
#include "platform/image.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "platform/embed.h"
#include "platform/files.h"
#include "platform/sdl_state.h"

namespace {
constexpr int Max_Side = 4096;   // larger pictures are refused: no game picture comes near it
constexpr int Max_Frames = 4096; // cells of one strip

struct Image_Page {
    SDL_Texture* tex[TEX_VARIANTS] = {}; // made on first draw in a blend that needs the variant
    bool opaque[TEX_VARIANTS] = {};      // no texel of the variant lets anything through
    int w = 0, h = 0;
};
} // namespace

struct Image {
    int width = 0, height = 0; // of one cell
    int channels = 4;          // 3: RGB as decoded, 4: RGBA
    int flags = 0;
    float handle_x = 0, handle_y = 0;
    int frame_count = 0;
    // Cell pixels, width * channels per row. An embedded picture lets them go once they are in
    // its textures and decodes them again if a texture must be remade; pictures the game reads
    // or writes (dynamic, created, read through a lock) and pictures from disk keep them.
    std::vector<std::vector<unsigned char>> frames;
    std::string source; // the embedded file, and the cells cut from it
    bool strip = false;
    int first = 0;
    bool keep_pixels = true;

    // Texture side, made on first draw.
    int gutter = 1;
    std::vector<Image_Page> pages;
    std::vector<int> frame_page;
    std::vector<SDL_Rect> frame_rect; // the cell inside its page, without the border
    bool layout_done = false;
    bool stale[TEX_VARIANTS] = {true, true, true}; // pixels changed since the variant was filled
};

namespace {
std::unordered_set<Image*>& Live_Images() {
    static std::unordered_set<Image*> set;
    return set;
}

bool Masked(const Image* img) { return (img->flags & IMAGE_MASKED) && img->channels == 3; }
bool Filtered(const Image* img) { return img->flags & (IMAGE_FILTERED | IMAGE_MIPMAPPED); }

// --- decoders ---------------------------------------------------------------------------------

struct Png_Reader {
    const unsigned char* data;
    size_t size, pos;
};

void Png_Read(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<Png_Reader*>(png_get_io_ptr(png));
    if (r->pos + n > r->size) png_error(png, "truncated");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

void Png_Warning(png_structp, png_const_charp) {}
// A bad picture is reported as missing, without a line on the console.
[[noreturn]] void Png_Error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

struct Jpeg_Error {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    bool truncated;
};

void Jpeg_ErrorExit(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<Jpeg_Error*>(cinfo->err)->jump, 1);
}

void Jpeg_Message(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<Jpeg_Error*>(cinfo->err);
    // A file that ends early decodes as grey: treat it as corrupt, not as a picture.
    if (level < 0 && err->mgr.msg_code == JWRN_JPEG_EOF) err->truncated = true;
}

// Copies the cell at (cx, cy) of the picture; the parts outside the picture stay transparent.
std::vector<unsigned char> Cut_Cell(const std::vector<unsigned char>& pic, int pw, int ph, int ch,
                                    int cx, int cy, int cw, int chh) {
    std::vector<unsigned char> cell(size_t(cw) * chh * ch, 0);
    for (int y = 0; y < chh; ++y) {
        int sy = cy + y;
        if (sy < 0 || sy >= ph) continue;
        int x0 = std::max(cx, 0), x1 = std::min(cx + cw, pw);
        if (x1 <= x0) continue;
        std::memcpy(&cell[(size_t(y) * cw + (x0 - cx)) * ch], &pic[(size_t(sy) * pw + x0) * ch],
                    size_t(x1 - x0) * ch);
    }
    return cell;
}

bool Decode_File(const std::string& name, int* w, int* h, int* ch, std::vector<unsigned char>* pic);

// The picture's cells as decoded: the whole picture, or `count` cells of cell_w x cell_h from
// cell `first` on, counted row by row.
bool Decode_Cells(const std::string& name, bool strip, int cell_w, int cell_h, int first, int count,
                  int* pic_w, int* pic_h, int* ch,
                  std::vector<std::vector<unsigned char>>* frames) {
    std::vector<unsigned char> pic;
    if (!Decode_File(name, pic_w, pic_h, ch, &pic)) return false;
    frames->clear();
    if (!strip) {
        frames->push_back(std::move(pic));
        return true;
    }
    const int cols = std::max(1, *pic_w / cell_w);
    frames->reserve(count);
    for (int i = first; i < first + count; ++i)
        frames->push_back(Cut_Cell(pic, *pic_w, *pic_h, *ch, (i % cols) * cell_w,
                                   (i / cols) * cell_h, cell_w, cell_h));
    return true;
}

// The CPU pixels, decoded again from the embedded file when they were let go.
bool Ensure_Pixels(Image* img) {
    if (!img->frames.empty()) return true;
    if (img->source.empty()) return false;
    int w = 0, h = 0, ch = 0;
    std::vector<std::vector<unsigned char>> frames;
    if (!Decode_Cells(img->source, img->strip, img->width, img->height, img->first,
                      img->frame_count, &w, &h, &ch, &frames) ||
        ch != img->channels || int(frames.size()) != img->frame_count)
        return false;
    img->frames = std::move(frames);
    return true;
}

void Release_Pixels(Image* img) {
    if (img->keep_pixels) return;
    img->frames.clear();
    img->frames.shrink_to_fit();
}

// --- texture pages ------------------------------------------------------------------------------

void Plan_Layout(Image* img) {
    int frames = img->frame_count;
    img->gutter = 1;
    if (img->width + 2 > Sdl.max_texture_w || img->height + 2 > Sdl.max_texture_h) img->gutter = 0;
    int slot_w = img->width + 2 * img->gutter, slot_h = img->height + 2 * img->gutter;
    int limit_w = std::min(Sdl.max_texture_w, 8192), limit_h = std::min(Sdl.max_texture_h, 8192);
    int cols = std::max(1, std::min(frames, limit_w / std::max(slot_w, 1)));
    int rows_per_page = std::max(1, limit_h / std::max(slot_h, 1));
    int per_page = cols * rows_per_page;
    img->pages.clear();
    img->frame_page.assign(frames, 0);
    img->frame_rect.assign(frames, SDL_Rect{});
    for (int i = 0; i < frames; ++i) {
        int page = i / per_page, k = i % per_page;
        if (page >= int(img->pages.size())) {
            int left = frames - page * per_page;
            int used_cols = std::min(cols, left);
            int used_rows = std::min(rows_per_page, (left + cols - 1) / cols);
            Image_Page p;
            p.w = used_cols * slot_w;
            p.h = used_rows * slot_h;
            img->pages.push_back(p);
        }
        img->frame_page[i] = page;
        img->frame_rect[i] = {(k % cols) * slot_w + img->gutter, (k / cols) * slot_h + img->gutter,
                              img->width, img->height};
    }
    img->layout_done = true;
}

uint32_t Texel(const Image* img, const unsigned char* p, int variant) {
    uint32_t r = p[0], g = p[1], b = p[2];
    uint32_t a = img->channels == 4 ? p[3] : 255;
    if (Masked(img) && r == 0 && g == 0 && b == 0) a = 0;
    if (variant == TEX_MASK) a = a < 128 ? 0 : 255;
    if (a == 0) return 0;
    if (variant == TEX_PREMULTIPLIED) {
        r = (r * a + 127) / 255;
        g = (g * a + 127) / 255;
        b = (b * a + 127) / 255;
    }
    return (a << 24) | (r << 16) | (g << 8) | b;
}

void Fill_Page(const Image* img, int page, int variant, std::vector<uint32_t>* out) {
    const Image_Page& p = img->pages[page];
    out->assign(size_t(p.w) * p.h, 0);
    int w = img->width, h = img->height, ch = img->channels, gut = img->gutter;
    for (size_t f = 0; f < img->frames.size(); ++f) {
        if (img->frame_page[f] != page) continue;
        const SDL_Rect& r = img->frame_rect[f];
        const unsigned char* src = img->frames[f].data();
        // Rows and columns of the border repeat the cell's edge pixels.
        for (int y = -gut; y < h + gut; ++y) {
            int sy = std::clamp(y, 0, h - 1);
            uint32_t* row = out->data() + size_t(r.y + y) * p.w + r.x;
            for (int x = -gut; x < w + gut; ++x) {
                int sx = std::clamp(x, 0, w - 1);
                row[x] = Texel(img, src + (size_t(sy) * w + sx) * ch, variant);
            }
        }
    }
}

// Filtered scaling mixes a transparent texel's colour into its visible neighbour; giving every
// transparent texel the average colour of the visible ones around it keeps edges from going dark.
void Bleed_Edges(std::vector<uint32_t>* px, int w, int h) {
    std::vector<uint32_t> src = *px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (src[size_t(y) * w + x] >> 24) continue;
            uint32_t r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    uint32_t p = src[size_t(ny) * w + nx];
                    if (!(p >> 24)) continue;
                    r += (p >> 16) & 255;
                    g += (p >> 8) & 255;
                    b += p & 255;
                    ++n;
                }
            if (n) (*px)[size_t(y) * w + x] = ((r / n) << 16) | ((g / n) << 8) | (b / n);
        }
}

bool Upload(Image* img, int variant) {
    if (!Ensure_Pixels(img)) return false;
    if (!img->layout_done) Plan_Layout(img);
    std::vector<uint32_t> px;
    for (size_t i = 0; i < img->pages.size(); ++i) {
        Image_Page& p = img->pages[i];
        SDL_Texture*& tex = p.tex[variant];
        if (!tex) {
            tex = SDL_CreateTexture(Sdl.renderer, SDL_PIXELFORMAT_ARGB8888, Draw_TextureAccess(),
                                    p.w, p.h);
            if (!tex) return false;
            SDL_SetTextureScaleMode(tex,
                                    Filtered(img) ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        }
        Draw_ForgetTexture(tex);
        Fill_Page(img, int(i), variant, &px);
        p.opaque[variant] =
            std::all_of(px.begin(), px.end(), [](uint32_t t) { return (t >> 24) == 255; });
        // Premultiplied texels are black where transparent, which is what multiplying needs.
        if (Filtered(img) && variant != TEX_PREMULTIPLIED) Bleed_Edges(&px, p.w, p.h);
        SDL_UpdateTexture(tex, nullptr, px.data(), p.w * 4);
    }
    Release_Pixels(img);
    return true;
}

void Destroy_Textures(Image* img) {
    for (Image_Page& p : img->pages) {
        for (SDL_Texture*& t : p.tex) {
            if (t) {
                Draw_ForgetTexture(t);
                SDL_DestroyTexture(t);
            }
            t = nullptr;
        }
    }
    for (bool& st : img->stale) st = true;
}
} // namespace

// --- shared with the rest of the platform --------------------------------------------------------

bool Platform_ReadFile(const std::string& name, std::vector<unsigned char>* out) {
    out->clear();
    if (name.rfind("incbin::", 0) == 0) {
        const Embedded_File* f = Embed_Find(name);
        if (!f) return false;
        out->assign(f->data, f->data + f->size);
        return true;
    }
    // Through the file layer: only a regular file, never a pipe that would hold the game, and
    // nothing larger than any picture of ours.
    std::string bytes;
    if (!File_ReadText(name, &bytes)) return false;
    out->assign(bytes.begin(), bytes.end());
    return true;
}

bool Image_DecodePNG(const unsigned char* data, size_t size, int* w, int* h, int* channels,
                     std::vector<unsigned char>* pixels) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Png_Error, Png_Warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    Png_Reader reader{data, size, 0};
    std::vector<png_bytep> rows;
    pixels->clear();
    // libpng reports every error by jumping back here; nothing below owns resources but png/info.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        pixels->clear();
        return false;
    }
    png_set_user_limits(png, Max_Side, Max_Side);
    png_set_read_fn(png, &reader, Png_Read);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    png_uint_32 pw = png_get_image_width(png, info), ph = png_get_image_height(png, info);
    int ch = png_get_channels(png, info);
    if (pw == 0 || ph == 0 || pw > Max_Side || ph > Max_Side || (ch != 3 && ch != 4))
        png_error(png, "unsupported");
    pixels->resize(size_t(pw) * ph * ch);
    rows.resize(ph);
    for (png_uint_32 y = 0; y < ph; ++y) rows[y] = pixels->data() + size_t(y) * pw * ch;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    *w = int(pw);
    *h = int(ph);
    *channels = ch;
    return true;
}

bool Image_DecodeJPEG(const unsigned char* data, size_t size, int* w, int* h,
                      std::vector<unsigned char>* pixels) {
    if (size < 3 || data[0] != 0xFF || data[1] != 0xD8) return false;
    jpeg_decompress_struct cinfo;
    Jpeg_Error err;
    cinfo.err = jpeg_std_error(&err.mgr);
    // libjpeg's own handler ends the process: jump back here instead.
    err.mgr.error_exit = Jpeg_ErrorExit;
    err.mgr.emit_message = Jpeg_Message;
    err.truncated = false;
    pixels->clear();
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        pixels->clear();
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, (unsigned long)size);
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > Max_Side ||
        cinfo.image_height > Max_Side) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    int pw = int(cinfo.output_width), ph = int(cinfo.output_height);
    pixels->resize(size_t(pw) * ph * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels->data() + size_t(cinfo.output_scanline) * pw * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (err.truncated) {
        pixels->clear();
        return false;
    }
    *w = pw;
    *h = ph;
    return true;
}

bool Image_FrameTexture(const Image* cimg, int frame, int variant, Image_Frame_Tex* out) {
    Image* img = const_cast<Image*>(cimg);
    if (!img || !Sdl.renderer || frame < 0 || frame >= img->frame_count) return false;
    if (variant < 0 || variant >= TEX_VARIANTS) variant = TEX_NORMAL;
    if (img->stale[variant]) {
        if (!Upload(img, variant)) return false;
        img->stale[variant] = false;
    }
    const Image_Page& p = img->pages[img->frame_page[frame]];
    const SDL_Rect& r = img->frame_rect[frame];
    out->tex = p.tex[variant];
    out->opaque = p.opaque[variant];
    out->filtered = Filtered(img);
    out->u0 = float(r.x) / p.w;
    out->v0 = float(r.y) / p.h;
    out->u1 = float(r.x + r.w) / p.w;
    out->v1 = float(r.y + r.h) / p.h;
    return out->tex != nullptr;
}

void Image_ReleaseAllTextures() {
    Draw_FlushBatch();
    for (Image* img : Live_Images()) Destroy_Textures(img);
}

// --- the interface ----------------------------------------------------------------------------

namespace {
bool Decode_File(const std::string& name, int* w, int* h, int* ch,
                 std::vector<unsigned char>* pic) {
    std::vector<unsigned char> file;
    if (!Platform_ReadFile(name, &file)) return false;
    if (Image_DecodePNG(file.data(), file.size(), w, h, ch, pic)) return true;
    *ch = 3;
    return Image_DecodeJPEG(file.data(), file.size(), w, h, pic);
}

Image* New_Image(const std::string& name, bool strip, int cell_w, int cell_h, int first, int count,
                 int flags) {
    int w = 0, h = 0, ch = 3;
    std::vector<std::vector<unsigned char>> frames;
    if (!Decode_Cells(name, strip, cell_w, cell_h, first, count, &w, &h, &ch, &frames))
        return nullptr;
    if (flags == IMAGE_DEFAULT) flags = IMAGE_MASKED | IMAGE_FILTERED;
    if (flags < 0) flags = 0;
    auto* img = new Image;
    img->width = strip ? cell_w : w;
    img->height = strip ? cell_h : h;
    img->channels = ch;
    img->flags = flags;
    img->frame_count = int(frames.size());
    img->frames = std::move(frames);
    img->strip = strip;
    img->first = first;
    if (name.rfind("incbin::", 0) == 0 && !(flags & IMAGE_DYNAMIC)) {
        img->source = name;
        img->keep_pixels = false;
    }
    Live_Images().insert(img);
    // With the display open, the texture is made now and the decoded copy goes at once: the
    // pictures loaded during the splash screens never all sit in memory twice.
    if (Sdl.renderer && !img->keep_pixels && Upload(img, TEX_NORMAL))
        img->stale[TEX_NORMAL] = false;
    return img;
}
} // namespace

Image* Image_LoadAnim(const std::string& name, int cell_w, int cell_h, int first, int count,
                      int flags) {
    if (cell_w <= 0 || cell_h <= 0 || cell_w > Max_Side || cell_h > Max_Side || first < 0 ||
        count <= 0 || count > Max_Frames || first > Max_Frames)
        return nullptr;
    return New_Image(name, true, cell_w, cell_h, first, count, flags);
}

Image* Image_Load(const std::string& name, int flags) {
    return New_Image(name, false, 0, 0, 0, 1, flags);
}

Image* Image_Create(int width, int height, int frames, int flags) {
    if (width <= 0 || height <= 0 || width > Max_Side || height > Max_Side || frames <= 0 ||
        frames > Max_Frames)
        return nullptr;
    if (flags == IMAGE_DEFAULT) flags = IMAGE_MASKED | IMAGE_FILTERED;
    if (flags < 0) flags = 0;
    auto* img = new Image;
    img->width = width;
    img->height = height;
    img->channels = 4;
    img->flags = flags;
    img->frames.assign(frames, std::vector<unsigned char>(size_t(width) * height * 4, 0));
    img->frame_count = frames;
    Live_Images().insert(img);
    return img;
}

void Image_Free(Image* img) {
    if (!img) return;
    Draw_FlushBatch(); // a queued quad may still name its texture
    Destroy_Textures(img);
    Live_Images().erase(img);
    delete img;
}

int Image_Width(const Image* img) { return img ? img->width : 0; }
int Image_Height(const Image* img) { return img ? img->height : 0; }
int Image_Frames(const Image* img) { return img ? img->frame_count : 0; }

void Image_SetHandle(Image* img, float x, float y) {
    if (!img) return;
    img->handle_x = x;
    img->handle_y = y;
}

void Image_MidHandle(Image* img) {
    if (!img) return;
    img->handle_x = img->width * 0.5f;
    img->handle_y = img->height * 0.5f;
}

void Image_LoadTable(std::span<const Image_Entry> table) {
    for (const Image_Entry& e : table) {
        const std::string name = std::string("incbin::images/") + e.file;
        Image* img = e.cell_w > 0 ? Image_LoadAnim(name, e.cell_w, e.cell_h, 0, e.frames, e.flags)
                                  : Image_Load(name, e.flags);
        if (e.centred) Image_MidHandle(img);
        *e.slot = img;
    }
}

float Image_HandleX(const Image* img) { return img ? img->handle_x : 0; }
float Image_HandleY(const Image* img) { return img ? img->handle_y : 0; }

bool Image_LockPixels(Image* img, int frame, Pixmap_View* out) {
    if (!img || !out || frame < 0 || frame >= img->frame_count) return false;
    if (!Ensure_Pixels(img)) return false;
    img->keep_pixels = true; // read back once, the game may read them again (particle maps)
    out->width = img->width;
    out->height = img->height;
    out->pitch = img->width * img->channels;
    out->format = img->channels == 3 ? PIXEL_RGB888 : PIXEL_RGBA8888;
    out->pixels = img->frames[frame].data();
    return true;
}

void Image_UnlockPixels(Image* img, int frame) {
    if (!img || frame < 0 || frame >= img->frame_count) return;
    Draw_FlushBatch(); // quads queued before the change keep the old pixels
    for (bool& st : img->stale) st = true;
}

size_t Image_PixelBytes(const Image* img) {
    size_t n = 0;
    if (img)
        for (const auto& f : img->frames) n += f.size();
    return n;
}

bool Image_WritePNG(const std::string& path, int width, int height, const unsigned char* pixels,
                    int pitch, int channels) {
    if (width <= 0 || height <= 0 || !pixels || (channels != 3 && channels != 4)) return false;
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) return false;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Png_Error, Png_Warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        std::remove(path.c_str());
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels + size_t(y) * pitch));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(fp) == 0;
}

bool Image_WriteJPEG(const std::string& path, int width, int height, const unsigned char* pixels,
                     int pitch, int channels, int quality) {
    if (width <= 0 || height <= 0 || !pixels || (channels != 3 && channels != 4)) return false;
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) return false;
    jpeg_compress_struct cinfo;
    Jpeg_Error err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = Jpeg_ErrorExit;
    err.mgr.emit_message = Jpeg_Message;
    std::vector<unsigned char> row(size_t(width) * 3);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::fclose(fp);
        std::remove(path.c_str());
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, fp);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    for (int y = 0; y < height; ++y) {
        const unsigned char* src = pixels + size_t(y) * pitch;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) row[size_t(x) * 3 + c] = src[size_t(x) * channels + c];
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(fp) == 0;
}
