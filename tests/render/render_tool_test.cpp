// The render tool: its command line, the turning of parameter names and
// values into what a host sends, picture fitting and orientation, and whole
// runs of the built tool against the stub plug-in and the real one.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/host/HostRecords.h"
#include "tools/host/PluginLibrary.h"
#include "tools/render/ParameterPlan.h"
#include "tools/render/ParameterTable.h"
#include "tools/render/Picture.h"
#include "tools/render/RenderOptions.h"
#include "tools/render/RunWarning.h"
#include "tools/render/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace render;


void Touch(const fs::path& path)
{
    std::ofstream(path) << "x";
}

Picture SolidPicture(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    for (int i = 0; i < width * height; ++i)
        picture.rgba.insert(picture.rgba.end(), {r, g, b, a});
    return picture;
}

const std::uint8_t* PixelAt(const Picture& picture, int column, int row)
{
    return &picture.rgba[(static_cast<std::size_t>(row) * picture.width + column) * 4];
}

// --- command line -------------------------------------------------------------

TEST(RenderArguments, FullCommandLineInBothSpellings)
{
    const ParsedArguments parsed = ParseRenderArguments(
        {"--input", "in.jpg", "--output=out/x.png", "--frames", "12", "--size=640X360", "--set",
         "Face Effect=Pixelate", "--set=Overlay Image=a=b.png", "--plugin", "lib.so"});
    ASSERT_EQ(parsed.error, "");
    const RenderOptions& options = parsed.options;
    EXPECT_EQ(options.input, "in.jpg");
    EXPECT_EQ(options.output, "out/x.png");
    EXPECT_EQ(options.frames, 12);
    EXPECT_EQ(options.size.width, 640);
    EXPECT_EQ(options.size.height, 360);
    EXPECT_EQ(options.pluginPath, "lib.so");
    ASSERT_EQ(options.assignments.size(), 2u);
    EXPECT_EQ(options.assignments[0].name, "Face Effect");
    EXPECT_EQ(options.assignments[0].value, "Pixelate");
    // Only the first '=' splits: a path may hold more.
    EXPECT_EQ(options.assignments[1].name, "Overlay Image");
    EXPECT_EQ(options.assignments[1].value, "a=b.png");
}

TEST(RenderArguments, DefaultsAndRunsThatNeedNoPicture)
{
    const ParsedArguments plain = ParseRenderArguments({"--input", "a.png", "--output", "b.png"});
    ASSERT_EQ(plain.error, "");
    EXPECT_EQ(plain.options.frames, 1);
    EXPECT_EQ(plain.options.size.width, 1280);
    EXPECT_EQ(plain.options.size.height, 720);
    EXPECT_TRUE(plain.options.pluginPath.empty());

    EXPECT_EQ(ParseRenderArguments({"--list"}).error, "");
    EXPECT_TRUE(ParseRenderArguments({"--list"}).options.list);
    EXPECT_TRUE(ParseRenderArguments({"-h"}).options.help);
}

TEST(RenderArguments, MistakesAreNamed)
{
    const struct {
        std::vector<std::string> arguments;
        const char* mentioned;
    } cases[] = {
        {{"--output", "b.png"}, "--input"},
        {{"--input", "a.png"}, "--output"},
        {{"--input", "a.png", "--output", "b.png", "--frames", "0"}, "--frames"},
        {{"--input", "a.png", "--output", "b.png", "--frames", "-3"}, "--frames"},
        {{"--input", "a.png", "--output", "b.png", "--frames", "2x"}, "--frames"},
        {{"--input", "a.png", "--output", "b.png", "--frames", "1000001"}, "--frames"},
        {{"--input", "a.png", "--output", "b.png", "--size", "1280"}, "--size"},
        {{"--input", "a.png", "--output", "b.png", "--size", "0x720"}, "--size"},
        {{"--input", "a.png", "--output", "b.png", "--size", "1280x"}, "--size"},
        {{"--input", "a.png", "--output", "b.png", "--size", "16385x10"}, "--size"},
        {{"--input", "a.png", "--output", "b.png", "--set", "Smooth"}, "--set"},
        {{"--input", "a.png", "--output", "b.png", "--set", "=1"}, "--set"},
        {{"--input", "a.png", "--output", "b.png", "--bogus"}, "--bogus"},
        {{"--input", "a.png", "--output", "b.png", "stray"}, "stray"},
        {{"--input", "a.png", "--output"}, "--output"},
    };
    for (const auto& c : cases) {
        const std::string error = ParseRenderArguments(c.arguments).error;
        EXPECT_NE(error.find(c.mentioned), std::string::npos) << "error: \"" << error << "\" for " << c.mentioned;
    }
}

