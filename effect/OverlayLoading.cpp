// Loading the user's overlay file into textures: one for a still picture, one
// per frame for an animated GIF, every one with the picture's bottom row first.
//
// Runs inside a processed frame with the host's context current. A load first
// releases the previous overlay; only a successful one clears the pending
// flag, so a file that fails is tried, and logged, again on the next frame
// (without decoding it again while it is unchanged, when the failure is the
// file's own: FailedOverlayLoad.h). The file is read only when it is a
// regular one, so a named pipe or a device fails at once instead of holding
// the frame. Each upload leaves GL_TEXTURE_2D unbound and the host's
// pixel-store state as it was. OpenGL errors are not queried.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "effect/decoding/OverlayDecoding.h"
#include "effect/decoding/OverlayFileRules.h"
#include "effect/TextureUpload.h"
#include "effect/ZevFaceTracker.h"
#include "ffgl/HostLog.h"
#include "platform/Platform.h"

namespace {

constexpr char kStillFailedLine[] = "ZevFaceTracker: failed to load overlay image";
constexpr char kGifOpenFailedLine[] = "ZevFaceTracker: failed to open GIF file";
constexpr char kGifDecodeFailedLine[] = "ZevFaceTracker: failed to decode GIF";
// Frame time of a GIF decoded without any timing.
constexpr std::int32_t kDelayWithoutTimingMs = 100;

std::int32_t MaxTextureSide()
{
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return side;
}

// Of the ways a read fails, only a file too long is the file's own: the
// others may pass, or find no regular file to read.
OverlayLoadOutcome ReadFailure(platform::ReadFileResult read, const char* line)
{
    return {line, read == platform::ReadFileResult::TooLong};
}

// A decode that failed for want of the system's memory says nothing about
// the file.
OverlayLoadOutcome DecodeFailure(const DecodedOverlay& decoded, const char* line)
{
    return {line, !decoded.outOfSystemMemory};
}

// A new RGBA8 texture holding pixels, left bound to GL_TEXTURE_2D: the GIF
// frames go up one after another and the caller unbinds once at the end.
GLuint CreateOverlayTexture(const unsigned char* pixels, int width, int height)
{
    return CreatePictureTexture({GL_RGBA8, width, height, GL_RGBA, pixels}, AfterUpload::LeaveBound);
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
    LoadRememberingFailure(path, &ZevFaceTracker::LoadStillPicture);
}

void ZevFaceTracker::LoadOverlayGif(const char* path)
{
    ReleaseOverlay();
    if (path == nullptr || path[0] == '\0')
        return;
    LoadRememberingFailure(path, &ZevFaceTracker::LoadGifFrames);
}

void ZevFaceTracker::LoadRememberingFailure(const char* path, OverlayLoadOutcome (ZevFaceTracker::*load)(const char*))
{
    // Taken before the file is read: a file that changes during the load
    // shows a new stamp on the next frame, and is tried again.
    const platform::FileStamp stamp = platform::StampOfFile(path);
    if (const char* line = failedOverlayLoad.LineFor(path, stamp)) {
        HostLog(line);
        return;
    }
    const OverlayLoadOutcome outcome = (this->*load)(path);
    if (outcome.failureLine != nullptr)
        HostLog(outcome.failureLine);
    if (outcome.failureLine != nullptr && outcome.fileAtFault)
        failedOverlayLoad.Remember(path, stamp, outcome.failureLine);
    else
        failedOverlayLoad.Forget();
}

OverlayLoadOutcome ZevFaceTracker::LoadStillPicture(const char* path)
{
    std::vector<std::uint8_t> bytes;
    const platform::ReadFileResult read = platform::ReadRegularFile(path, kMaxOverlayFileBytes, bytes);
    if (read != platform::ReadFileResult::Read)
        return ReadFailure(read, kStillFailedLine);
    const DecodedOverlay still = DecodeStillPicture(bytes, MaxTextureSide());
    if (!still.pixels)
        return DecodeFailure(still, kStillFailedLine);

    overlay.texture = CreateOverlayTexture(still.pixels.get(), still.width, still.height);
    glBindTexture(GL_TEXTURE_2D, 0);
    overlay.width = still.width;
    overlay.height = still.height;
    overlay.needsLoad = false;

    char line[256];
    std::snprintf(line, sizeof line, "ZevFaceTracker: loaded overlay %dx%d from %s", still.width, still.height, path);
    HostLog(line);
    return {};
}

OverlayLoadOutcome ZevFaceTracker::LoadGifFrames(const char* path)
{
    std::vector<std::uint8_t> bytes;
    const platform::ReadFileResult read = platform::ReadRegularFile(path, kMaxOverlayFileBytes, bytes);
    if (read != platform::ReadFileResult::Read)
        return ReadFailure(read, kGifOpenFailedLine);
    const DecodedOverlay gif = DecodeAnimatedGif(bytes, MaxTextureSide());
    bytes = {};
    if (!gif.pixels)
        return DecodeFailure(gif, kGifDecodeFailedLine);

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
        overlay.frameDelaysMs[i] = gif.delaysMs.empty() ? kDelayWithoutTimingMs : gif.delaysMs[i];
    }
    overlay.width = gif.width;
    overlay.height = gif.height;
    overlay.frameCount = gif.frameCount;
    overlay.currentFrame = 0;
    overlay.frameElapsedMs = 0.0f;
    overlay.texture = overlay.frameTextures[0];
    overlay.needsLoad = false;
    glBindTexture(GL_TEXTURE_2D, 0);
    return {};
}
