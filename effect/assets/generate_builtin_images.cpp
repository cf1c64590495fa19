// Draws the two built-in overlay pictures from vector shapes and writes them
// as the C++ tables of effect/BuiltinImageData.cpp.
//
//   generate_builtin_images --write FILE   write the table source to FILE
//   generate_builtin_images --check FILE   exit 1 unless FILE holds exactly
//                                           what --write would write
//   generate_builtin_images --png DIR [--scale N]
//                                           also write logo_mask.png and
//                                           gas_mask.png to DIR, each pixel
//                                           enlarged to N x N (default 1)
//
// The bytes must be the same on every machine: the pictures use only IEEE
// double arithmetic (+, -, *, /, sqrt, floor, all exactly rounded) in a fixed
// order and without fused multiply-adds, and the few sines and cosines come
// from our own series rather than the C library, whose last bits differ
// between platforms.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

constexpr int kSide = 128;
// Samples per pixel side: 16 x 16 = 256 samples give every coverage byte.
constexpr int kSubsamples = 16;
constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// Deterministic arithmetic

// Sine by its Taylor series after reduction to [-pi, pi]; well below one
// byte's worth of error, and the same bits everywhere.
double Sine(double angle)
{
    double x = angle - 2.0 * kPi * std::floor(angle / (2.0 * kPi) + 0.5);
    double term = x;
    double sum = x;
    for (int n = 1; n < 14; ++n) {
        term = -term * x * x / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return sum;
}

double Cosine(double angle) { return Sine(angle + 0.5 * kPi); }

double Clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

double Mix(double a, double b, double t) { return a + (b - a) * t; }

// 0 below edge0, 1 above edge1, a smooth ramp between.
double SmoothStep(double edge0, double edge1, double v)
{
    double t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

unsigned char ToByte(double unit) { return static_cast<unsigned char>(std::floor(Clamp01(unit) * 255.0 + 0.5)); }

// ---------------------------------------------------------------------------
// Shapes: inside tests in picture pixels, x to the right, y DOWN, (0, 0) the
// top-left corner of the picture, pixel (c, r) covering [c, c+1) x [r, r+1).

struct Point {
    double x;
    double y;
};

double Square(double v) { return v * v; }

double Distance(Point a, Point b) { return std::sqrt(Square(a.x - b.x) + Square(a.y - b.y)); }

bool InEllipse(Point p, Point centre, double rx, double ry)
{
    return Square((p.x - centre.x) / rx) + Square((p.y - centre.y) / ry) < 1.0;
}

bool InCircle(Point p, Point centre, double radius) { return InEllipse(p, centre, radius, radius); }

bool InRoundedRect(Point p, double left, double top, double right, double bottom, double radius)
{
    double cx = p.x < left + radius ? left + radius : (p.x > right - radius ? right - radius : p.x);
    double cy = p.y < top + radius ? top + radius : (p.y > bottom - radius ? bottom - radius : p.y);
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom && Distance(p, {cx, cy}) < radius + 1e-12;
}

// Even-odd rule: the point is inside when a ray to the right crosses the
// outline an odd number of times.
bool InPolygon(Point p, const std::vector<Point>& corners)
{
    bool inside = false;
    for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const Point& a = corners[i];
        const Point& b = corners[j];
        if ((a.y > p.y) != (b.y > p.y)) {
            double crossX = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < crossX)
                inside = !inside;
        }
    }
    return inside;
}

// ---------------------------------------------------------------------------
// The logo mask: a figure with raised arms inside an oval ring of beads.

constexpr Point kLogoCentre{64.0, 64.0};

// Bead centres spaced evenly by arc length along the ring's ellipse, the
// first on its right end; the count is a multiple of four so that beads sit
// at both ends of both axes.
std::vector<Point> RingBeadCentres(double rx, double ry, int count)
{
    constexpr int kSteps = 7200;
    std::vector<Point> outline(kSteps + 1);
    std::vector<double> lengthTo(kSteps + 1, 0.0);
    for (int i = 0; i <= kSteps; ++i) {
        double angle = 2.0 * kPi * i / kSteps;
        outline[i] = {kLogoCentre.x + rx * Cosine(angle), kLogoCentre.y - ry * Sine(angle)};
        if (i > 0)
            lengthTo[i] = lengthTo[i - 1] + Distance(outline[i - 1], outline[i]);
    }
    std::vector<Point> beads;
    int step = 0;
    for (int k = 0; k < count; ++k) {
        double wanted = lengthTo[kSteps] * k / count;
        while (lengthTo[step + 1] < wanted)
            ++step;
        double t = (wanted - lengthTo[step]) / (lengthTo[step + 1] - lengthTo[step]);
        beads.push_back({Mix(outline[step].x, outline[step + 1].x, t), Mix(outline[step].y, outline[step + 1].y, t)});
    }
    return beads;
}

