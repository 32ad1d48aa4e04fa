#include "app/startup/QuickRendererChoice.h"

#include "kit/log/ZorvAppLogger.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <array>
#include <cstdlib>
#include <mutex>

#include <xcb/xcb.h>

namespace {

// The renderer's name of a fresh OpenGL context, or nothing when the desktop offers none.
std::optional<QByteArray> openGLRendererName()
{
    QOpenGLContext context;
    if (!context.create())
        return std::nullopt;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return std::nullopt;
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    QByteArray renderer = name ? QByteArray(name) : QByteArray();
    context.doneCurrent();
    return renderer;
}

// On X11, Mesa's OpenGL reaches a GPU only through the X server's DRI3 or DRI2. A server with neither
// (Xvfb, a VNC server, a nested server) leaves it the software rasteriser, which is known without loading
// OpenGL to ask (tens of megabytes and milliseconds).
bool isX11ServerWithoutDirectRendering()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const xcb_query_extension_cookie_t dri3 = xcb_query_extension(connection, 4, "DRI3");
    const xcb_query_extension_cookie_t dri2 = xcb_query_extension(connection, 4, "DRI2");
    bool offered = false;
    for (const xcb_query_extension_cookie_t cookie : {dri3, dri2}) {
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr);
        offered = offered || (reply && reply->present);
        std::free(reply);
    }
    return !offered;
}

bool userNamedRenderer()
{
    return !qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND");
}

} // namespace

bool QuickRendererChoice::isSoftwareRasterizer(QByteArrayView rendererName)
{
    static constexpr std::array<QByteArrayView, 4> rasterizers {
        "llvmpipe", "softpipe", "Software Rasterizer", "swrast"};
    for (QByteArrayView rasterizer : rasterizers)
        if (rendererName.contains(rasterizer))
            return true;
    return false;
}

QuickRendererChoice::Renderer QuickRendererChoice::rendererFor(const std::optional<QByteArray>& openGLRenderer)
{
    if (!openGLRenderer || isSoftwareRasterizer(*openGLRenderer))
        return Renderer::software;
    return Renderer::openGL;
}

QuickRendererChoice::Renderer QuickRendererChoice::applyForThisDesktop()
{
    // A program without windows (the command line, the engine's tests) has nothing to draw. (qGuiApp
    // would cast any application.)
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return Renderer::openGL;
    static std::once_flag once;
    static Renderer chosen = Renderer::openGL;
    std::call_once(once, [] {
        if (userNamedRenderer()) {
            chosen = qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software") ? Renderer::software : Renderer::openGL;
            return;
        }
        QString reason;
        if (isX11ServerWithoutDirectRendering()) {
            chosen = Renderer::software;
            reason = QStringLiteral("the X server offers no direct rendering, so OpenGL would draw on the processor too");
        }
        else {
            const std::optional<QByteArray> openGLRenderer = openGLRendererName();
            chosen = rendererFor(openGLRenderer);
            reason = openGLRenderer ? QStringLiteral("OpenGL here is %1, which draws on the processor too").arg(QString::fromUtf8(*openGLRenderer))
                                    : QStringLiteral("OpenGL is not available");
        }
        if (chosen == Renderer::software) {
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
            ZorvAppLogger::shared(QStringLiteral("ZorvMusic"))
                .info(QStringLiteral("Windows are drawn by Qt Quick's software renderer: %1.").arg(reason), QStringLiteral("lifecycle"));
        }
    });
    return chosen;
}
