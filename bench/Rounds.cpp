/*
 * Times several frame sources interleaved. TimeInRounds resets one SettingTimes per source and
 * warms every source up in order. In each round it then opens a fresh list for every setting and
 * runs frame by frame across all sources, so frame n of each source is timed next to the others'.
 * times[i] always belongs to sources[i]. SettingTimes reduces those lists to one median over all
 * frames, or to one median per round.
 */
#include "Rounds.h"

#include "Progress.h"

namespace bench {

double SettingTimes::MedianMs() const
{
    std::vector<double> all;
    for (const std::vector<double>& round : rounds)
        all.insert(all.end(), round.begin(), round.end());
    return Median(std::move(all));
}

std::vector<double> SettingTimes::RoundMedians() const
{
    std::vector<double> medians;
    for (const std::vector<double>& round : rounds)
        medians.push_back(Median(round));
    return medians;
}

bool WarmUp(const std::vector<FrameSource*>& sources, int frames, const std::string& what, std::string& error)
{
    StillAtWork(what + ", warming up");
    bool ran = true;
    // The "&& ran" stops both loops at the first failed frame and leaves its reason in error.
    for (std::size_t i = 0; i < sources.size() && ran; ++i) {
        for (int frame = 0; frame < frames && ran; ++frame)
            ran = sources[i]->RunFrame(error);
    }
    NoLongerAtWork();
    return ran;
}

namespace {

bool RunRounds(const std::vector<FrameSource*>& sources, const RoundCounts& counts, const std::string& what,
               std::vector<SettingTimes>& times, std::string& error)
{
    for (int round = 1; round <= counts.rounds; ++round) {
        StillAtWork(what + ", round " + std::to_string(round) + " of " + std::to_string(counts.rounds));
        for (SettingTimes& setting : times)
            setting.rounds.emplace_back();
        for (int frame = 0; frame < counts.framesPerRound; ++frame) {
            for (std::size_t i = 0; i < sources.size(); ++i) {
                const Stopwatch stopwatch;
                if (!sources[i]->RunFrame(error))
                    return false;
                // Only RunFrame is inside the stopwatch. With 2 sources and 2 rounds of 3 frames,
                // each times[i] ends as two lists of three values.
                times[i].rounds.back().push_back(stopwatch.ElapsedMs());
            }
        }
    }
    return true;
}

}  // namespace

bool TimeInRounds(const std::vector<FrameSource*>& sources, const RoundCounts& counts, const std::string& what,
                  std::vector<SettingTimes>& times, std::string& error)
{
    times.assign(sources.size(), SettingTimes{});
    const bool timed = WarmUp(sources, counts.warmup, what, error) && RunRounds(sources, counts, what, times, error);
    NoLongerAtWork();
    return timed;
}

}  // namespace bench
