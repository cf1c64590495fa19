// What a host must see of the ZEV FaceTracker plug-in: its information
// records, its 24 parameters and points of its thumbnail.
//
// Written out independently of the plug-in's own tables so that the unit
// tests, the host tests on this system and a host suite on another system
// all check against one copy. Plain values only: no plug-in or host header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace expected {

// Information record.
constexpr std::uint32_t kApiMajorVersion = 2;
constexpr std::uint32_t kApiMinorVersion = 1;
constexpr char kUniqueId[4] = {'Q', 'V', '2', '6'};  // fixed width, no terminator
constexpr char kName[16] = "ZEV FaceTracker";       // 15 characters and one zero byte
constexpr std::uint32_t kPluginType = 0;            // an effect

// Extended information record.
constexpr std::uint32_t kPluginMajorVersion = 2;
constexpr std::uint32_t kPluginMinorVersion = 0;
// The dash is U+2014 EM DASH, as its three UTF-8 bytes.
constexpr char kDescription[] = "ZEV KU face tracker \xE2\x80\x94 overlay images on faces + network lines";
constexpr std::size_t kDescriptionLength = 63;
constexpr char kAbout[] = "Tarnwick Studios";

constexpr char kCreatedLine[] = "Created ZEV FaceTracker v3.1 (look 1+2 aesthetics)";

// Parameter type codes as the host reads them.
constexpr std::uint32_t kTypeBoolean = 0;
constexpr std::uint32_t kTypeStandard = 10;
constexpr std::uint32_t kTypeOption = 11;
constexpr std::uint32_t kTypeFile = 14;

constexpr std::uint32_t kBits0 = 0x00000000;
constexpr std::uint32_t kBits03 = 0x3E99999A;  // 0.3f
constexpr std::uint32_t kBits05 = 0x3F000000;  // 0.5f
constexpr std::uint32_t kBits07 = 0x3F333333;  // 0.7f

struct Parameter {
    const char* name;
    std::uint32_t type;
    std::uint32_t defaultBits;  // float default; file parameters default to the empty text
    std::vector<std::string> elements;    // option names; element i has the value i
    std::vector<std::string> extensions;  // file parameters only, no dots
};

// Entry i is parameter i.
inline const std::vector<Parameter> kParameters = {
    {"Overlay Image", kTypeFile, kBits0, {}, {"png", "jpg", "jpeg", "bmp", "tga", "gif"}},
    {"Default Asset", kTypeOption, kBits0, {"QMN Logo", "Gas Mask", "None", "Logo Nodes"}, {}},
    {"Overlay Scale", kTypeStandard, kBits05, {}, {}},
    {"Face Effect", kTypeOption, kBits0, {"None", "Pixelate", "Glitch", "Distort", "Blur", "Negative", "Edge"}, {}},
    {"Effect Intensity", kTypeStandard, kBits05, {}, {}},
    {"Show Network", kTypeBoolean, kBits0, {}, {}},
    {"Smooth", kTypeStandard, kBits05, {}, {}},
    {"Cascade Folder (any xml)", kTypeFile, kBits0, {}, {"xml"}},
    {"Sensitivity", kTypeStandard, kBits07, {}, {}},
    {"Hue Shift", kTypeStandard, kBits0, {}, {}},
    {"Network Thickness", kTypeStandard, kBits03, {}, {}},
    {"Particles", kTypeOption, kBits0, {"Off", "Sparks", "Embers", "Smoke", "Data"}, {}},
    {"Particle Rate", kTypeStandard, kBits05, {}, {}},
    {"Particle Size", kTypeStandard, kBits03, {}, {}},
    {"Particle Life", kTypeStandard, kBits05, {}, {}},
    {"Particle Gravity", kTypeStandard, kBits03, {}, {}},
    {"Min Face Size", kTypeStandard, kBits03, {}, {}},
    {"Scan Resolution", kTypeStandard, kBits05, {}, {}},
    {"Edge Detect", kTypeStandard, kBits0, {}, {}},
    {"Frame Hold", kTypeStandard, kBits0, {}, {}},
    {"Desaturation", kTypeStandard, kBits0, {}, {}},
    {"Contrast", kTypeStandard, kBits0, {}, {}},
    {"Pink Isolation", kTypeStandard, kBits0, {}, {}},
    {"Chromatic Aberr", kTypeStandard, kBits0, {}, {}},
};

constexpr std::uint32_t kMinInputs = 1;
constexpr std::uint32_t kMaxInputs = 1;

// Thumbnail: 160 x 120 words, row 0 at the top, red in the top byte. A host
// receives each word least significant byte first.
constexpr std::uint32_t kThumbnailWidth = 160;
constexpr std::uint32_t kThumbnailHeight = 120;

constexpr std::uint32_t kBlack = 0x000000FF;
constexpr std::uint32_t kGrey = 0x505050FF;
constexpr std::uint32_t kGreen = 0x39FF14FF;
constexpr std::uint32_t kPink = 0xFF0080FF;

struct ThumbnailPoint {
    std::uint32_t x;
    std::uint32_t y;
    std::uint32_t word;
};

inline const std::vector<ThumbnailPoint> kThumbnailPoints = {
    {0, 0, kBlack},     {159, 119, kBlack}, {80, 56, kBlack},  // corners, centre of the oval
    {70, 50, kGreen},   {90, 50, kGreen},   {80, 62, kGreen},  // eyes, nose
    {73, 72, kGreen},   {80, 72, kGreen},   {87, 72, kGreen},  // mouth
    {50, 18, kPink},    {109, 18, kPink},   {50, 93, kPink},    {109, 93, kPink},  // bracket corners
    {104, 56, kGrey},   {80, 88, kGrey},    {56, 56, kGrey},    {80, 24, kGrey},   // oval extremes
    {100, 71, kGrey},   {91, 29, kGrey},    {60, 41, kGrey},   // more oval points
    {20, 100, kGrey},   {140, 100, kGrey},  {130, 105, kGrey},  // caption lines
};

// How many pixels of each colour the whole picture holds.
constexpr std::uint32_t kGreyPixels = 188 + 41 + 26 + 41 + 31;  // oval outline and caption lines
constexpr std::uint32_t kPinkPixels = 4 * (11 + 11 - 1);        // four brackets
constexpr std::uint32_t kGreenPixels = 2 * 29 + 13 + 15 + 2 * 10;  // eyes, nose, mouth line, mouth ends
constexpr std::uint32_t kBlackPixels =
    kThumbnailWidth * kThumbnailHeight - kGreyPixels - kPinkPixels - kGreenPixels;

}  // namespace expected
