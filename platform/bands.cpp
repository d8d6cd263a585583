#include "platform/bands.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#if defined(__unix__)
#include <pthread.h>
#endif
#if defined(__linux__)
#include <sched.h>
#endif

namespace {

void Draw_Rows(const Band_Job& j, int top, int bottom) {
    top = std::max(top, j.top);
    bottom = std::min(bottom, j.bottom);
    if (top >= bottom) return;
    if (j.kind == Band_Job::SCALED) {
        Blit_Nearest(j.texels, j.texel_pitch, j.tw, j.th, j.cell, j.target, j.target_pitch,
                     j.target_w, j.target_h, j.clip, j.to, j.op, j.r, j.g, j.b, j.a, top, bottom);
        return;
    }
    if (j.kind == Band_Job::OWN_SIZE) {
        const int y0 = std::max(top, j.y), y1 = std::min(bottom, j.y + j.h);
        if (y0 >= y1) return;
        const auto* src = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const char*>(j.texels) + size_t(y0 - j.y) * j.texel_pitch);
        auto* dst = reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(j.target) +
                                                size_t(y0) * j.target_pitch) +
                    j.x;
        // The rows from y0 on are this thread's whole, to the target's right edge.
        Blit_Block(src, j.texel_pitch, dst, j.target_pitch, j.w, y1 - y0, j.op, j.r, j.g, j.b, j.a,
                   j.target_w - j.x);
        return;
    }
    // The clip rectangle narrowed to the rows: the triangles' pixels and texels stay the same.
    const int clip_top = std::max(top, j.clip.y),
              clip_bottom = std::min(bottom, j.clip.y + j.clip.h);
    if (clip_top >= clip_bottom) return;
    const Blit_Rect clip = {j.clip.x, clip_top, j.clip.w, clip_bottom - clip_top};
    for (const auto& t : Blit_QuadTriangles)
        Blit_Triangle(j.texels, j.texel_pitch, j.s[t[0]], j.s[t[1]], j.s[t[2]], j.target,
                      j.target_pitch, j.target_w, j.target_h, clip, j.d[t[0]], j.d[t[1]], j.d[t[2]],
                      j.op, j.r, j.g, j.b, j.a);
}

// The jobs in a ring, numbered from the start of the run: job n sits at n % Ring_Size. The adding
// thread writes a slot only once every band has been drawn past the job that was in it. The ring
// holds the heaviest frame whole (a chain of bombs has up to 18 000 effects on screen), so the
// adding thread never waits for room in it, and it writes slots the workers read long ago: a slot
// read lately must first be taken back from the workers' caches. With 8192 slots a bomb chain's
// frame took a sixth longer, and with each frame started again at the first slot a fifth longer.
// The ring takes 6 MB once shared-out frames have gone all round it, none before.
constexpr uint64_t Ring_Size = 32768;
// Jobs are handed over in runs, so a worker is woken once for many of them: in busy play a frame
// has one or two thousand, a heavy frame ten thousand. Every wake-up costs the workers a few
// microseconds, far more in a virtual machine; a worker out of jobs sleeps at once (looking out for
// the next run a while longer cost more than it saved). Runs of 1024 rather than 256 cost a bomb
// chain's frame a tenth less time in all, and its workers start soon enough for the frame to end
// no later.
constexpr uint64_t Hand_Over_Every = 1024;
// Where the drawing thread must wait for the bands, a shorter run it draws itself at once:
// waking the workers for it would cost more than they save.
constexpr uint64_t Least_Hand_Over = 256;