TEST(RenderArguments, OutputKindAndFrameNames)
{
    EXPECT_TRUE(IsSinglePictureOutput("out/demo.png"));
    EXPECT_TRUE(IsSinglePictureOutput("DEMO.PNG"));
    EXPECT_FALSE(IsSinglePictureOutput("out/frames"));
    EXPECT_FALSE(IsSinglePictureOutput("out/frames/"));
    EXPECT_FALSE(IsSinglePictureOutput(".png"));

    EXPECT_EQ(NumberedFrameName(1, 10), "frame_0001.png");
    EXPECT_EQ(NumberedFrameName(12345, 12345), "frame_12345.png");
    EXPECT_EQ(NumberedFrameName(7, 12345), "frame_00007.png");
}

TEST(RenderArguments, FolderNamesJoinWithOneSlash)
{
    const struct {
        const char* output;
        const char* folder;
    } cases[] = {
        {"frames", "frames/"},
        {"frames/", "frames/"},
        {"out/seq//", "out/seq/"},
        {"/tmp/seq///", "/tmp/seq/"},
        {"/", "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OutputFolderName(c.output), c.folder) << c.output;
        EXPECT_EQ(NumberedFramePath(c.output, 2, 3), std::string(c.folder) + "frame_0002.png") << c.output;
    }
}

TEST(RenderArguments, OutputIsAPictureAFolderOrRefused)
{
    enum Kind { kPicture, kFolder, kRefused };
    const struct {
        const char* output;
        Kind kind;
    } cases[] = {
        {"out/demo.png", kPicture},
        {"DEMO.PNG", kPicture},
        {"a.Png", kPicture},
        {"out/frames", kFolder},
        {"out/frames/", kFolder},
        {"out.d/frames", kFolder},  // only the last name counts
        {".png", kFolder},          // a hidden folder, not an extension
        {"o.jpg/", kFolder},        // a trailing '/' asks for a folder
        {"o.jpg", kRefused},
        {"O.JPEG", kRefused},
        {"out/demo.bmp", kRefused},
        {"demo.png.tmp", kRefused},
        {"frames.v2", kRefused},
        {"demo.", kRefused},
    };
    for (const auto& c : cases) {
        const ParsedArguments parsed = ParseRenderArguments({"--input", "a.png", "--output", c.output});
        if (c.kind == kRefused) {
            EXPECT_NE(parsed.error.find(std::string("\"") + c.output + "\""), std::string::npos)
                << c.output << " gave \"" << parsed.error << "\"";
            EXPECT_NE(parsed.error.find(".png"), std::string::npos) << parsed.error;
            continue;
        }
        EXPECT_EQ(parsed.error, "") << c.output;
        EXPECT_EQ(IsSinglePictureOutput(c.output), c.kind == kPicture) << c.output;
    }
}

TEST(RenderArguments, SpacesAndTabsAroundNameAndValueAreDropped)
{
    const struct {
        const char* text;
        const char* name;
        const char* value;
    } cases[] = {
        {"Face Effect = Negative", "Face Effect", "Negative"},
        {"Face Effect=Negative", "Face Effect", "Negative"},
        {"\t Smooth\t=\t0.5 \t", "Smooth", "0.5"},
        {"  Default Asset  =  Gas Mask  ", "Default Asset", "Gas Mask"},  // inner spaces stay
        {"Overlay Image = a = b.png", "Overlay Image", "a = b.png"},
        {"Overlay Image =  ", "Overlay Image", ""},  // an empty value clears a file
    };
    for (const auto& c : cases) {
        const auto assignment = SplitAssignment(c.text);
        ASSERT_TRUE(assignment) << "\"" << c.text << "\"";
        EXPECT_EQ(assignment->name, c.name) << "\"" << c.text << "\"";
        EXPECT_EQ(assignment->value, c.value) << "\"" << c.text << "\"";
    }
    for (const char* bad : {"", "  ", "Smooth", "=", " = ", "=1", " \t= 1", "\t=Negative"}) {
        EXPECT_FALSE(SplitAssignment(bad)) << "\"" << bad << "\"";
        const std::string error =
            ParseRenderArguments({"--input", "a.png", "--output", "b.png", "--set", bad}).error;
        EXPECT_NE(error.find("--set"), std::string::npos) << "\"" << bad << "\" gave \"" << error << "\"";
    }

    const ParsedArguments parsed =
        ParseRenderArguments({"--input", "a.png", "--output", "b.png", "--set= Face Effect = Negative"});
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.options.assignments.size(), 1u);
    EXPECT_EQ(parsed.options.assignments[0].name, "Face Effect");
    EXPECT_EQ(parsed.options.assignments[0].value, "Negative");
}

