// How many band workers the game starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "platform/bands.h"

namespace {
// SPARKVALE_DRAW_THREADS set (or cleared) for a while, then put back.
class Draw_Threads_Setting {
  public:
    explicit Draw_Threads_Setting(const char* value) {
        if (const char* v = std::getenv(Name)) old_ = v;
        if (value)
            setenv(Name, value, 1);
        else
            unsetenv(Name);
    }
    ~Draw_Threads_Setting() {
        if (old_)
            setenv(Name, old_->c_str(), 1);
        else
            unsetenv(Name);
    }

  private:
    static constexpr const char* Name = "SPARKVALE_DRAW_THREADS";
    std::optional<std::string> old_;
};
} // namespace

#if defined(__linux__)
// The pool is sized by the cores the process may run on (taskset, a container), not by the
// machine's: a worker for each but the drawing thread's, none on one core, five at most; the
// setting overrides it either way.
TEST(Bands, DefaultWorkersFollowTheCoresTheProcessMayRunOn) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) cores.push_back(c);
    struct Case {
        int cores;
        const char* setting; // nullptr: not set
        int workers;
    };
    const Case cases[] = {
        {1, nullptr, 0}, {2, nullptr, 1}, {3, nullptr, 2}, {6, nullptr, 5},
        {8, nullptr, 5}, {1, "3", 3},     {4, "0", 0},     {2, "", 1},
    };
    int tried = 0;
    for (const Case& c : cases) {
        if (c.cores > int(cores.size())) continue; // this machine lets the test have fewer
        SCOPED_TRACE(std::to_string(c.cores) + " cores, setting " +
                     (c.setting ? "\"" + std::string(c.setting) + "\"" : "not set"));
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int k = 0; k < c.cores; ++k) CPU_SET(cores[size_t(k)], &some);
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        int workers = -1;
        {
            const Draw_Threads_Setting setting(c.setting);
            workers = Bands_DefaultWorkers();
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
        EXPECT_EQ(workers, c.workers);
        ++tried;
    }
    EXPECT_GT(tried, 0);
}
#endif
