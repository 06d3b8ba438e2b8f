// Pictures of a graphical view drawn off screen, at any size up to
// TreemapView::maxPictureSide() on each side: the scene is laid out and drawn
// into a framebuffer object of the view's own context (so fonts and textures
// are there), then read back. Nothing is scaled from the screen.

#include "GLOffscreenBuffer.h"
#include "GLProjection.h"
#include "TreemapView.h"

#include <wx/image.h>

#include <GL/gl.h>

#include <algorithm>
#include <memory>

bool TreemapView::renderPicture(int width, int height, wxImage& picture, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const int maxSide = maxPictureSide();
    if (width < 1 || height < 1 || width > maxSide || height > maxSide)
        return fail("a picture is 1 to " + std::to_string(maxSide) + " pixels on each side, not " +
                    std::to_string(width) + "x" + std::to_string(height));
    if (!MakeCurrent()) return fail("the view is not on screen");
    GLint maxBuffer = 0, maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxBuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    if (width > maxBuffer || height > maxBuffer || width > maxViewport[0] ||
        height > maxViewport[1])
        return fail("this OpenGL cannot draw pictures larger than " +
                    std::to_string(std::min<int>(maxBuffer, maxViewport[0])) + " pixels");

    std::unique_ptr<uint8_t[]> software;
    int capacity = -1;
    sizePixelBuffer(software, capacity, canvasImageBytes(width, height), true);
    if (!software)
        return fail("not enough memory for a picture of " + std::to_string(width) + "x" +
                    std::to_string(height));
    if (!picture.Create(width, height, false))
        return fail("not enough memory for a picture of " + std::to_string(width) + "x" +
                    std::to_string(height));

    bool drawn = false;
    {
        GLOffscreenBuffer buffer(width, height);
        if (!buffer.available()) return fail("this OpenGL has no off-screen buffers");
        if (!buffer.usable())
            return fail("cannot make an off-screen buffer of " + std::to_string(width) + "x" +
                        std::to_string(height));

        // Laid out and drawn exactly as a window of that size would be.
        offscreenSize = wxSize(width, height);
        OnSceneResize(width, height);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        setPixelProjection(width, height);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glClearColor(1, 1, 1, 0);
        glClear(GL_COLOR_BUFFER_BIT);

        CanvasImage image;
        image.width = width;
        image.height = height;
        image.stride = canvasImageStride(width);
        image.pixels = software.get();
        DrawScene(image);
        if (image.written) {
            setPixelProjection(width, height);
            glDisable(GL_TEXTURE_2D);
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA);
            glRasterPos2i(0, 0);
            glDrawPixels(width, height, GL_RGB, GL_UNSIGNED_BYTE, image.pixels);
            glDisable(GL_BLEND);
        }
        software.reset();
        glFinish();

        // Read bottom-up a band at a time into the top-down picture.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        unsigned char* out = picture.GetData();
        const size_t row = size_t(width) * 3;
        for (int y = 0; y < height; ++y)
            glReadPixels(0, y, width, 1, GL_RGB, GL_UNSIGNED_BYTE,
                         out + size_t(height - 1 - y) * row);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        drawn = glGetError() == GL_NO_ERROR;
    }

    // Back to the window's own layout and picture.
    offscreenSize = wxDefaultSize;
    Redraw();
    if (!drawn) return fail("drawing the picture failed");
    return true;
}