// --- names and values ---------------------------------------------------------

class ParameterResolution : public ::testing::Test {
protected:
    ParameterResolution()
    {
        table.push_back({0, "Overlay Image", host::FF_TYPE_FILE, 0.0f, "", 0.0f, 1.0f, {}, {"png", "gif"}});
        table.push_back({1, "Face Effect", host::FF_TYPE_OPTION, 0.0f, "", 0.0f, 1.0f,
                         {{"None", 0.0f}, {"Pixelate", 1.0f}, {"Glitch", 2.0f}}, {}});
        table.push_back({2, "Show Network", host::FF_TYPE_BOOLEAN, 0.0f, "", 0.0f, 1.0f, {}, {}});
        table.push_back({3, "Smooth", host::FF_TYPE_STANDARD, 0.5f, "", 0.0f, 1.0f, {}, {}});
        table.push_back({4, "Cascade Folder (any xml)", host::FF_TYPE_FILE, 0.0f, "", 0.0f, 1.0f, {}, {"xml"}});
        table.push_back({5, "Mode", host::FF_TYPE_STANDARD, 0.0f, "", 0.0f, 1.0f, {}, {}});
        table.push_back({6, "MODE", host::FF_TYPE_STANDARD, 0.0f, "", 0.0f, 1.0f, {}, {}});
    }

    Resolution Resolve(const std::string& name, const std::string& value) const
    {
        return ResolveAssignment(table, {name, value});
    }

    ParameterTable table;
};

TEST_F(ParameterResolution, NumbersByNameAndValue)
{
    const struct {
        const char* name;
        const char* value;
        std::uint32_t index;
        float number;
    } cases[] = {
        {"Face Effect", "Pixelate", 1, 1.0f},
        {"face effect", "GLITCH", 1, 2.0f},  // case-blind when only one fits
        {"Face Effect", "2", 1, 2.0f},       // an element's own value
        {"Show Network", "on", 2, 1.0f},
        {"Show Network", "No", 2, 0.0f},
        {"Show Network", "1", 2, 1.0f},
        {"Smooth", "0.25", 3, 0.25f},
        {"Smooth", "1", 3, 1.0f},
        {"smooth", "0", 3, 0.0f},
        {"Mode", "0.5", 5, 0.5f},  // exact name wins over a case-blind twin
    };
    for (const auto& c : cases) {
        const Resolution resolution = Resolve(c.name, c.value);
        ASSERT_TRUE(resolution.value) << c.name << "=" << c.value << ": " << resolution.error;
        EXPECT_EQ(resolution.value->index, c.index) << c.name << "=" << c.value;
        EXPECT_FALSE(resolution.value->isText);
        EXPECT_EQ(resolution.value->number, c.number) << c.name << "=" << c.value;
    }
}

TEST_F(ParameterResolution, BadNamesAndValuesAreRefusedWithAReason)
{
    const struct {
        const char* name;
        const char* value;
        const char* mentioned;
    } cases[] = {
        {"Face Efect", "Pixelate", "no parameter is named \"Face Efect\""},
        {"mode", "0.5", "no parameter"},  // two case-blind matches: ambiguous
        {"Face Effect", "Sparkle", "None, Pixelate, Glitch"},
        {"Face Effect", "1.5", "has no choice"},
        {"Face Effect", "", "has no choice"},
        {"Show Network", "maybe", "on or off"},
        {"Smooth", "lots", "takes a number"},
        {"Smooth", "", "takes a number"},
        {"Smooth", " 0.5", "takes a number"},
        {"Smooth", "0.5x", "takes a number"},
        {"Smooth", "nan", "takes a number"},
        {"Smooth", "inf", "takes a number"},
        {"Smooth", "1.5", "runs from 0 to 1"},
        {"Smooth", "-0.1", "runs from 0 to 1"},
        {"Overlay Image", "/no/such/file.png", "no such file"},
    };
    for (const auto& c : cases) {
        const Resolution resolution = Resolve(c.name, c.value);
        EXPECT_FALSE(resolution.value) << c.name << "=" << c.value;
        EXPECT_NE(resolution.error.find(c.mentioned), std::string::npos)
            << c.name << "=" << c.value << " gave \"" << resolution.error << "\"";
    }
}