// The back buffer's rows: bands are cut from these; the last band takes any rows below.
constexpr int Band_Rows = 600;
// The bands are cut again, at a point where every worker is idle, once this many jobs have been
// drawn since the last cut: the effects crowd where the board is, so even bands would leave most
// of the drawing to one worker.
constexpr uint64_t Cut_Every = 512;
// A job's cost on each of its rows: the pixels it spans there and a little for the row's set-up.
constexpr int64_t Row_Cost = 16;
// The CPU time, in milliseconds, a frame's drawing may take on the drawing thread alone; the
// workers share out the rest of a frame that would not finish inside it. Shared out, a picture
// costs more in all than drawn on one thread (the hand-overs, the wake-ups, each worker's walk
// through every job, the rows of one picture set up in every band it crosses), so a frame one
// thread draws in time is left to it: half the 16.7 ms of a frame at 60 per second, the other half
// kept for the frame's update, SDL's own drawing and the present. Busy play stays inside it even
// on a slow or crowded core; the heaviest frames, a chain of bombs on a full board, do not. Judged
// by the thread's own CPU time, a frame is not shared sooner because other programs hold the core.
constexpr double Default_Budget_Ms = 8.0;
// Until what a job costs per millisecond is known, the CPU clock is read every this many jobs
// drawn alone; after that only as the frame's cost nears the budget, and no more often than every
// Least_Check_Ms of drawing: each reading is a call to the system.
constexpr int Unknown_Rate_Check_Every = 64;
constexpr double Least_Check_Ms = 0.1;
// Frames drawn alone for less than this tell too little of what jobs cost per millisecond.
constexpr double Least_Sample_Ms = 0.25;
// The most workers: they draw only the heaviest frames, which five bring well inside their time;
// more shorten them by little, and each one costs its wake-ups and its walk through every job.
constexpr int Most_Default_Workers = 5;
constexpr int Most_Workers = 16;

// The calling thread's own CPU time: not the time other programs hold its core, nor its waits.
double Thread_Cpu_Ms() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

int Job_Width(const Band_Job& j) {
    switch (j.kind) {
    case Band_Job::OWN_SIZE:
        return j.w;
    case Band_Job::SCALED:
        return j.to.w;
    case Band_Job::TURNED:
        break;
    }
    int lo = j.d[0].x, hi = j.d[0].x;
    for (int k = 1; k < 4; ++k) lo = std::min(lo, j.d[k].x), hi = std::max(hi, j.d[k].x);
    return std::min(hi - lo + 1, j.clip.w);
}

// A job's cost over all its rows.
int64_t Job_Cost(const Band_Job& j) {
    return (Job_Width(j) + Row_Cost) * std::max(0, j.bottom - j.top);
}

// A band of rows. Its jobs are drawn in order, each run of them by whoever claimed it: a worker,
// or the drawing thread taking back a run no worker has claimed, so that a frame never waits on a
// worker the system has not run. There is a band for each worker and one more, which goes to
// whoever is free: a worker done with its own, or the drawing thread done adding.
struct Band {
    // Its rows: changed only while every band is drawn up to the last job, before the next
    // hand-over.
    int top = 0, bottom = 0;
    std::atomic<uint64_t> claimed{0}; // jobs below this are claimed, by a worker or taken back
    std::atomic<uint64_t> done{0};    // jobs below this are drawn in the band
};

struct Pool {
    // Each slot starts a cache line. A job is three lines (192 bytes); from the address a plain
    // allocation gives, 16 bytes into a line, every slot would cross four, each one taken from the
    // adding thread's cache by the worker that reads it.
    struct alignas(64) Slot {
        Band_Job job;
    };
    std::unique_ptr<Slot[]> ring; // made with the first workers, its slots not written yet
    // Each slot's rows beside it, eight to a cache line: a worker skips most jobs, those outside
    // its band, and a job's whole record is three lines the adding thread has just written.
    struct Rows {
        int top, bottom;
    };
    std::unique_ptr<Rows[]> job_rows;
    // The threads, held by pointer: a forked child, which has none of them, leaves them be.
    std::vector<std::unique_ptr<std::thread>> workers;
    std::unique_ptr<Band[]> bands;
    int band_count = 0;              // set while no worker runs
    uint64_t added = 0;              // written by the adding thread only
    uint64_t writable = 0;           // jobs below this number have free slots
    std::atomic<uint64_t> handed{0}; // jobs the workers may claim
    std::atomic<uint32_t> signal{
        0}; // bumped at every hand-over, at the stop and at a release: sleepers wait on it
    std::atomic<bool> stopping{false};
    std::atomic<bool> held{false}; // the workers claim nothing (Bands_HoldWorkers)
    // The cost of the jobs since the last cut, row by row, as differences from the row above.
    int64_t cost_step[Band_Rows + 1] = {};
    uint64_t cut_at = 0; // the job number of the last cut
    // Whether the workers draw the rest of this frame; the budget; the jobs added in this frame and
    // what they cost; the drawing thread's CPU time at its first job, the cost at which the clock
    // is read next, and the last reading (the cost then and the CPU spent); what the frame before
    // cost, and what jobs drawn alone have cost per millisecond of CPU lately (0: not known yet).
    bool engaged = false;
    double budget_ms = Default_Budget_Ms;
    int frame_jobs = 0;
    int64_t frame_cost = 0;
    double cpu_start = 0;
    int64_t check_at = 0;
    int64_t read_cost = 0;
    double read_ms = 0;
    int64_t last_frame_cost = 0;
    double cost_per_ms = 0;

