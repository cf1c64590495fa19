// How the benchmark times settings side by side and when it lets their
// figures be compared: a busy machine must give "can't compare", never a
// negative share or a difference that only the load made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/Comparison.h"
#include "bench/FrameStats.h"
#include "bench/Rounds.h"

namespace {

using namespace bench;

// From five rounds on, the spread leaves out the lowest and the highest round.
TEST(BenchFigures, RoundsGiveTheirMedianLowestHighestAndMiddleSpread)
{
    // Each row lists the rounds and the expected figure; e.g. {10, 11, 30, 12, 9} sorts to 9, 10,
    // 11, 12, 30, giving median 11, low 9 and high 30, and dropping the lowest and highest leaves
    // 10 to 12. Six rounds take the mean of the two middle ones: (11 + 11.5) / 2 = 11.25. Under
    // five rounds the middle spread equals low and high, and no rounds give all zeros.
    const struct {
        std::vector<double> perRound;
        double median, low, high, middleLow, middleHigh;
    } cases[] = {
        {{}, 0.0, 0.0, 0.0, 0.0, 0.0},
        {{3.0}, 3.0, 3.0, 3.0, 3.0, 3.0},
        {{4.0, 1.0, 3.0, 2.0}, 2.5, 1.0, 4.0, 1.0, 4.0},
        {{-2.0, 7.0, 1.0}, 1.0, -2.0, 7.0, -2.0, 7.0},
        {{10.0, 11.0, 30.0, 12.0, 9.0}, 11.0, 9.0, 30.0, 10.0, 12.0},
        {{10.0, 11.0, 30.0, 12.0, 9.0, 11.5}, 11.25, 9.0, 30.0, 10.0, 12.0},
    };
    for (const auto& c : cases) {
        const RoundFigure figure = FigureOfRounds(c.perRound);
        EXPECT_DOUBLE_EQ(figure.median, c.median);
        EXPECT_DOUBLE_EQ(figure.low, c.low);
        EXPECT_DOUBLE_EQ(figure.high, c.high);
        EXPECT_DOUBLE_EQ(figure.middleLow, c.middleLow);
        EXPECT_DOUBLE_EQ(figure.middleHigh, c.middleHigh);
    }
}

// A setting's spread counts against the largest frame compared: the noise of
// a short setting weighs on a share of the frame only as much as it is of the
// frame.
TEST(BenchFigures, ASettingIsSteadyWhenItsRoundsLieCloseAgainstTheLargestCompared)
{
    // Rounds 52 to 56 ms make 56 the largest compared, so a spread of 10.6 to 13.4 (2.8 ms) is 5 %
    // of it and stays steady, while 5 to 20 (15 ms) is over a quarter of it.
    const NamedRounds frame{"whole frame", FigureOfRounds({54.0, 52.0, 56.0})};
    const struct {
        const char* what;
        std::vector<NamedRounds> settings;
        // Checked with find, so only a piece of the message Unsteadiness returns is needed.
        const char* unsteady;  // the setting named, or null when steady
    } cases[] = {
        {"nothing compared", {}, nullptr},
        {"a short setting a quarter apart on its own, 5 % of the frame",
         {frame, {"detection", FigureOfRounds({12.0, 10.6, 13.4})}}, nullptr},
        {"a short setting apart by more than 15 % of the frame",
         {frame, {"detection", FigureOfRounds({12.0, 5.0, 20.0})}},
         "\"detection\" lie from 5.0 to 20.0 ms"},
        {"the frame itself apart",
         {{"busy frame", FigureOfRounds({100.0, 81.0, 140.0})}, {"detection", FigureOfRounds({12.0, 11.0, 13.0})}},
         "\"busy frame\""},
        {"one round stalled among six",
         {frame, {"stalled", FigureOfRounds({54.0, 53.0, 81.0, 55.0, 52.5, 54.5})}},
         nullptr},
        {"the middle rounds apart among six",
         {{"busy frame", FigureOfRounds({54.0, 70.0, 90.0, 60.0, 100.0, 52.0})}},
         "\"busy frame\""},
        {"the widest is named",
         {{"a", FigureOfRounds({100.0, 70.0, 120.0})}, {"b", FigureOfRounds({100.0, 60.0, 140.0})}},
         "\"b\""},
    };
    // Each case's settings go to Unsteadiness together; among six rounds the lowest and highest
    // are left out, so one stalled round at 81 leaves 53 to 55.
    for (const auto& c : cases) {
        const std::string unsteady = Unsteadiness(c.settings);
        if (c.unsteady == nullptr)
            EXPECT_EQ(unsteady, "") << c.what;
        else
            EXPECT_NE(unsteady.find(c.unsteady), std::string::npos) << c.what << ": " << unsteady;
    }
}

// Compare takes the per-round figures, the limit 10 in "%" and the settings timed; Judge turns the
// result into a verdict against the same limit.
TEST(BenchFigures, AFigureIsComparedOnlyWhenTheRoundsAgree)
{
    const NamedRounds steady{"steady", FigureOfRounds({100.0, 97.0, 104.0})};
    // Spread 81 to 140, wide enough to make every figure measured beside it uncomparable.
    const NamedRounds busy{"busy setting", FigureOfRounds({100.0, 81.0, 140.0})};
    const struct {
        const char* what;
        std::vector<double> perRound;
        std::vector<NamedRounds> settings;
        const char* cantCompare;  // a piece of the reason, or null when it can be compared
        Verdict atMost10;
    } cases[] = {
        {"steady, within the limit", {3.0, 4.0, 5.0}, {steady}, nullptr, Verdict::Met},
        {"steady, past the limit", {11.0, 12.0, 14.0}, {steady}, nullptr, Verdict::Missed},
        {"a little below zero is noise around nothing", {-1.5, -1.0, -0.5}, {steady}, nullptr, Verdict::Met},
        {"a setting's rounds spread", {3.0, 4.0, 5.0}, {steady, busy}, "busy setting", Verdict::CantTell},
        {"the rounds disagree", {-20.0, 4.0, 30.0}, {steady}, "more than the 10", Verdict::CantTell},
        {"one round of six stalled", {3.0, 4.0, 40.0, 5.0, 4.0, 3.5}, {steady}, nullptr, Verdict::Met},
        {"the middle rounds of six disagree", {3.0, 16.0, 4.0, -9.0, -6.0, 9.0}, {steady}, "more than the 10",
         Verdict::CantTell},
        {"well below zero in every round", {-20.7, -19.0, -25.0}, {steady}, "below zero in every round",
         Verdict::CantTell},
        {"too few rounds to tell", {3.0, 4.0}, {steady}, "2 rounds", Verdict::CantTell},
    };
    for (const auto& c : cases) {
        const Comparison comparison = Compare(c.perRound, 10.0, "%", c.settings);
        if (c.cantCompare == nullptr) {
            EXPECT_EQ(comparison.cantCompare, "") << c.what;
        } else {
            EXPECT_NE(comparison.cantCompare.find(c.cantCompare), std::string::npos)
                << c.what << ": " << comparison.cantCompare;
        }
        // Judge is called on uncomparable results too; each of those cases expects CantTell.
        EXPECT_EQ(Judge(comparison, 10.0), c.atMost10) << c.what;
    }
}

// Records the order in which the frames of several sources run.
class RecordingSource : public FrameSource {
public:
    // The order string is held by reference and shared, so several sources append into one record
    // of interleaving; the default -1 never matches, since the count starts at 0 and only grows.
    RecordingSource(char name, std::string& order, int failingFrame = -1)
        : name(name), order(order), failingFrame(failingFrame)
    {
    }