TEST_F(ParameterResolution, FilePathsBecomeAbsoluteAndFoldersKeepTheirSeparator)
{
    TemporaryFolder folder{"zev-render-test"};
    Touch(folder / "face.png");

    const Resolution file = Resolve("Overlay Image", (folder / "face.png").string());
    ASSERT_TRUE(file.value) << file.error;
    EXPECT_TRUE(file.value->isText);
    EXPECT_EQ(file.value->text, (folder / "face.png").string());

    // The plug-in keeps the folder part of a path: a folder must end in '/'.
    const Resolution directory = Resolve("Cascade Folder (any xml)", folder.Path().string());
    ASSERT_TRUE(directory.value) << directory.error;
    EXPECT_EQ(directory.value->text, folder.Path().string() + "/");

    // A relative name has no folder part until it is made absolute.
    const fs::path previous = fs::current_path();
    fs::current_path(folder.Path());
    const Resolution relative = Resolve("Overlay Image", "face.png");
    fs::current_path(previous);
    ASSERT_TRUE(relative.value) << relative.error;
    EXPECT_EQ(relative.value->text, (folder / "face.png").string());

    const Resolution cleared = Resolve("Overlay Image", "");
    ASSERT_TRUE(cleared.value);
    EXPECT_EQ(cleared.value->text, "");
}

TEST_F(ParameterResolution, CascadeIsSetFirstUnlessTheUserSetsIt)
{
    TemporaryFolder folder{"zev-render-test"};
    Touch(folder / "haarcascade_frontalface_default.xml");
    const std::string cascade = (folder / "haarcascade_frontalface_default.xml").string();

    const ParameterPlan automatic = PlanParameterValues(table, {{"Smooth", "0.1"}}, cascade);
    ASSERT_EQ(automatic.error, "");
    ASSERT_EQ(automatic.values.size(), 2u);
    EXPECT_EQ(automatic.values[0].index, 4u);
    EXPECT_EQ(automatic.values[0].text, cascade);
    EXPECT_EQ(automatic.values[1].index, 3u);
    EXPECT_TRUE(automatic.setsCascade);

    const ParameterPlan chosen =
        PlanParameterValues(table, {{"cascade folder (ANY xml)", folder.Path().string()}}, cascade);
    ASSERT_EQ(chosen.values.size(), 1u);
    EXPECT_EQ(chosen.values[0].text, folder.Path().string() + "/");
    EXPECT_TRUE(chosen.setsCascade);

    const ParameterPlan none = PlanParameterValues(table, {{"Smooth", "0.1"}}, "");
    EXPECT_EQ(none.values.size(), 1u);
    EXPECT_FALSE(none.setsCascade);

    // One bad value stops the plan: nothing half-sent.
    const ParameterPlan bad = PlanParameterValues(table, {{"Smooth", "0.1"}, {"Face Effect", "Bogus"}}, cascade);
    EXPECT_TRUE(bad.values.empty());
    EXPECT_NE(bad.error.find("Bogus"), std::string::npos);
}

TEST(PluginParameterTable, ReadAsAHostSeesIt)
{
    host::PluginLibrary plugin;
    ASSERT_TRUE(plugin.Load(ZEV_PLUGIN_PATH)) << plugin.Error();
    const ParameterTable table = ReadParameterTable(plugin);
    ASSERT_EQ(table.size(), 24u);

    const ParameterInfo* effect = FindParameter(table, "Face Effect");
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->choices.size(), 7u);
    EXPECT_EQ(effect->choices[1].name, "Pixelate");
    const Resolution pixelate = ResolveAssignment(table, {"Face Effect", "Pixelate"});
    ASSERT_TRUE(pixelate.value) << pixelate.error;
    EXPECT_EQ(pixelate.value->index, 3u);
    EXPECT_EQ(pixelate.value->number, 1.0f);
    const Resolution gasMask = ResolveAssignment(table, {"Default Asset", "Gas Mask"});
    ASSERT_TRUE(gasMask.value) << gasMask.error;
    EXPECT_EQ(gasMask.value->number, 1.0f);

    const std::string listing = FormatParameterTable(table);
    EXPECT_NE(listing.find("Chromatic Aberr"), std::string::npos);
    EXPECT_NE(listing.find("None = 0, Pixelate = 1"), std::string::npos);
    EXPECT_NE(listing.find("png, jpg, jpeg, bmp, tga, gif"), std::string::npos);
    plugin.Deinitialise();
}