    void Draw_Band(uint64_t from, uint64_t until, int top, int bottom) const {
        for (uint64_t n = from; n < until; ++n) {
            const Rows& r = job_rows[n % Ring_Size];
            if (std::max(top, r.top) < std::min(bottom, r.bottom))
                Draw_Rows(ring[n % Ring_Size].job, top, bottom);
        }
    }

    static void Wait_Done(const Band& b, uint64_t n) {
        for (uint64_t d = b.done.load(std::memory_order_acquire); d < n;
             d = b.done.load(std::memory_order_acquire))
            b.done.wait(d, std::memory_order_acquire);
    }

    void Run(int own) {
#if defined(__linux__)
        pthread_setname_np(pthread_self(), "band worker"); // for a measure to find
#endif
        for (;;) {
            const uint32_t seen = signal.load(std::memory_order_acquire);
            if (!held.load(std::memory_order_acquire) && Draw_A_Run(own)) continue;
            if (stopping.load(std::memory_order_acquire)) return;
            signal.wait(seen, std::memory_order_acquire);
        }
    }

    // Claims and draws the jobs handed over in a band nobody is drawing, the worker's own band
    // first. False: there is none.
    bool Draw_A_Run(int own) {
        const uint64_t until = handed.load(std::memory_order_acquire);
        for (int i = 0; i < band_count; ++i) {
            Band& b = bands[(own + i) % band_count];
            uint64_t from = b.claimed.load(std::memory_order_acquire);
            if (from >= until || b.done.load(std::memory_order_acquire) != from) continue;
            if (!b.claimed.compare_exchange_strong(from, until, std::memory_order_acq_rel))
                continue;
            Draw_Band(from, until, b.top, b.bottom);
            b.done.store(until, std::memory_order_release);
            b.done.notify_all();
            return true;
        }
        return false;
    }

    void Hand_Over() {
        if (handed.load(std::memory_order_relaxed) == added) return;
        handed.store(added, std::memory_order_release);
        signal.fetch_add(1, std::memory_order_release);
        signal.notify_all();
    }

    // Returns once every band is drawn up to job `n`. The jobs no worker has claimed the drawing
    // thread takes back and draws itself: those handed over a band at a time, from the last band
    // (no worker's own), so that workers waking meanwhile still find theirs; those never handed
    // over, which no worker can claim, in one pass over all their bands. It waits only for workers
    // drawing.
    void Draw_Up_To(uint64_t n) {
        const uint64_t unhanded = handed.load(std::memory_order_relaxed);
        bool settled[Most_Workers + 1] = {};
        int left = band_count;
        while (left > 0) {
            bool drew = false;
            for (int k = band_count - 1; k >= 0; --k) {
                if (settled[k]) continue;
                Band& b = bands[k];
                uint64_t from = b.claimed.load(std::memory_order_acquire);
                if (from >= n) { // a worker's, waited for below
                    settled[k] = true, --left;
                    continue;
                }
                // Not while a worker draws the band's jobs before, nor once one has claimed these.
                if (b.done.load(std::memory_order_acquire) != from ||
                    !b.claimed.compare_exchange_strong(from, n, std::memory_order_acq_rel))
                    continue;
                int top = k;
                while (from >= unhanded && top > 0 && !settled[top - 1] && Take(top - 1, from, n))
                    --top;
                Draw_Band(from, n, bands[top].top, b.bottom);
                for (int i = top; i <= k; ++i) {
                    bands[i].done.store(n, std::memory_order_release);
                    settled[i] = true, --left;
                }
                drew = true;
            }
            if (drew || left == 0) continue;
            // Every band left has a worker drawing its jobs before: wait for one.
            for (int k = 0; k < band_count; ++k)
                if (!settled[k]) {
                    Wait_Done(bands[k],
                              std::min(bands[k].claimed.load(std::memory_order_acquire), n));
                    break;
                }
        }
        for (int k = 0; k < band_count; ++k) Wait_Done(bands[k], n);
    }

    // Claims band k's jobs [from, n) when nobody has claimed or is drawing any of them.
    bool Take(int k, uint64_t from, uint64_t n) {
        Band& b = bands[k];
        uint64_t c = from;
        return b.done.load(std::memory_order_acquire) == from &&
               b.claimed.compare_exchange_strong(c, n, std::memory_order_acq_rel);
    }

