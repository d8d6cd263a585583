// sparkvale-soak: auto-play through the real main loop, headless, level after level, with every
// pass checked (see soak.h); or, with --wander, random input over every screen with the memory
// sampled (see wander.h). Exits 0 for a clean run, 1 when anything was found.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/soak/soak.h"
#include "tools/soak/wander.h"

namespace {

// The text goes to standard error, so standard output carries nothing but a report, even when it
// is piped into a file. Printing it does not end the program: each caller returns 2 right after.
void Usage() {
    std::fprintf(
        stderr,
        "usage: sparkvale-soak [--first N] [--levels N] [--cheat] [--play-for S] [--charge S] "
        "[--seed N] [--minutes M] [--sample S] [--report FILE] [--quiet]\n"
        "  --first N    the level to start on (1)\n"
        "  --levels N   levels to play one after another (3); wins wrap from 150 to 1\n"
        "  --cheat      auto-play as the developer keys start it: every tile goes at 65 s left.\n"
        "               Without it a level is won only by auto-play's swaps, launchers and "
        "hammers,\n"
        "               and a time-out is noted and the run goes on with the next level\n"
        "  --play-for S after S seconds of a level's clock, wins it with Left Ctrl + W (the "
        "developer\n"
        "               key), so a long run plays every level for a while at a bounded cost\n"
        "  --charge S   every S seconds of a level's clock, charges the hammer with Left Ctrl + "
        "H,\n"
        "               so short plays reach the launcher pass (120 points) and the third hammer "
        "(260)\n"
        "  --seed N     the generator's seed (1)\n"
        "  --minutes M  ends the run after M minutes of wall time too\n"
        "  --sample S   samples the memory held every S seconds of wall time, in a table at "
        "the end\n"
        "  --report F   writes the result as Markdown to F\n"
        "   or: sparkvale-soak --wander MINUTES [--passes N] [--sample S] [--seed N] [--window] "
        "[--report FILE]\n"
        "  --wander M   random clicks, drags, keys and characters over every screen for M "
        "minutes\n"
        "               of wall time, never quitting; the memory held is sampled every S "
        "seconds (60)\n"
        "  --passes N   ends the wander after N main-loop passes instead: one seed, one input\n"
        "  --window     wanders in a real window on the display, at 60 frames a second\n");
}

// The report on standard output and, when asked, in a file; the exit status.
int Finish(const std::string& md, bool clean, const std::string& report) {
    // The stream is a temporary, flushed and closed at the end of this statement, so the file is
    // complete before the report goes to standard output. An empty path means no file was asked
    // for.
    if (!report.empty()) std::ofstream(report) << md;
    std::fputs(md.c_str(), stdout);
    return clean ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Both sets of options are filled side by side, because --wander may come after options that
    // the two modes share. --seed, --sample and --quiet therefore write to both, and the mode is
    // chosen only after the loop.
    Soak_Options o;
    Wander_Options w;
    bool wander = false;
    std::string report;
    // Options may come in any order, and a repeated one takes its last value: "--seed 5 --seed 7"
    // runs with 7.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value matches only when another argument follows. As the last
        // argument, "--levels" falls through every branch to the final else and gets the usage
        // text.
        const bool more = i + 1 < argc;
        if (a == "--first" && more)
            o.first = std::atoi(argv[++i]);
        else if (a == "--levels" && more)
            o.levels = std::atoi(argv[++i]);
        else if (a == "--play-for" && more)
            o.play_for_s = std::atoi(argv[++i]);
        else if (a == "--charge" && more)
            o.charge_every_s = std::atoi(argv[++i]);
        else if (a == "--seed" && more)
            o.seed = w.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--report" && more)
            report = argv[++i];
        else if (a == "--minutes" && more)
            o.minutes = std::atoi(argv[++i]);
        else if (a == "--sample" && more)
            o.sample_s = w.sample_s = std::atoi(argv[++i]);
        else if (a == "--wander" && more)
            wander = true, w.minutes = std::atoi(argv[++i]);
        else if (a == "--passes" && more)
            w.passes = std::atol(argv[++i]);
        else if (a == "--window")
            w.window = true;
        else if (a == "--cheat")
            o.time_cheat = true;
        else if (a == "--quiet")
            o.quiet = w.quiet = true;
        else {
            Usage();
            // Status 2 marks a bad command line, kept apart from the 1 that reports findings.
            return 2;
        }
    }
    // Only the chosen mode's values are checked, so a --first of 200 does not stop a wander. A
    // value that is not a number becomes 0 in atoi and fails here: in "--levels --quiet" the
    // second word is taken as the value, levels becomes 0 and the usage text follows. A wander
    // needs at least one minute even with --passes, and a sampling interval of at least a second.
    if (wander ? w.minutes < 1 || w.sample_s < 1 : o.first < 1 || o.first > 150 || o.levels < 1) {
        Usage();
        return 2;
    }
    if (wander) {
        const Wander_Result r = Wander_Run(w);
        return Finish(Wander_Report(w, r), r.findings.empty(), report);
    }
    // A level lost to the clock is a finding only with --cheat, so a run without it can time out
    // on some levels and still exit 0.
    const Soak_Result r = Soak_Run(o);
    return Finish(Soak_Report(o, r), r.findings.empty(), report);
}
