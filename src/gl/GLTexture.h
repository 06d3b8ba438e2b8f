#pragma once
// An RGBA image drawn as an OpenGL texture: the comparison arrows of the
// table view's cells and its cushion shading image.
//
// The texture is uploaded on first draw into the OpenGL context current then.
// All grid windows share one context, which dies with the last of them; a
// texture remembers the context it was uploaded into by its serial number
// (SerialGLContext, never reused, unlike a context's address) and uploads
// itself again when it is drawn in another one (ForgetUpload drops the name
// without any OpenGL call, for a context known to be gone). Only contexts made
// current through SerialGLContext take textures.

#include <cstdint>
#include <string>
#include <vector>

class GLTexture {
public:
    GLTexture() = default;
    GLTexture(const GLTexture&) = delete;
    GLTexture& operator=(const GLTexture&) = delete;
    /// Deletes the OpenGL texture only when its context is current; else the
    /// name is simply forgotten (the context owns it).
    ~GLTexture();

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    /// RGBA bytes, row after row from row 0.
    const std::vector<uint8_t>& GetPixels() const { return m_pixels; }

    /// Makes the image w x h (all bytes 0 when the size changes); in every
    /// case the uploaded texture is dropped, so the next Draw uploads anew.
    void Resize(int w, int h);
    /// Replaces the image by w x h RGBA bytes (w * h * 4 of them).
    void SetPixels(int w, int h, std::vector<uint8_t> rgba);
    /// Reads the PNG file at `path` (as given: the caller resolves the
    /// program's image folder, see appImagePath). Alpha comes from the
    /// file's alpha channel when it has one, else near-black pixels
    /// (R + G + B < 32) are transparent. Rows top-down, or bottom-up with
    /// flip. False (image unchanged) when the file cannot be read.
    bool Load(const std::string& path, bool flip);

    /// Uploads the pixels (linear filtering) into the current context, once
    /// per context. Needs a current OpenGL context.
    void Upload();
    /// Draws the image as one quad from (x, y) to (x + w, y + h) (-1 for w or
    /// h: the image's own size), texture (0, 0) at (x, y); the current colour
    /// modulates it. Uploads first when needed. Nothing for an empty image.
    void Draw(float x, float y, float w, float h);
    /// Forgets the uploaded texture without touching OpenGL (its context is
    /// gone): the next Draw uploads again.
    void ForgetUpload();
    /// Deletes the uploaded texture when the context it lives in is current,
    /// then forgets it in any case. The owner of a texture in a context that
    /// lives on makes that context current and calls this, or the texture
    /// stays in the context until the context dies.
    void Release();
    /// Whether a texture is uploaded (in the context recorded at upload).
    bool IsUploaded() const { return m_uploaded; }
    /// The OpenGL texture name (0 when not uploaded).
    unsigned GetName() const { return m_name; }
    /// The serial number of the context the texture was uploaded into
    /// (SerialGLContext::serial), 0 when not uploaded.
    uint64_t GetContextSerial() const { return m_context; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
    unsigned m_name = 0;
    bool m_uploaded = false;
    uint64_t m_context = 0; // serial of the context the texture lives in
};