    // Reads the drawing thread's CPU clock: the workers take the rest of the frame once what it
    // has spent, with what the frame before suggests is still to come, reaches the budget.
    void Check() {
        read_cost = frame_cost;
        read_ms = Thread_Cpu_Ms() - cpu_start;
        const double rest =
            cost_per_ms > 0
                ? double(std::max<int64_t>(last_frame_cost - frame_cost, 0)) / cost_per_ms
                : 0;
        if (read_ms + rest >= budget_ms) {
            engaged = true;
            return;
        }
        Plan_Check(budget_ms - read_ms - rest);
    }

    // The next reading halfway to where the frame's drawing could reach the budget.
    void Plan_Check(double left_ms) {
        check_at = cost_per_ms > 0
                       ? frame_cost + int64_t(cost_per_ms * std::max(left_ms / 2, Least_Check_Ms))
                       : INT64_MAX;
    }

    void Add(const Band_Job& job) {
        if (workers.empty()) {
            Draw_Rows(job, 0, job.target_h);
            return;
        }
        if (frame_jobs++ == 0 && !engaged) {
            cpu_start = Thread_Cpu_Ms();
            read_cost = 0, read_ms = 0;
            Plan_Check(budget_ms - (cost_per_ms > 0 ? double(last_frame_cost) / cost_per_ms : 0));
        }
        frame_cost += Job_Cost(job);
        if (!engaged) {
            // Drawn at once: whatever the workers draw later lies over it, as on one thread.
            Draw_Rows(job, 0, job.target_h);
            if (frame_cost >= check_at ||
                (cost_per_ms <= 0 && frame_jobs % Unknown_Rate_Check_Every == 0))
                Check();
            return;
        }
        if (added == writable) {
            // A slot is written again once every band is drawn past its last job: half the ring
            // is freed at a time.
            Hand_Over();
            Draw_Up_To(added - Ring_Size / 2);
            writable = added + Ring_Size / 2;
        }
        ring[added % Ring_Size].job = job;
        job_rows[added % Ring_Size] = {job.top, job.bottom};
        ++added;
        const int top = std::clamp(job.top, 0, Band_Rows),
                  bottom = std::clamp(job.bottom, 0, Band_Rows);
        const int64_t cost = Job_Width(job) + Row_Cost;
        cost_step[top] += cost;
        cost_step[bottom] -= cost;
        if (added - handed.load(std::memory_order_relaxed) >= Hand_Over_Every) Hand_Over();
    }

    void Finish() {
        if (workers.empty()) return;
        if (added - handed.load(std::memory_order_relaxed) >= Least_Hand_Over) Hand_Over();
        Draw_Up_To(added);
        handed.store(added, std::memory_order_relaxed); // nothing is left for the workers
        if (added - cut_at >= Cut_Every) Cut();
    }

    // Whether the frame's jobs would take the drawing thread alone past the budget.
    bool Over_Budget(int64_t cost) const {
        return budget_ms <= 0 || (cost_per_ms > 0 && double(cost) >= cost_per_ms * budget_ms);
    }

    void End_Frame() {
        Finish();
        if (frame_jobs > 0 && read_cost < frame_cost && !engaged) {
            read_cost = frame_cost; // drawn alone to its end
            read_ms = Thread_Cpu_Ms() - cpu_start;
        }
        if (read_ms >= Least_Sample_Ms) {
            const double rate = double(read_cost) / read_ms;
            cost_per_ms = cost_per_ms > 0 ? cost_per_ms + (rate - cost_per_ms) / 8 : rate;
        }
        // Heavy frames come in runs: the frame after one that would not have finished alone inside
        // the budget is shared out from its start; the run ends with a frame that would have.
        last_frame_cost = frame_cost;
        engaged = !workers.empty() && Over_Budget(frame_cost);
        frame_jobs = 0;
        frame_cost = 0;
        read_cost = 0, read_ms = 0;
    }

    // New bands of about equal cost for the jobs to come, as the jobs since the last cut were
    // spread. Every band is drawn up to the last job: no worker is reading its rows.
    void Cut() {
        int64_t row_cost[Band_Rows], total = 0, running = 0;
        for (int y = 0; y < Band_Rows; ++y) row_cost[y] = running += cost_step[y], total += running;
        std::fill(std::begin(cost_step), std::end(cost_step), 0);
        cut_at = added;
        if (total <= 0) return;
        const int n = band_count;
        int y = 0;
        int64_t below = 0; // the cost of the rows above y
        for (int k = 0; k + 1 < n; ++k) {
            // At least one row for each band still to come.
            while (y < Band_Rows - (n - 1 - k) && (below + row_cost[y]) * n <= total * (k + 1))
                below += row_cost[y++];
            if (y == bands[k].top) below += row_cost[y++]; // and one for this one
            bands[k].bottom = y;
            bands[k + 1].top = y;
        }
    }