    bool RunFrame(std::string& error) override
    {
        // Post-increment compares the count of frames this source already ran, so failingFrame is
        // a 0-based index into its own frames, and the failing frame appends nothing to the order.
        if (framesRun++ == failingFrame) {
            error = std::string("frame of ") + name + " failed";
            return false;
        }
        order += name;
        return true;
    }

private:
    char name;
    std::string& order;
    int failingFrame;
    int framesRun = 0;
};

TEST(BenchRounds, WarmUpFirstThenOneFrameOfEachInTurn)
{
    std::string order;
    RecordingSource a('a', order);
    RecordingSource b('b', order);
    std::vector<SettingTimes> times;
    std::string error;
    // The expected order reads warm-up of 2 frames for each source one after the other ("aabb"),
    // then 2 rounds of 3 frames each, taken one frame of each source in turn.
    ASSERT_TRUE(TimeInRounds({&a, &b}, RoundCounts{2, 2, 3}, "test", times, error)) << error;
    EXPECT_EQ(order, "aabb" "ababab" "ababab");
    ASSERT_EQ(times.size(), 2u);
    for (const SettingTimes& setting : times) {
        ASSERT_EQ(setting.rounds.size(), 2u);
        for (const std::vector<double>& round : setting.rounds) {
            EXPECT_EQ(round.size(), 3u);
            for (const double ms : round)
                EXPECT_GE(ms, 0.0);
        }
        // RoundMedians gives one figure per round, two here.
        EXPECT_EQ(setting.RoundMedians().size(), 2u);
    }
}

TEST(BenchRounds, AFailingFrameStopsTheMeasurementWithItsReason)
{
    // With RoundCounts{2, 3, 2}, b runs frames 0 and 1 in the warm-up and frames 2 to 7 in three
    // rounds of two, so 1 fails in the warm-up and 4 in the second round.
    for (const int failingFrame : {1, 4}) {  // in the warm-up, in the second round
        std::string order;
        RecordingSource a('a', order);
        RecordingSource b('b', order, failingFrame);
        std::vector<SettingTimes> times;
        std::string error;
        EXPECT_FALSE(TimeInRounds({&a, &b}, RoundCounts{2, 3, 2}, "test", times, error)) << failingFrame;
        // The error text is the source's own, passed through unchanged.
        EXPECT_EQ(error, "frame of b failed");
    }
}

}  // namespace