// Diamonds on the even beads, dots on the odd ones.
bool InLogoRing(Point p)
{
    static const std::vector<Point> beads = RingBeadCentres(61.0, 46.2, 40);
    for (size_t k = 0; k < beads.size(); ++k) {
        Point c = beads[k];
        bool hit = (k % 2 == 0) ? std::fabs(p.x - c.x) + std::fabs(p.y - c.y) < 3.6 : InCircle(p, c, 2.2);
        if (hit)
            return true;
    }
    return false;
}

// A thick stroke from a to b whose radius runs from radiusA to radiusB.
bool InTaperedStroke(Point p, Point a, Point b, double radiusA, double radiusB)
{
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    double t = Clamp01(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy));
    Point nearest{a.x + dx * t, a.y + dy * t};
    return Distance(p, nearest) < Mix(radiusA, radiusB, t);
}

// Built on the left side of the centre line and mirrored: x is folded onto
// the left half before any test. A diamond is cut out of the chest.
bool InLogoFigure(Point p)
{
    Point q{p.x < kLogoCentre.x ? p.x : 2.0 * kLogoCentre.x - p.x, p.y};
    static const std::vector<Point> halfTorso = {{64.0, 49.5}, {49.0, 51.0}, {55.5, 79.0}, {64.0, 79.0}};
    bool head = InCircle(q, {64.0, 36.5}, 10.0);
    bool body = InPolygon(q, halfTorso) || InCircle(q, {51.5, 54.0}, 4.2);
    bool arm = InTaperedStroke(q, {51.5, 54.0}, {37.5, 33.5}, 4.8, 3.4);
    bool hand = InCircle(q, {37.0, 32.5}, 4.3);
    bool leg = InTaperedStroke(q, {58.5, 77.0}, {49.5, 99.0}, 5.6, 4.4);
    bool chestCut = std::fabs(q.x - 64.0) + std::fabs(q.y - 61.0) < 5.5;
    return (head || body || arm || hand || leg) && !chestCut;
}

bool InLogo(Point p) { return InLogoRing(p) || InLogoFigure(p); }

// ---------------------------------------------------------------------------
// The gas mask: a black rubber face piece with two glass eyepieces, a ridged
// filter canister below them and a strap buckle on top, lit from the upper
// left.

struct Rgb {
    double r;
    double g;
    double b;
};

Rgb Grey(double v) { return {v, v, v}; }

Rgb MixRgb(Rgb a, Rgb b, double t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }

// Light falling from the upper left: 1 on the lit side of a round part of the
// given centre and radius, 0 on the far side.
double LightFacing(Point p, Point centre, double radius)
{
    double along = (-(p.x - centre.x) - (p.y - centre.y)) / (radius * 1.41421356237);
    return Clamp01(0.5 + 0.5 * along);
}

constexpr double kMaskCentreX = 64.0;
constexpr Point kLeftEye{47.0, 53.0};
constexpr Point kRightEye{81.0, 53.0};
constexpr Point kFilter{64.0, 93.0};

// Half the face piece's width at height y: round over the brow, straight
// down the cheeks, narrowing to the chin.
bool InFacePiece(Point p)
{
    constexpr double kTop = 24.0;
    constexpr double kBottom = 113.5;
    if (p.y < kTop || p.y >= kBottom)
        return false;
    double dx = std::fabs(p.x - kMaskCentreX);
    if (p.y < 60.0)
        return InEllipse({dx, p.y}, {0.0, 60.0}, 35.5, 60.0 - kTop);
    double t = (p.y - 60.0) / (kBottom - 60.0);
    double halfWidth = 35.5 * std::sqrt(1.0 - t * t * t * t) * (1.0 - 0.45 * t * t);
    return dx < halfWidth;
}

bool InStrapTab(Point p) { return InRoundedRect(p, 53.0, 14.2, 75.0, 30.0, 3.5); }

