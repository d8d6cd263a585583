#include "platform/lit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace {

struct Lit_Key {
    const void* owner;
    int x, y, w, h; // the cell
    int op;
    uint32_t rgb;
    bool operator==(const Lit_Key&) const = default;
};
struct Lit_Key_Hash {
    size_t operator()(const Lit_Key& k) const {
        size_t h = std::hash<const void*>()(k.owner);
        for (uint32_t v :
             {uint32_t(k.x), uint32_t(k.y), uint32_t(k.w), uint32_t(k.h), uint32_t(k.op), k.rgb})
            h = h * 1000003u ^ v;
        return h;
    }
};

// The rectangle for every alpha of the modulation.
using Lit_Table = std::array<Blit_Rect, 256>;
std::unordered_map<Lit_Key, std::unique_ptr<Lit_Table>, Lit_Key_Hash> Tables;
// Cells drawn in all colours of a picture's could pile up tables: past this many they start over.
constexpr size_t Tables_Max = 1024;

// The tables found last, by their key: a batch draws one picture's quads, a few cells of it.
struct Recent_Table {
    Lit_Key key{};
    const Lit_Table* table = nullptr;
};
constexpr size_t Recent_Slots = 256;
Recent_Table Recent[Recent_Slots];

Recent_Table& Recent_Slot(const Lit_Key& k) { return Recent[Lit_Key_Hash()(k) % Recent_Slots]; }

// A texel shows from the lowest alpha at which it changes a target (none: 256): the higher the
// alpha, the more it weighs.
int Lowest_Alpha(uint32_t texel, int op, int r, int g, int b) {
    if (!Blit_Changes(texel, op, r, g, b, 255)) return 256;
    int lo = 1, hi = 255;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (Blit_Changes(texel, op, r, g, b, mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

std::unique_ptr<Lit_Table> Make_Table(const uint32_t* texels, int pitch, Blit_Rect cell, int op,
                                      int r, int g, int b) {
    struct Span {
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1; // inclusive; empty as it starts
        void Take(int x, int y) {
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        void Take(const Span& o) {
            if (o.x1 < 0) return;
            Take(o.x0, o.y0);
            Take(o.x1, o.y1);
        }
    };
    std::array<Span, 256> from; // the texels that show from each alpha on
    for (int y = cell.y; y < cell.y + cell.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(texels) +
                                                            size_t(y) * pitch);
        for (int x = cell.x; x < cell.x + cell.w; ++x) {
            const int a = Lowest_Alpha(row[x], op, r, g, b);
            if (a < 256) from[size_t(a)].Take(x, y);
        }
    }
    auto table = std::make_unique<Lit_Table>();
    Span lit;
    for (size_t a = 0; a < 256; ++a) {
        lit.Take(from[a]);
        (*table)[a] = lit.x1 < 0
                          ? Blit_Rect{cell.x, cell.y, 0, 0}
                          : Blit_Rect{lit.x0, lit.y0, lit.x1 - lit.x0 + 1, lit.y1 - lit.y0 + 1};
    }
    return table;
}

void Forget_Recent() { std::fill(std::begin(Recent), std::end(Recent), Recent_Table{}); }

} // namespace

Blit_Rect Lit_Texels(const void* owner, const uint32_t* texels, int pitch, Blit_Rect cell, int op,
                     int r, int g, int b, int a) {
    if (op == BLIT_COPY || cell.w <= 0 || cell.h <= 0) return cell;
    const Lit_Key key{owner,
                      cell.x,
                      cell.y,
                      cell.w,
                      cell.h,
                      op,
                      uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16};
    Recent_Table& recent = Recent_Slot(key);
    if (recent.table && recent.key == key) return (*recent.table)[size_t(std::clamp(a, 0, 255))];
    auto it = Tables.find(key);
    if (it == Tables.end()) {
        if (Tables.size() >= Tables_Max) Lit_ForgetAll();
        it = Tables.emplace(key, Make_Table(texels, pitch, cell, op, r, g, b)).first;
    }
    recent = {key, it->second.get()};
    return (*recent.table)[size_t(std::clamp(a, 0, 255))];
}

void Lit_Forget(const void* owner) {
    bool any = false;
    for (auto it = Tables.begin(); it != Tables.end();) {
        const bool mine = it->first.owner == owner;
        any |= mine;
        it = mine ? Tables.erase(it) : std::next(it);
    }
    if (any) Forget_Recent();
}

void Lit_ForgetAll() {
    Tables.clear();
    Forget_Recent();
}

// Each texel the triangles read lies within their stepped-back corners.
Blit_Rect Lit_TurnedCell(const Blit_Point s[4]) {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
    for (const auto& t : Blit_QuadTriangles) {
        Blit_Point ts[3] = {s[t[0]], s[t[1]], s[t[2]]};
        Blit_StepBackTexels(ts);
        for (const Blit_Point& p : ts)
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x),
            y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool Lit_TurnedBox(const Blit_Point s[4], const Blit_Point d[4], Blit_Rect lit, Blit_Rect* box) {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const auto& t : Blit_QuadTriangles) {
        Blit_Point ts[3] = {s[t[0]], s[t[1]], s[t[2]]};
        const Blit_Point td[3] = {d[t[0]], d[t[1]], d[t[2]]};
        Blit_StepBackTexels(ts);
        // A texel point u = s2 + a (s0 - s2) + b (s1 - s2) is the target point
        // d2 + a (d0 - d2) + b (d1 - d2) of the triangle's mapping, carried on past its edges.
        const double ax = ts[0].x - ts[2].x, bx = ts[1].x - ts[2].x;
        const double ay = ts[0].y - ts[2].y, by = ts[1].y - ts[2].y;
        const double det = ax * by - bx * ay;
        if (det == 0) return false;
        for (int corner = 0; corner < 4; ++corner) {
            const double du = (corner & 1 ? lit.x + lit.w : lit.x) - ts[2].x;
            const double dv = (corner & 2 ? lit.y + lit.h : lit.y) - ts[2].y;
            const double wa = (du * by - bx * dv) / det, wb = (ax * dv - du * ay) / det;
            const double px = td[2].x + wa * (td[0].x - td[2].x) + wb * (td[1].x - td[2].x);
            const double py = td[2].y + wa * (td[0].y - td[2].y) + wb * (td[1].y - td[2].y);
            x0 = std::min(x0, px), x1 = std::max(x1, px);
            y0 = std::min(y0, py), y1 = std::max(y1, py);
        }
    }
    // A pixel takes the texel under its centre, half a pixel in from its corner; the doubles'
    // rounding is far below the margin of a thousandth of a pixel.
    constexpr double Far = 1 << 29, Margin = 1e-3;
    auto first = [&](double v) { return int(std::ceil(std::clamp(v - 0.5 - Margin, -Far, Far))); };
    auto last = [&](double v) { return int(std::floor(std::clamp(v - 0.5 + Margin, -Far, Far))); };
    *box = {first(x0), first(y0), last(x1) - first(x0) + 1, last(y1) - first(y0) + 1};
    return true;
}
