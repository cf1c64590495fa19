// Animated GIFs chosen as "Overlay Image" through plugMain and drawn on the
// astronaut's face, nothing else drawn on it: with frames of 10 ms, each
// processed frame shows the next GIF frame, composed as browsers show it. A
// cleared area lets the photograph through, and a frame without a control
// block of its own is opaque.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/GifEncoding.h"
#include "tests/common/TestPictures.h"
#include "tests/host/face_overlay_fixture.h"

namespace {

using testfiles::Bytes;
using testfiles::GifColour;
using testfiles::GifFrame;

constexpr int kSide = 8;
constexpr GifColour kRed = {255, 0, 0};
constexpr GifColour kGreen = {0, 255, 0};
const std::vector<GifColour> kPalette = {kRed, kGreen, {0, 0, 255}, {255, 255, 255}};

// A frame of one palette entry over rows top to top + rows of the screen,
// shown for 10 ms.
GifFrame Band(int top, int rows, std::uint8_t index, int disposal)
{
    GifFrame frame = testfiles::OneColourFrame(0, top, kSide, rows, index);
    frame.disposal = disposal;
    frame.delayCentiseconds = 1;
    return frame;
}

class GifOnTheFace : public overlay_frames::FaceOverlayFrames {
protected:
    // The output of each of `frames` processed frames after the GIF is
    // chosen.
    std::vector<std::vector<std::uint8_t>> OutputsWith(const Bytes& gif, int frames)
    {
        EXPECT_TRUE(overlay_frames::WriteFile(Scratch("animation.gif"), gif));
        Choose(Scratch("animation.gif"));
        std::vector<std::vector<std::uint8_t>> outputs;
        for (int frame = 0; frame < frames; ++frame) {
            EXPECT_EQ(OutcomeOfFrames(1).size(), frame == 0 ? 1u : 0u) << "the load's line, on the first frame only";
            outputs.push_back(target->ReadPixels());
        }
        return outputs;
    }

};

// The frame that loads steps on to GIF frame 1, so processed frames 1, 2, 3
// show GIF frames 1, 2, 0: the top half drawn green over red and cleared,
// then a frame that draws nothing there, then all red.
TEST_F(GifOnTheFace, AClearedAreaShowsThePhotographOnTheNextFrame)
{
    GifFrame nothingDrawn = Band(0, 1, 1, 1);
    nothingDrawn.transparentIndex = 1;
    const Bytes gif = testfiles::EncodeGif(kSide, kSide, kPalette,
                                           {Band(0, kSide, 0, 1), Band(0, kSide / 2, 1, 2), nothingDrawn});
    const std::vector<std::vector<std::uint8_t>> outputs = OutputsWith(gif, 3);
    const int wholeFace = overlay_frames::PixelsOfColour(outputs[2], kRed);
    ASSERT_GT(wholeFace, 1000) << "the red frame should cover the face";
    EXPECT_GT(overlay_frames::PixelsOfColour(outputs[0], kGreen), wholeFace / 4) << "the green half";
    EXPECT_EQ(overlay_frames::PixelsOfColour(outputs[1], kGreen), 0) << "the green half is gone";
    const int halfCleared = overlay_frames::PixelsOfColour(outputs[1], kRed);
    EXPECT_LT(halfCleared, wholeFace * 3 / 4) << "the top half shows the photograph, not the red frame before it";
    EXPECT_GT(halfCleared, wholeFace / 4) << "the bottom half stays red";
}

// A frame whose green is transparent, then a green frame without a control
// block: shown opaque. Its delay is none, so 100 ms: processed frames 1 to 6
// show it, the 7th the first frame again.
TEST_F(GifOnTheFace, AFrameWithoutAControlBlockAfterATransparentOneIsOpaque)
{
    GifFrame seeThrough = Band(0, kSide, 1, 1);
    seeThrough.transparentIndex = 1;
    GifFrame withoutControl = Band(0, kSide, 1, 0);
    withoutControl.graphicControl = false;
    const std::vector<std::vector<std::uint8_t>> outputs =
        OutputsWith(testfiles::EncodeGif(kSide, kSide, kPalette, {seeThrough, withoutControl}), 7);
    EXPECT_GT(overlay_frames::PixelsOfColour(outputs[0], kGreen), 1000) << "the frame without a control block should cover the face";
    EXPECT_GT(overlay_frames::PixelsOfColour(outputs[5], kGreen), 1000) << "for 100 ms";
    EXPECT_EQ(overlay_frames::PixelsOfColour(outputs[6], kGreen), 0) << "the first frame is transparent";
}

}  // namespace
