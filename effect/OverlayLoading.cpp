// Loading the user's overlay file into textures: one for a still picture, one
// per frame for an animated GIF, every one with the picture's bottom row first.
//
// Runs inside a processed frame with the host's context current. A load first
// releases the previous overlay; only a successful one clears the pending
// flag, so a file that fails is tried, and logged, again on the next frame.
// The decoder's flip is process-wide and is on only for the length of one
// decode. Each upload leaves GL_TEXTURE_2D unbound and the host's
// pixel-store state as it was. OpenGL errors are not queried.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include <stb_image.h>

#include "effect/OverlayFileRules.h"
#include "effect/TextureUpload.h"
#include "effect/ZevFaceTracker.h"
#include "ffgl/HostLog.h"

namespace {

constexpr char kStillFailedLine[] = "ZevFaceTracker: failed to load overlay image";
constexpr char kGifOpenFailedLine[] = "ZevFaceTracker: failed to open GIF file";
constexpr char kGifDecodeFailedLine[] = "ZevFaceTracker: failed to decode GIF";
// Frame time of a GIF decoded without any timing.
constexpr std::int32_t kDelayWithoutTimingMs = 100;
constexpr int kRgbaChannels = 4;

struct DecoderFree {
    void operator()(void* buffer) const { stbi_image_free(buffer); }
};
template <typename T>
using DecoderBuffer = std::unique_ptr<T, DecoderFree>;

// Decoded rows come bottom row first while an object of this lives.
class BottomRowFirst {
public:
    BottomRowFirst() { stbi_set_flip_vertically_on_load(1); }
    ~BottomRowFirst() { stbi_set_flip_vertically_on_load(0); }
    BottomRowFirst(const BottomRowFirst&) = delete;
    BottomRowFirst& operator=(const BottomRowFirst&) = delete;
};

struct DecodedGif {
    DecoderBuffer<stbi_uc> pixels;  // frameCount pictures of width x height x 4 bytes
    DecoderBuffer<int> delaysMs;    // null when the decoder gave none
    int width = 0;
    int height = 0;
    int frameCount = 0;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::int32_t MaxTextureSide()
{
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return side;
}

// A new RGBA8 texture holding pixels, left bound to GL_TEXTURE_2D: the GIF
// frames go up one after another and the caller unbinds once at the end.
GLuint CreateOverlayTexture(const stbi_uc* pixels, int width, int height)
{
    return CreatePictureTexture({GL_RGBA8, width, height, GL_RGBA, pixels}, AfterUpload::LeaveBound);
}

// The whole file, bytes that can't be read left 0. False when the file can't
// be opened, and also when its length can't be told as a 32-bit count (ftell
// fails for files of 2 GiB or more; a folder opens but has no length that
// seeking can give).
bool ReadWholeFile(const char* path, std::vector<std::uint8_t>& bytes)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const std::int64_t length = std::ftell(file.get());
    if (length < 0 || length > INT32_MAX)
        return false;
    std::fseek(file.get(), 0, SEEK_SET);
    bytes.assign(static_cast<std::size_t>(length), 0);
    const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file.get());
    static_cast<void>(read);  // a short read leaves zeros, which the decoder refuses
    return true;
}

DecodedGif DecodeGif(const std::vector<std::uint8_t>& bytes)
{
    DecodedGif gif;
    int* delays = nullptr;
    int channels = 0;
    const BottomRowFirst flip;
    gif.pixels.reset(stbi_load_gif_from_memory(bytes.data(), static_cast<int>(bytes.size()), &delays, &gif.width,
                                               &gif.height, &gif.frameCount, &channels, kRgbaChannels));
    gif.delaysMs.reset(delays);
    return gif;
}

// The survey runs first: it keeps the decoder from the one disposal it
// mishandles, and from animations too large to hold.
bool GifCanBeDecoded(std::vector<std::uint8_t>& bytes, std::int32_t maxTextureSide)
{
    const GifSurvey survey = SurveyGif(bytes);
    return survey.isGif && GifFitsBudget(survey, maxTextureSide);
}

}  // namespace

void ZevFaceTracker::LoadOverlayImage(const char* path)
{
    ReleaseOverlay();
    if (path == nullptr || path[0] == '\0')
        return;
    if (OverlayFileKindOf(path) == OverlayFileKind::AnimatedGif) {
        LoadOverlayGif(path);
        return;
    }

    // A header that claims more than a texture can hold is refused before
    // the decoder allocates for it.
    const std::int32_t maxSide = MaxTextureSide();
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info(path, &width, &height, &channels) != 0 && !PictureFitsTexture(width, height, maxSide)) {
        HostLog(kStillFailedLine);
        return;
    }

    DecoderBuffer<stbi_uc> pixels;
    {
        const BottomRowFirst flip;
        pixels.reset(stbi_load(path, &width, &height, &channels, kRgbaChannels));
    }
    if (!pixels || !PictureFitsTexture(width, height, maxSide)) {
        HostLog(kStillFailedLine);
        return;
    }

    const GLuint name = CreateOverlayTexture(pixels.get(), width, height);
    glBindTexture(GL_TEXTURE_2D, 0);
    pixels.reset();
    overlay.texture = name;
    overlay.width = width;
    overlay.height = height;
    overlay.needsLoad = false;

    char line[256];
    std::snprintf(line, sizeof line, "ZevFaceTracker: loaded overlay %dx%d from %s", width, height, path);
    HostLog(line);
}

void ZevFaceTracker::LoadOverlayGif(const char* path)
{
    ReleaseOverlay();
    if (path == nullptr || path[0] == '\0')
        return;

    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        HostLog(kGifOpenFailedLine);
        return;
    }
    const std::int32_t maxSide = MaxTextureSide();
    if (!GifCanBeDecoded(bytes, maxSide)) {
        HostLog(kGifDecodeFailedLine);
        return;
    }
    DecodedGif gif = DecodeGif(bytes);
    bytes = {};
    if (!gif.pixels || gif.frameCount <= 0 || !PictureFitsTexture(gif.width, gif.height, maxSide)) {
        HostLog(kGifDecodeFailedLine);
        return;
    }

    char line[128];
    std::snprintf(line, sizeof line, "ZevFaceTracker: loaded GIF %dx%d, %d frames", gif.width, gif.height,
                  gif.frameCount);
    HostLog(line);

    const auto frames = static_cast<std::size_t>(gif.frameCount);
    overlay.frameTextures.resize(frames);
    overlay.frameDelaysMs.resize(frames);
    const std::size_t frameBytes = static_cast<std::size_t>(gif.width) * static_cast<std::size_t>(gif.height) * 4u;
    for (std::size_t i = 0; i < frames; ++i) {
        overlay.frameTextures[i] = CreateOverlayTexture(gif.pixels.get() + i * frameBytes, gif.width, gif.height);
        overlay.frameDelaysMs[i] = gif.delaysMs ? gif.delaysMs.get()[i] : kDelayWithoutTimingMs;
    }
    overlay.width = gif.width;
    overlay.height = gif.height;
    overlay.frameCount = gif.frameCount;
    overlay.currentFrame = 0;
    overlay.frameElapsedMs = 0.0f;
    overlay.texture = overlay.frameTextures[0];
    overlay.needsLoad = false;
    glBindTexture(GL_TEXTURE_2D, 0);
}