// --- pictures -----------------------------------------------------------------

TEST(PictureFit, WidePictureIsCentredBetweenBlackBands)
{
    // 4 x 2 into 8 x 8: scaled to 8 x 4, rows 2..5, opaque black above and below.
    const Picture fitted = FitPicture(SolidPicture(4, 2, 200, 100, 50, 255), 8, 8);
    ASSERT_EQ(fitted.width, 8);
    ASSERT_EQ(fitted.height, 8);
    for (int row = 0; row < 8; ++row) {
        const bool inside = row >= 2 && row < 6;
        const std::uint8_t* pixel = PixelAt(fitted, 3, row);
        EXPECT_EQ(pixel[0], inside ? 200 : 0) << "row " << row;
        EXPECT_EQ(pixel[3], 255) << "row " << row;
    }
}

TEST(PictureFit, TallPictureIsCentredAndTransparencyLiesOverBlack)
{
    const Picture fitted = FitPicture(SolidPicture(2, 4, 255, 255, 255, 128), 6, 4);
    for (int column = 0; column < 6; ++column) {
        const std::uint8_t* pixel = PixelAt(fitted, column, 1);
        const bool inside = column >= 2 && column < 4;  // 2 x 4 keeps its size, centred
        EXPECT_EQ(pixel[0], inside ? 128 : 0) << "column " << column;
        EXPECT_EQ(pixel[3], 255) << "column " << column;
    }
}

TEST(PictureFiles, PngRoundTripKeepsRowsUpright)
{
    TemporaryFolder folder{"zev-render-test"};
    Picture picture = SolidPicture(3, 2, 0, 0, 0, 255);
    picture.rgba[0] = 255;  // top-left red
    const std::string path = (folder / "deeper/picture.png").string();
    std::string error;
    ASSERT_TRUE(WritePng(path, picture, error)) << error;  // creates its folder
    Picture loaded;
    ASSERT_TRUE(LoadPicture(path, loaded, error)) << error;
    EXPECT_EQ(loaded.width, 3);
    EXPECT_EQ(loaded.height, 2);
    EXPECT_EQ(loaded.rgba, picture.rgba);

    FlipRows(loaded);
    EXPECT_EQ(PixelAt(loaded, 0, 1)[0], 255);
    EXPECT_EQ(PixelAt(loaded, 0, 0)[0], 0);
}