// The stubs of the head harness at the temples and cheeks, where its straps
// turn back round the head, each with a metal buckle.
bool InStrapStub(Point p)
{
    Point folded{std::fabs(p.x - kMaskCentreX), p.y};
    return InRoundedRect(folded, 24.0, 35.0, 36.8, 42.0, 2.0) || InRoundedRect(folded, 20.0, 84.0, 36.8, 91.0, 2.0);
}

Rgb StrapStubColour(Point p)
{
    Point folded{std::fabs(p.x - kMaskCentreX), p.y};
    bool buckle = InRoundedRect(folded, 29.0, 33.8, 33.5, 43.2, 1.0) || InRoundedRect(folded, 27.0, 82.8, 31.5, 92.2, 1.0);
    double lit = Clamp01(0.5 - (p.y - (p.y < 60.0 ? 38.5 : 87.5)) / 8.0);
    return Grey(buckle ? 0.22 + 0.3 * lit : 0.03 + 0.05 * lit);
}

// The rubber: a dark body brightened towards the upper left and towards the
// middle, with a darker sealing rim along the outline.
Rgb RubberColour(Point p)
{
    double lit = LightFacing(p, {kMaskCentreX, 62.0}, 50.0);
    double middle = 1.0 - Clamp01(Square((p.x - kMaskCentreX) / 40.0) + Square((p.y - 66.0) / 52.0));
    double sheen = 1.0 - Clamp01(Square((p.x - 50.0) / 11.0) + Square((p.y - 33.5) / 4.5));
    double cheekSheen = 1.0 - Clamp01(Square((p.x - 40.0) / 3.5) + Square((p.y - 80.0) / 9.0));
    double base = 0.03 + 0.06 * lit + 0.05 * middle;
    return Grey(base + 0.12 * SmoothStep(0.0, 1.0, sheen) + 0.06 * SmoothStep(0.0, 1.0, cheekSheen));
}

// Whether the face piece's outline lies within width of p, probed in eight
// directions.
bool NearFacePieceOutline(Point p, double width)
{
    static const std::vector<Point> directions = [] {
        std::vector<Point> unit;
        for (int k = 0; k < 8; ++k)
            unit.push_back({Cosine(2.0 * kPi * k / 8.0), Sine(2.0 * kPi * k / 8.0)});
        return unit;
    }();
    for (Point d : directions) {
        if (!InFacePiece({p.x + width * d.x, p.y + width * d.y}))
            return true;
    }
    return false;
}

Rgb StrapTabColour(Point p)
{
    Rgb strap = Grey(0.05 + 0.04 * LightFacing(p, {64.0, 22.0}, 12.0));
    bool buckleFrame = InRoundedRect(p, 56.0, 16.5, 72.0, 24.5, 1.5) && !InRoundedRect(p, 58.0, 18.5, 70.0, 22.5, 0.8);
    if (buckleFrame)
        return Grey(0.28 + 0.3 * LightFacing(p, {64.0, 20.5}, 8.0));
    if (InRoundedRect(p, 58.0, 18.5, 70.0, 22.5, 0.8))
        return Grey(0.015);
    return strap;
}

// An eyepiece: a metal clamp ring round dark tinted glass that mirrors a
// bright window on its upper left and a faint one on its lower right.
Rgb EyepieceColour(Point p, Point centre)
{
    double r = Distance(p, centre);
    if (r >= 12.0) {
        double lit = LightFacing(p, centre, 15.0);
        double bevel = 1.0 - Square((r - 13.5) / 1.6);
        return Grey(0.12 + 0.26 * lit * Clamp01(bevel) + 0.03);
    }
    if (r >= 11.0)
        return Grey(0.02);
    double depth = r / 11.0;
    Rgb glass = MixRgb({0.11, 0.15, 0.19}, {0.02, 0.03, 0.04}, depth * depth);
    Point shine{centre.x - 4.0, centre.y - 4.5};
    double spot = 1.0 - Clamp01(Square((p.x - shine.x) / 4.2) + Square((p.y - shine.y) / 2.6));
    glass = MixRgb(glass, {0.86, 0.9, 0.95}, SmoothStep(0.0, 0.35, spot) * 0.9);
    double glint = 1.0 - Clamp01(Square((p.x - centre.x - 5.0) / 2.0) + Square((p.y - centre.y - 5.0) / 1.4));
    return MixRgb(glass, {0.45, 0.5, 0.55}, SmoothStep(0.0, 0.5, glint) * 0.6);
}