    void Start(int n, int rows) {
        if (!ring) ring.reset(new Slot[Ring_Size]);
        if (!job_rows) job_rows.reset(new Rows[Ring_Size]);
        writable = added + Ring_Size;
        std::fill(std::begin(cost_step), std::end(cost_step), 0);
        cut_at = added;
        band_count = n + 1;
        bands.reset(new Band[size_t(band_count)]);
        for (int k = 0; k < band_count; ++k) {
            bands[k].top = rows * k / band_count;
            bands[k].bottom = k == band_count - 1 ? (1 << 30) : rows * (k + 1) / band_count;
            bands[k].claimed.store(added, std::memory_order_relaxed);
            bands[k].done.store(added, std::memory_order_relaxed);
        }
        handed.store(added, std::memory_order_relaxed);
        stopping.store(false, std::memory_order_relaxed);
        frame_jobs = 0;
        frame_cost = last_frame_cost = 0;
        read_cost = 0, read_ms = 0;
        engaged = budget_ms <= 0;
        for (int k = 0; k < n; ++k)
            workers.push_back(std::make_unique<std::thread>([this, k] { Run(k); }));
    }

    void Stop() {
        if (workers.empty()) return;
        Finish();
        stopping.store(true, std::memory_order_release);
        signal.fetch_add(1, std::memory_order_release);
        signal.notify_all();
        for (auto& w : workers) w->join();
        workers.clear();
        band_count = 0;
        engaged = false;
    }
};

// A forked child has only the thread that forked (a death test): it draws on that one from then
// on, and what the workers had not drawn yet is not drawn. The workers' records are left behind,
// not destroyed: their threads do not exist there.
void Forget_Workers_In_Child();

// Never destroyed: at the program's exit the workers may still be asleep waiting for jobs, and
// the process ends them.
Pool& The_Pool() {
    static Pool* pool = [] {
#if defined(__unix__)
        pthread_atfork(nullptr, nullptr, Forget_Workers_In_Child);
#endif
        return new Pool;
    }();
    return *pool;
}

void Forget_Workers_In_Child() {
    Pool& pool = The_Pool();
    for (auto& w : pool.workers) (void)w.release();
    pool.workers.clear();
    pool.band_count = 0;
    pool.engaged = false;
}

// The cores this process may run on, which may be fewer than the machine has (taskset, a
// container's cpuset).
int Usable_Cores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
    return int(std::thread::hardware_concurrency());
}

} // namespace

void Bands_Add(const Band_Job& job) { The_Pool().Add(job); }

void Bands_Finish() { The_Pool().Finish(); }

void Bands_EndFrame() { The_Pool().End_Frame(); }

bool Bands_Shared() {
    const Pool& pool = The_Pool();
    return pool.engaged && !pool.workers.empty();
}

void Bands_SetBudget(double ms) {
    Pool& pool = The_Pool();
    pool.End_Frame();
    pool.budget_ms = ms < 0 ? Default_Budget_Ms : ms;
    pool.engaged = !pool.workers.empty() && pool.budget_ms <= 0;
}

void Bands_SetWorkers(int n) {
    Pool& pool = The_Pool();
    n = std::clamp(n, 0, Most_Workers);
    if (n == int(pool.workers.size())) return;
    pool.Stop();
    if (n > 0) pool.Start(n, Band_Rows);
}

int Bands_Workers() { return int(The_Pool().workers.size()); }

void Bands_HoldWorkers(bool hold) {
    Pool& pool = The_Pool();
    pool.held.store(hold, std::memory_order_release);
    if (hold) return;
    pool.signal.fetch_add(1, std::memory_order_release);
    pool.signal.notify_all();
}

int Bands_DefaultWorkers() {
    if (const char* v = std::getenv("SPARKVALE_DRAW_THREADS"); v && *v)
        return std::clamp(std::atoi(v), 0, Most_Workers);
    // A worker for every core but the drawing thread's: none on one core.
    return std::clamp(Usable_Cores() - 1, 0, Most_Default_Workers);
}