TEST(PictureFiles, UnreadableFilesFailWithTheirName)
{
    TemporaryFolder folder{"zev-render-test"};
    Touch(folder / "not-a-picture.png");
    for (const fs::path& path : {folder / "not-a-picture.png", folder / "missing.jpg"}) {
        Picture picture;
        std::string error;
        EXPECT_FALSE(LoadPicture(path.string(), picture, error));
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
}

TEST(PictureFiles, MissingOrUnreadableInputSaysWhyInPlainWords)
{
    TemporaryFolder folder{"zev-render-test"};
    Touch(folder / "text.png");
    fs::create_directories(folder / "a folder.png");
    const struct {
        fs::path path;
        const char* reason;
    } cases[] = {
        {folder / "missing.png", "no such file"},
        {folder / "no-folder" / "missing.png", "no such file"},
        {folder / "a folder.png", "it is a folder"},
        {folder / "text.png", "no PNG or JPEG that can be decoded"},
    };
    for (const auto& c : cases) {
        Picture picture;
        std::string error;
        EXPECT_FALSE(LoadPicture(c.path.string(), picture, error));
        EXPECT_NE(error.find("\"" + c.path.string() + "\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find("fopen"), std::string::npos) << error;
    }
}

// --- the warning after a run --------------------------------------------------

constexpr char kTrying[] = "ZevFaceTracker: trying cascade dir: /x/";
constexpr char kFound[] = "ZevFaceTracker: found cascades in: /x/";
constexpr char kLoaded[] = "ZevFaceTracker: face cascade loaded -- detection active";
constexpr char kFailed[] = "ZevFaceTracker: FAILED to load haarcascade_frontalface_default.xml";
constexpr char kNoFolder[] = "ZevFaceTracker: no cascade directory found. Use 'Cascade Folder' param.";
constexpr char kOverlayFailed[] = "ZevFaceTracker: failed to load overlay image";
constexpr char kGifFailed[] = "ZevFaceTracker: failed to decode GIF";
constexpr char kOverlayLoaded[] = "ZevFaceTracker: loaded overlay 4x4 from /tmp/cascade-pictures/a.png";
constexpr char kGifLoaded[] = "ZevFaceTracker: loaded GIF 4x4, 3 frames";

TEST(RunWarning, TellsOfTheLastCascadeSearchAndOverlayLoad)
{
    const struct {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::string> mentioned;  // empty: no warning
    } cases[] = {
        {"a plug-in that logs neither", {"Stub Plug-in: frame"}, {}},
        {"cascade loaded", {kTrying, kFound, kLoaded}, {}},
        {"no folder found", {kTrying, kTrying, kNoFolder}, {"no face cascade", kNoFolder}},
        {"the file found does not load", {kTrying, kFound, kFailed}, {"no face cascade", kFailed}},
        {"a later search finds none", {kTrying, kFound, kLoaded, kTrying, kNoFolder}, {"no face cascade"}},
        {"a later search loads it", {kTrying, kNoFolder, kTrying, kFound, kLoaded}, {}},
        {"a search cut short", {kLoaded, kTrying}, {"no face cascade", kTrying}},
        {"overlay fails every frame", {kLoaded, kOverlayFailed, kOverlayFailed}, {"overlay file", kOverlayFailed}},
        {"GIF fails", {kLoaded, kGifFailed}, {"overlay file", kGifFailed}},
        {"overlay loads after failing", {kLoaded, kOverlayFailed, kOverlayLoaded}, {}},
        {"GIF loads", {kLoaded, kGifLoaded}, {}},
        {"overlay path names a cascade", {kLoaded, kOverlayLoaded}, {}},
        {"both", {kNoFolder, kOverlayFailed}, {"no face cascade", "; the overlay file", kOverlayFailed}},
    };
    for (const auto& c : cases) {
        RunWarning run;
        for (const std::string& line : c.lines)
            run.Notice(line);
        const std::string warning = run.Line();
        if (c.mentioned.empty()) {
            EXPECT_EQ(warning, "") << c.what;
            continue;
        }
        EXPECT_EQ(warning.rfind("Warning: ", 0), 0u) << c.what << ": " << warning;
        EXPECT_EQ(warning.find('\n'), std::string::npos) << c.what << ": one line";
        for (const std::string& text : c.mentioned)
            EXPECT_NE(warning.find(text), std::string::npos) << c.what << ": " << warning;
    }
}

// --- whole runs of the tool -----------------------------------------------------

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ToolRun RunTool(const TemporaryFolder& folder, const std::vector<std::string>& arguments)
{
    std::string command = ShellQuoted(ZEV_RENDER_TOOL_PATH);
    for (const std::string& argument : arguments)
        command += " " + ShellQuoted(argument);
    const fs::path out = folder / "stdout.txt";
    const fs::path err = folder / "stderr.txt";
    command += " >" + ShellQuoted(out.string()) + " 2>" + ShellQuoted(err.string());
    const int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

class RenderToolRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A small picture whose top half is red and bottom half blue, so any
        // turned-over row order shows.
        Picture picture = SolidPicture(8, 4, 0, 0, 255, 255);
        const Picture red = SolidPicture(8, 2, 255, 0, 0, 255);
        std::copy(red.rgba.begin(), red.rgba.end(), picture.rgba.begin());
        std::string error;
        ASSERT_TRUE(WritePng(input.string(), picture, error)) << error;
    }

    TemporaryFolder folder{"zev-render-test"};
    const fs::path input = folder / "input.png";
};

TEST_F(RenderToolRun, StubPluginCopiesTheFittedPictureUpright)
{
    const fs::path output = folder / "out/stub.png";
    const ToolRun run = RunTool(folder, {"--plugin", ZEV_HOST_STUB_PLUGIN_PATH, "--input", input.string(),
                                         "--output", output.string(), "--size", "16x12", "--set", "Mode=Two"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(output.string()), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("unknown"), std::string::npos) << "no face count from a foreign plug-in: " << run.out;

    Picture written;
    std::string error;
    ASSERT_TRUE(LoadPicture(output.string(), written, error)) << error;
    ASSERT_EQ(written.width, 16);
    ASSERT_EQ(written.height, 12);
    // 8 x 4 fits as 16 x 8 from row 2: red on top, blue below, black bands.
    EXPECT_EQ(PixelAt(written, 8, 0)[0], 0);
    EXPECT_EQ(PixelAt(written, 8, 3)[0], 255);
    EXPECT_EQ(PixelAt(written, 8, 8)[2], 255);
    EXPECT_EQ(PixelAt(written, 8, 11)[2], 0);
}

TEST_F(RenderToolRun, FolderOutputGetsOneNumberedPicturePerFrame)
{
    const fs::path frames = folder / "frames";
    for (const std::string& output : {frames.string(), frames.string() + "//"}) {
        const ToolRun run = RunTool(folder, {"--plugin", ZEV_HOST_STUB_PLUGIN_PATH, "--input", input.string(),
                                             "--output", output, "--size", "10x10", "--frames", "3"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("to " + frames.string() + "/ (frame_0001.png"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("//"), std::string::npos) << run.out;
        for (const char* name : {"frame_0001.png", "frame_0002.png", "frame_0003.png"})
            EXPECT_TRUE(fs::is_regular_file(frames / name)) << name;
        EXPECT_FALSE(fs::exists(frames / "frame_0004.png"));
        fs::remove_all(frames);
    }
}

TEST_F(RenderToolRun, ExitCodesTellBadRequestsFromFailures)
{
    const std::string output = (folder / "never.png").string();
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        const char* mentioned;
    } cases[] = {
        {{"--input", input.string(), "--output", output, "--set", "Face Efect=Pixelate"}, 2, "Face Efect"},
        {{"--input", input.string(), "--output", output, "--set", "Face Effect=Sparkle"}, 2, "Sparkle"},
        {{"--input", (folder / "missing.png").string(), "--output", output}, 2, "missing.png\": no such file"},
        {{"--input", folder.Path().string(), "--output", output}, 2, "it is a folder"},
        {{"--input", input.string()}, 2, "--output"},
        {{"--plugin", (folder / "none.so").string(), "--input", input.string(), "--output", output}, 1,
         "can't load the plug-in"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool(folder, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.mentioned), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(RenderToolRun, OutputWithAnotherExtensionIsRefusedAndNothingIsMade)
{
    for (const char* name : {"o.jpg", "O.JPEG", "sub/o.bmp"}) {
        const fs::path output = folder / name;
        const ToolRun run = RunTool(folder, {"--plugin", ZEV_HOST_STUB_PLUGIN_PATH, "--input", input.string(),
                                             "--output", output.string()});
        EXPECT_EQ(run.exitCode, 2) << name << ": " << run.err;
        EXPECT_NE(run.err.find(output.string()), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(output)) << name;
    }
    EXPECT_FALSE(fs::exists(folder / "sub"));
}

TEST_F(RenderToolRun, ListShowsTheRealParameterTable)
{
    const ToolRun run = RunTool(folder, {"--list"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Cascade Folder (any xml)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("QMN Logo = 0, Gas Mask = 1"), std::string::npos) << run.out;
}

TEST_F(RenderToolRun, RealPluginRendersFramesOfTheAskedSize)
{
    const fs::path output = folder / "real.png";
    const ToolRun run = RunTool(folder, {"--input", input.string(), "--output", output.string(), "--size", "96x64",
                                         "--frames", "2", "--set", "Face Effect=Negative"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Faces tracked in the last frame: 0"), std::string::npos) << run.out;
    Picture written;
    std::string error;
    ASSERT_TRUE(LoadPicture(output.string(), written, error)) << error;
    EXPECT_EQ(written.width, 96);
    EXPECT_EQ(written.height, 64);
}

TEST_F(RenderToolRun, RunThatLoadedNoCascadeOrOverlaySaysSoAtTheEnd)
{
    // A folder with an XML file but no cascade, and no cascade in the
    // profile folders either.
    const TemporaryFolder profile{"zev-render-profile"};
    setenv("USERPROFILE", profile.Path().c_str(), 1);
    Touch(profile / "other.xml");
    Touch(folder / "broken.png");
    const std::string noCascade = "Cascade Folder (any xml)=" + (profile / "other.xml").string();
    const std::string brokenOverlay = "Overlay Image=" + (folder / "broken.png").string();
    const std::string overlay = "Overlay Image=" + input.string();
    const struct {
        std::vector<std::string> sets;
        std::vector<const char*> mentioned;  // empty: no warning
    } cases[] = {
        {{}, {}},
        {{overlay}, {}},
        {{noCascade}, {"no face cascade loaded"}},
        {{brokenOverlay}, {"the overlay file failed to load", "failed to load overlay image"}},
        {{noCascade, brokenOverlay}, {"no face cascade loaded", "; the overlay file failed to load"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"--input", input.string(), "--output", (folder / "w.png").string(),
                                              "--size", "64x48", "--frames", "2"};
        for (const std::string& set : c.sets)
            arguments.insert(arguments.end(), {"--set", set});
        const ToolRun run = RunTool(folder, arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto summary = run.out.find("Faces tracked in the last frame: 0\n");
        ASSERT_NE(summary, std::string::npos) << run.out;
        const std::string after = run.out.substr(summary + std::string("Faces tracked in the last frame: 0\n").size());
        if (c.mentioned.empty()) {
            EXPECT_EQ(after, "") << run.out;
            continue;
        }
        // One line, the last.
        EXPECT_EQ(after.rfind("Warning: ", 0), 0u) << run.out;
        EXPECT_EQ(after.find('\n'), after.size() - 1) << run.out;
        for (const char* text : c.mentioned)
            EXPECT_NE(after.find(text), std::string::npos) << text << " in " << run.out;
    }
    unsetenv("USERPROFILE");
}

// --- the demo -------------------------------------------------------------------

// The arguments scripts/demo.sh passes besides --input and --output.
std::vector<std::string> DemoArguments()
{
    std::vector<std::string> arguments;
    std::ifstream in(ZEV_DEMO_ARGUMENTS_FILE);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            arguments.push_back(line);
    return arguments;
}

// The mean difference per colour channel over the square of side
// 2 * half + 1 around (column, row).
double MeanDifference(const Picture& a, const Picture& b, int column, int row, int half)
{
    long total = 0;
    long count = 0;
    for (int y = row - half; y <= row + half; ++y) {
        for (int x = column - half; x <= column + half; ++x) {
            for (int channel = 0; channel < 3; ++channel)
                total += std::abs(PixelAt(a, x, y)[channel] - PixelAt(b, x, y)[channel]);
            count += 3;
        }
    }
    return static_cast<double>(total) / static_cast<double>(count);
}

TEST(Demo, MasksTheAstronautsFaceAndNothingElse)
{
    TemporaryFolder folder{"zev-render-test"};
    const std::string astronaut = std::string(ZEV_TEST_DATA_DIR) + "/astronaut.png";
    const fs::path output = folder / "demo.png";
    std::vector<std::string> arguments = {"--input", astronaut, "--output", output.string()};
    const std::vector<std::string> demo = DemoArguments();
    ASSERT_FALSE(demo.empty()) << ZEV_DEMO_ARGUMENTS_FILE;
    arguments.insert(arguments.end(), demo.begin(), demo.end());

    const ToolRun run = RunTool(folder, arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Faces tracked in the last frame: 1\n"), std::string::npos) << run.out;

    Picture written;
    Picture original;
    std::string error;
    ASSERT_TRUE(LoadPicture(output.string(), written, error)) << error;
    ASSERT_TRUE(LoadPicture(astronaut, original, error)) << error;
    ASSERT_EQ(written.width, 1280);
    ASSERT_EQ(written.height, 720);
    const Picture fitted = FitPicture(original, written.width, written.height);
    // The mask covers her face; the backdrop beside the shuttle, where the
    // plug-in's default sensitivity puts a second mask, stays as it was.
    EXPECT_GT(MeanDifference(written, fitted, 596, 160, 10), 40.0) << "her face";
    EXPECT_LT(MeanDifference(written, fitted, 770, 260, 10), 4.0) << "the backdrop";
}

}  // namespace