bool InEyepiece(Point p, Point centre) { return InCircle(p, centre, 15.0); }

// The filter canister from the front: a bright rim, ridged face rings and a
// perforated cap.
Rgb FilterColour(Point p)
{
    double r = Distance(p, kFilter);
    double lit = LightFacing(p, kFilter, 15.0);
    if (r >= 13.0)
        return Grey(0.08 + 0.3 * lit);
    if (r >= 5.0) {
        bool ridge = static_cast<int>(std::floor((r - 5.0) / 2.0)) % 2 == 0;
        return Grey(ridge ? 0.07 + 0.16 * lit : 0.025 + 0.03 * lit);
    }
    for (int k = 0; k < 6; ++k) {
        double angle = 2.0 * kPi * k / 6.0;
        if (InCircle(p, {kFilter.x + 2.7 * Cosine(angle), kFilter.y + 2.7 * Sine(angle)}, 0.9))
            return Grey(0.0);
    }
    return Grey(0.12 + 0.2 * lit);
}

bool InFilter(Point p) { return InCircle(p, kFilter, 15.0); }

// The voice diaphragm under the nose, between the eyes and the filter.
bool InVoicePort(Point p) { return InRoundedRect(p, 57.0, 68.0, 71.0, 80.0, 4.0); }

Rgb VoicePortColour(Point p)
{
    double lit = LightFacing(p, {64.0, 74.0}, 7.0);
    if (InRoundedRect(p, 59.0, 70.0, 69.0, 78.0, 3.0)) {
        bool slot = static_cast<int>(std::floor(p.y - 70.0)) % 2 == 1 && std::fabs(p.x - 64.0) < 3.5;
        return Grey(slot ? 0.01 : 0.06 + 0.08 * lit);
    }
    return Grey(0.1 + 0.2 * lit);
}

// The colour of the picture at p, or false where the picture is transparent.
// Parts are painted back to front: the last part that covers p decides.
bool GasMaskAt(Point p, Rgb& colour)
{
    bool covered = false;
    if (InStrapTab(p)) {
        colour = StrapTabColour(p);
        covered = true;
    }
    if (InStrapStub(p)) {
        colour = StrapStubColour(p);
        covered = true;
    }
    if (InFacePiece(p)) {
        colour = NearFacePieceOutline(p, 2.2) ? Grey(0.02 + 0.05 * LightFacing(p, {64.0, 62.0}, 50.0)) : RubberColour(p);
        covered = true;
    }
    if (InVoicePort(p))
        colour = VoicePortColour(p);
    for (Point eye : {kLeftEye, kRightEye}) {
        if (InEyepiece(p, eye))
            colour = EyepieceColour(p, eye);
    }
    if (InFilter(p)) {
        colour = FilterColour(p);
        covered = true;
    }
    return covered;
}

// ---------------------------------------------------------------------------
// Rasterising

Point SamplePoint(int column, int row, int sx, int sy)
{
    return {column + (sx + 0.5) / kSubsamples, row + (sy + 0.5) / kSubsamples};
}

// Coverage of each pixel, rows top first; the picture is symmetric, so the
// left half is drawn and mirrored onto the right.
std::vector<unsigned char> DrawLogoMask()
{
    std::vector<unsigned char> pixels(kSide * kSide, 0);
    constexpr int kSamples = kSubsamples * kSubsamples;
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide / 2; ++column) {
            int hits = 0;
            for (int sy = 0; sy < kSubsamples; ++sy)
                for (int sx = 0; sx < kSubsamples; ++sx)
                    hits += InLogo(SamplePoint(column, row, sx, sy)) ? 1 : 0;
            unsigned char value = static_cast<unsigned char>((hits * 255 + kSamples / 2) / kSamples);
            pixels[row * kSide + column] = value;
            pixels[row * kSide + (kSide - 1 - column)] = value;
        }
    }
    return pixels;
}

