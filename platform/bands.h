// Direct drawing shared out by rows. The back buffer is cut into horizontal bands, one for each
// worker thread and one more, and every picture the direct path draws itself (at its own size, or
// turned) is added to one list that is run through in order for each band, drawing only its rows.
// Each pixel therefore sees the same draws in the same order as on one thread, and the picture is
// the same to the last bit. The drawing thread goes on queueing while the workers draw; whatever
// reads the back buffer or draws into it another way (SDL, the present, a test) first waits for
// them with Bands_Finish, and so does whatever changes or frees a texture a job may still read. The
// jobs no worker has claimed by then (asleep, or not run by the system) the drawing thread draws
// itself: it waits only for a worker that is drawing.
// A frame starts on the drawing thread alone, and the workers join it only once that thread would
// not finish its drawing inside a budget of its own CPU time: sharing out costs more than a light
// frame's drawing.
// Used only inside platform/.
#pragma once
#include <cstdint>

#include "platform/blit.h"

struct Band_Job {
    uint32_t* target; // the back buffer
    int target_pitch, target_w, target_h;
    const uint32_t* texels;
    int texel_pitch; // bytes
    int op;          // Blit_Op
    uint8_t r, g, b, a;
    Blit_Rect clip;  // within the target
    int top, bottom; // the rows the job can touch, [top, bottom)
    enum Kind { OWN_SIZE, TURNED, SCALED } kind;
    // At its own size: w x h texels from `texels` (the cell's top left) to (x, y), clipped.
    int x, y, w, h;
    // Turned: a quad's texel and target corners, drawn as the triangles (0, 1, 2) and (0, 2, 3).
    Blit_Point s[4], d[4];
    // Scaled by the nearest texel: the cell of the texels (a texture of tw x th) and the box.
    Blit_Rect cell, to;
    int tw, th;
};

// Adds a job; with no workers it is drawn at once.
void Bands_Add(const Band_Job& job);
// Returns once every job added so far is drawn.
void Bands_Finish();
// The frame's drawing is done (called before the present): the next one is drawn on the adding
// thread alone until its CPU time in the frame, with what the frame before suggests is still to
// come, reaches the budget (a heavy frame), and the rest of it by the workers; the frame after a
// heavy one is shared out from its start.
void Bands_EndFrame();
// Whether the workers are drawing the jobs added now (a heavy frame).
bool Bands_Shared();
// The budget, in milliseconds of the adding thread's CPU time: 0 shares every job out from the
// start, a negative value restores the default.
void Bands_SetBudget(double ms);
// Worker threads: 0 draws every job on the adding thread. Finishes first. The count the game
// starts with comes from Bands_DefaultWorkers.
void Bands_SetWorkers(int n);
int Bands_Workers();
// Keeps the workers from claiming any job, as if the system did not run them (a test of the
// drawing thread taking their bands back), or lets them go on.
void Bands_HoldWorkers(bool hold);
// SPARKVALE_DRAW_THREADS when set (0 draws on one thread), otherwise a worker for each core the
// process may run on but one, up to five.
int Bands_DefaultWorkers();
