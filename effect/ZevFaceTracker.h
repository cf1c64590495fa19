// The face tracker effect: the one plug-in class that the factory creates.
//
// An object owns its parameter values and texts, its cascade classifier, its
// face list, its particle pool and its scan image for its whole life, and its
// GL objects from GL initialisation to GL de-initialisation. Construction and
// destruction make no OpenGL call and search for no cascade; the entry point
// sets the declared defaults through the setters after the factory returns.
// Float values are stored exactly as given: each consumer clamps or rounds.
// The two text buffers that GetTextParameter fills are shared by every
// instance of the process; an answer stays valid until the next call for the
// same parameter on any instance.
//
// Members are public so that the effect's parts, written as operations of
// this class in their own files, and the tests can read them directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/objdetect.hpp>

#include "effect/FailedOverlayLoad.h"
#include "effect/OverlayState.h"
#include "effect/Particle.h"
#include "effect/ScanImage.h"
#include "effect/TrackedFace.h"
#include "ffgl/FFGLPlugin.h"
#include "gl/FFGLFullscreenQuad.h"
#include "gl/FFGLShader.h"

class ZevFaceTracker : public CFFGLPlugin {
public:
    ZevFaceTracker();
    ~ZevFaceTracker() override;

    FFResult SetFloatParameter(std::uint32_t index, float value) override;
    FFResult SetTextParameter(std::uint32_t index, const char* text) override;
    float GetFloatParameter(std::uint32_t index) override;
    FFMixed GetTextParameter(std::uint32_t index) override;

    // Looks for the cascade file in the candidate folders and loads it from
    // the first one that holds it. True when this call loaded a cascade.
    bool LoadCascade();

    // GL objects (GLResources.cpp): InitGL makes every one of them, or none
    // and answers FF_FAIL; DeInitGL frees whatever exists and may run again.
    FFResult InitGL(const FFGLViewportStruct* hostViewport) override;
    FFResult DeInitGL() override;
    // The road of one frame (FrameProcessing.cpp).
    FFResult ProcessOpenGL(const ProcessOpenGLStruct* frame) override;
    // Replaces faces from the scan image: RGBA rows, bottom row first, both
    // sides at least 64 (FaceDetection.cpp). Needs no GL context.
    void DetectFaces(const std::uint8_t* pixels, int width, int height);
    // The built-in overlay pictures as textures, bottom row first
    // (BuiltinTextures.cpp).
    void CreateLogoTexture();
    void CreateGasMaskTexture();
    // Overlay textures: the release (OverlayFiles.cpp) keeps path and
    // needsLoad; the loads (OverlayLoading.cpp) release first and clear
    // needsLoad only when they succeed. A path ending in ".gif", in any case,
    // goes to LoadOverlayGif.
    void ReleaseOverlay();
    void LoadOverlayImage(const char* path);
    void LoadOverlayGif(const char* path);

    // Drawing on top of the effect pass (BlendedDrawing.cpp), each inside the
    // frame's blended section with the program, vertex array and blending
    // that the frame sets up around it. The overlay's texture is already
    // bound on unit 0; the line drawers need the one-colour program in use.
    void DrawFaceOverlay(const TrackedFace& face, GLuint texture);
    void DrawLogoNodes(GLint colorLocation);
    void DrawNetwork(const std::vector<TrackedFace>& trackedFaces, GLint colorLocation);
    // The particle pool (Particles.cpp): spawn on the faces, then age, move
    // and drop; neither needs a GL context. DrawParticles binds its own
    // program and vertex array and leaves blending as it found it.
    void SpawnParticles(float dt);
    void UpdateParticles(float dt);
    void DrawParticles();
    // The blended section's drawing steps in their frame order, each with
    // its own condition and the GL state it needs set up and put away.
    void DrawLogoNodeStep();
    void DrawFaceOverlayStep();
    void DrawNetworkStep();
    void DrawParticleStep();

private:
    // The two kinds of load behind the public ones: each answers how it
    // went; the caller logs a failure, and remembers it with the file's
    // stamp when it is the file's own (FailedOverlayLoad.h).
    void LoadRememberingFailure(const char* path, OverlayLoadOutcome (ZevFaceTracker::*load)(const char*));
    OverlayLoadOutcome LoadStillPicture(const char* path);
    OverlayLoadOutcome LoadGifFrames(const char* path);

    // Steps of the frame road; each leaves the GL state the road expects.
    bool ReadBackInput(const FFGLTextureStruct& input);
    void DrawEffectPass(const FFGLTextureStruct& input);
    void DrawBlendedLayers();

public:

    static constexpr std::size_t kTextBufferSize = 1024;
    static char overlayPathBuffer[kTextBufferSize];
    static char cascadeFolderBuffer[kTextBufferSize];

    ffglex::ShaderProgram effectProgram;
    ffglex::ShaderProgram lineProgram;
    ffglex::ShaderProgram overlayProgram;
    ffglex::FullscreenQuad screenQuad;
    GLuint readbackFbo = 0;
    GLuint lineVao = 0;
    GLuint lineVbo = 0;
    GLuint quadVao = 0;
    GLuint quadVbo = 0;
    // The widest line the context draws without an error: 1 in a
    // forward-compatible context, else the top of its aliased range.
    float widestLineWidth = 1.0f;

    std::vector<std::uint8_t> scanPixels;  // RGBA, rows bottom-up
    int scanWidth = 0;
    int scanHeight = 0;
    ScanColumnTable scanColumns;
    std::vector<TrackedFace> faces;  // largest first

    cv::CascadeClassifier faceCascade;
    bool cascadeLoaded = false;
    std::string cascadeFolder;  // text of "Cascade Folder (any xml)"

    OverlayState overlay;  // its path is the text of "Overlay Image"
    FailedOverlayLoad failedOverlayLoad;
    GLuint logoTexture = 0;
    GLuint gasMaskTexture = 0;

    // The numeric parameters, in member order (not parameter order:
    // "Overlay Scale" is parameter 2 and "Default Asset" parameter 1). The
    // initial values are the declared defaults.
    float overlayScale = 0.5f;
    float defaultAsset = 0.0f;
    float faceEffect = 0.0f;
    float effectIntensity = 0.5f;
    float showNetwork = 0.0f;
    float smooth = 0.5f;
    float sensitivity = 0.7f;
    float hueShift = 0.0f;
    float networkThickness = 0.3f;
    float particleType = 0.0f;
    float particleRate = 0.5f;
    float particleSize = 0.3f;
    float particleLife = 0.5f;
    float particleGravity = 0.3f;
    float minFaceSize = 0.3f;
    float scanResolution = 0.5f;
    float edgeDetect = 0.0f;
    float frameHold = 0.0f;
    float desaturation = 0.0f;
    float contrast = 0.0f;
    float pinkIsolation = 0.0f;
    float chromaticAberration = 0.0f;

    int frameHoldCounter = 0;
    float maxFaces = static_cast<float>(kMaxFaces);  // never changed
    int framesProcessed = 0;
    float timeSeconds = 0.0f;  // the effect clock
    Particle particles[kMaxParticles] = {};  // live ones first
    int particleCount = 0;
    float spawnAccumulator = 0.0f;  // particles owed by the spawn rate, 0 to kMaxParticles
};

// The factory that the plug-in information carries: a new effect object in
// *out and FF_SUCCESS, or null and FF_FAIL when none could be made.
FFResult CreateEffectInstance(CFFGLPlugin** out);