// Straight-alpha RGBA, rows top first. An edge pixel takes the mean colour of
// its covered samples; fully transparent pixels are all zero, so that linear
// filtering pulls no foreign colour into the outline.
std::vector<unsigned char> DrawGasMask()
{
    std::vector<unsigned char> pixels(kSide * kSide * 4, 0);
    constexpr int kSamples = kSubsamples * kSubsamples;
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            int hits = 0;
            Rgb sum{0.0, 0.0, 0.0};
            for (int sy = 0; sy < kSubsamples; ++sy) {
                for (int sx = 0; sx < kSubsamples; ++sx) {
                    Rgb colour{};
                    if (!GasMaskAt(SamplePoint(column, row, sx, sy), colour))
                        continue;
                    ++hits;
                    sum = {sum.r + colour.r, sum.g + colour.g, sum.b + colour.b};
                }
            }
            if (hits == 0)
                continue;
            unsigned char* out = &pixels[(row * kSide + column) * 4];
            out[0] = ToByte(sum.r / hits);
            out[1] = ToByte(sum.g / hits);
            out[2] = ToByte(sum.b / hits);
            out[3] = static_cast<unsigned char>((hits * 255 + kSamples / 2) / kSamples);
        }
    }
    return pixels;
}

// ---------------------------------------------------------------------------
// Output

void AppendTable(std::ostringstream& out, const char* name, const std::vector<unsigned char>& bytes)
{
    constexpr int kPerLine = 32;
    out << "const unsigned char " << name << "[" << bytes.size() << "] = {\n";
    for (size_t i = 0; i < bytes.size(); ++i) {
        out << static_cast<int>(bytes[i]) << ',';
        if ((i + 1) % kPerLine == 0)
            out << '\n';
    }
    out << "};\n";
}

std::string TableSource(const std::vector<unsigned char>& logo, const std::vector<unsigned char>& gasMask)
{
    std::ostringstream out;
    out << "// Generated by effect/assets/generate_builtin_images.cpp. Do not edit:\n"
           "// change the generator and run scripts/regenerate-builtin-images.sh.\n"
           "#include \"effect/BuiltinImages.h\"\n\n";
    AppendTable(out, "kLogoMaskPixels", logo);
    out << '\n';
    AppendTable(out, "kGasMaskPixels", gasMask);
    return out.str();
}

bool ReadFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

bool WritePng(const std::string& path, const std::vector<unsigned char>& pixels, int channels, int scale)
{
    int side = kSide * scale;
    std::vector<unsigned char> big(static_cast<size_t>(side) * side * channels);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            std::memcpy(&big[(static_cast<size_t>(y) * side + x) * channels],
                        &pixels[((y / scale) * kSide + x / scale) * channels], channels);
    return stbi_write_png(path.c_str(), side, side, channels, big.data(), side * channels) != 0;
}

struct Options {
    std::string writePath;
    std::string checkPath;
    std::string pngFolder;
    int scale = 1;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (i + 1 >= argc)
            return false;
        std::string value = argv[++i];
        if (flag == "--write")
            options.writePath = value;
        else if (flag == "--check")
            options.checkPath = value;
        else if (flag == "--png")
            options.pngFolder = value;
        else if (flag == "--scale")
            options.scale = std::atoi(value.c_str());
        else
            return false;
    }
    bool anything = !options.writePath.empty() || !options.checkPath.empty() || !options.pngFolder.empty();
    return anything && options.scale >= 1 && options.scale <= 16;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--write FILE] [--check FILE] [--png DIR [--scale N]]\n", argv[0]);
        return 2;
    }
    std::vector<unsigned char> logo = DrawLogoMask();
    std::vector<unsigned char> gasMask = DrawGasMask();
    std::string source = TableSource(logo, gasMask);

    if (!options.writePath.empty() && !WriteFile(options.writePath, source)) {
        std::fprintf(stderr, "cannot write %s\n", options.writePath.c_str());
        return 1;
    }
    if (!options.pngFolder.empty()) {
        bool written = WritePng(options.pngFolder + "/logo_mask.png", logo, 1, options.scale) &&
                       WritePng(options.pngFolder + "/gas_mask.png", gasMask, 4, options.scale);
        if (!written) {
            std::fprintf(stderr, "cannot write the pictures to %s\n", options.pngFolder.c_str());
            return 1;
        }
    }
    if (!options.checkPath.empty()) {
        std::string committed;
        if (!ReadFile(options.checkPath, committed)) {
            std::fprintf(stderr, "cannot read %s\n", options.checkPath.c_str());
            return 1;
        }
        if (committed != source) {
            std::fprintf(stderr, "%s differs from what the generator draws; run scripts/regenerate-builtin-images.sh\n",
                         options.checkPath.c_str());
            return 1;
        }
        std::printf("%s matches the generator\n", options.checkPath.c_str());
    }
    return 0;
}
