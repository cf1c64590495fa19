// A host test suite that drives the built plug-in on the astronaut
// photograph: one headless context, one loaded library and the photograph for
// the whole suite, while each test makes its own instances. A test fails when
// it leaves a GL debug error behind.
//
// For the host test program: ZEV_PLUGIN_PATH and ZEV_TEST_DATA_DIR must be
// defined. A suite whose every test needs the photograph checks it in its own
// SetUp; the others read it through Photograph(), which fails the test when
// the file was missing.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/common/TestPictures.h"
#include "tools/host/GLHelpers.h"
#include "tools/host/HeadlessGLContext.h"
#include "tools/host/HostGL.h"
#include "tools/host/LogCollector.h"
#include "tools/host/PluginLibrary.h"

namespace test_pictures {

inline GLint IntegerState(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Suite is the deriving fixture, so that every suite has statics of its own.
// A suite that declares a public `static constexpr bool kForwardCompatible =
// true` runs in a forward-compatible context, as some hosts make.
template <typename Suite>
class PhotographSuite : public ::testing::Test {
public:
    static constexpr bool kForwardCompatible = false;

protected:
    static void SetUpTestSuite()
    {
        context = new host::HeadlessGLContext();
        if (!context->Create(4, 5, Suite::kForwardCompatible))
            return;
        plugin = new host::PluginLibrary();
        plugin->Load(ZEV_PLUGIN_PATH);
        photograph = new Picture(LoadBottomRowFirst(std::string(ZEV_TEST_DATA_DIR) + "/astronaut.png"));
    }

    static void TearDownTestSuite()
    {
        delete photograph;
        photograph = nullptr;
        delete plugin;
        plugin = nullptr;
        delete context;
        context = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(context->IsCreated()) << context->Error();
        ASSERT_TRUE(context->MakeCurrent());
        ASSERT_NE(plugin, nullptr);
        ASSERT_TRUE(plugin->IsLoaded()) << plugin->Error();
        plugin->InstallLogCollector();
        host::LogCollector::Clear();
        context->ClearDebugErrors();
    }

    void TearDown() override
    {
        if (context != nullptr && context->IsCreated()) {
            EXPECT_TRUE(context->DebugErrors().empty()) << context->DebugErrors().front();
        }
    }

    static const Picture& Photograph()
    {
        EXPECT_FALSE(photograph->pixels.empty()) << "astronaut.png missing from " ZEV_TEST_DATA_DIR;
        return *photograph;
    }

    // `frames` frames of input, each drawn into a cleared host framebuffer of
    // its size; the last one comes back.
    static Picture Render(const host::Instance& instance, const Picture& input, int frames = 1)
    {
        host::Texture texture(input.width, input.height, input.pixels.data(), false);
        const host::FFGLTextureStruct record = texture.Record();
        host::Framebuffer target(input.width, input.height);
        target.Bind();
        for (int frame = 0; frame < frames; ++frame) {
            target.Clear(0.0f, 0.0f, 0.0f, 0.0f);
            EXPECT_EQ(instance.ProcessFrame(&record, target.Name()), host::FF_SUCCESS);
        }
        return Picture{input.width, input.height, target.ReadPixels()};
    }

    static inline host::HeadlessGLContext* context = nullptr;
    static inline host::PluginLibrary* plugin = nullptr;
    static inline Picture* photograph = nullptr;
};

}  // namespace test_pictures
