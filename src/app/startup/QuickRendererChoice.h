#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// How Qt Quick draws this program's windows, chosen once, before the first window is made.
//
// Qt Quick draws through OpenGL, and every OpenGL frame redraws the whole window. Where OpenGL is a
// software rasteriser (no GPU: a virtual machine, a remote or nested X server), a frame of a large window
// then costs the processor about a frame's time with nothing changed, while Qt Quick's own software
// renderer redraws only what changed and uses far less memory. Where OpenGL cannot be used at all, the
// software renderer still draws the window.
class QuickRendererChoice {
public:
    enum class Renderer { openGL, software };

    // Asks the desktop's OpenGL for its renderer once per process and sets Qt Quick's graphics API from
    // the answer, unless the user named a renderer in Qt's own variables (QT_QUICK_BACKEND,
    // QSG_RHI_BACKEND), which then stand. Without a QGuiApplication there is nothing to draw and nothing
    // is asked.
    static Renderer applyForThisDesktop();

    // What to draw with, given the OpenGL renderer's name (GL_RENDERER), or nothing when no OpenGL
    // context could be made.
    static Renderer rendererFor(const std::optional<QByteArray>& openGLRenderer);

    // Whether a GL_RENDERER name is one of Mesa's rasterisers that run on the processor.
    static bool isSoftwareRasterizer(QByteArrayView rendererName);
};
