#include "app/startup/QuickRendererChoice.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Renderer = QuickRendererChoice::Renderer;

struct RendererCase {
    const char* name;
    std::optional<QByteArray> openGLRenderer;
    Renderer expected;
};

void PrintTo(const RendererCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class RendererForOpenGLTest : public testing::TestWithParam<RendererCase> {};

TEST_P(RendererForOpenGLTest, drawsInSoftwareOnlyWhereOpenGLWouldToo)
{
    EXPECT_EQ(QuickRendererChoice::rendererFor(GetParam().openGLRenderer), GetParam().expected);
}

// GL_RENDERER strings as Mesa and the GPU vendors' drivers report them.
const RendererCase rendererCases[] = {
    {"llvmpipe", QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)"), Renderer::software},
    {"softpipe", QByteArray("softpipe"), Renderer::software},
    {"classicSwrast", QByteArray("Software Rasterizer"), Renderer::software},
    {"noOpenGL", std::nullopt, Renderer::software},
    {"intel", QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"), Renderer::openGL},
    // Names LLVM, as its shader compiler, but draws on the GPU.
    {"amdWithLLVMCompiler", QByteArray("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)"), Renderer::openGL},
    {"nvidia", QByteArray("NVIDIA GeForce GTX 1080/PCIe/SSE2"), Renderer::openGL},
    {"virtualMachineGPU", QByteArray("virgl (AMD Radeon RX 6600)"), Renderer::openGL},
    {"emptyName", QByteArray(""), Renderer::openGL},
};

INSTANTIATE_TEST_SUITE_P(Names, RendererForOpenGLTest, testing::ValuesIn(rendererCases),
                         [](const testing::TestParamInfo<RendererCase>& info) { return std::string(info.param.name); });

// The tests run in Xvfb, which offers no direct rendering: Mesa could only rasterise on the processor there.
TEST(QuickRendererChoiceOnXvfb, choosesTheSoftwareRendererOnceForTheWholeProcess)
{
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") && qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        << "run without a renderer named in the environment";
    ASSERT_NE(QQuickWindow::sceneGraphBackend(), QStringLiteral("software")) << "Qt's own default before the choice";

    EXPECT_EQ(QuickRendererChoice::applyForThisDesktop(), Renderer::software);
    EXPECT_EQ(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));

    // A second call asks nothing again and changes nothing.
    QQuickWindow::setSceneGraphBackend(QString());
    EXPECT_EQ(QuickRendererChoice::applyForThisDesktop(), Renderer::software);
    EXPECT_EQ(QQuickWindow::sceneGraphBackend(), QString());
}

} // namespace
