// The OpenGL backend of the Direct3D 8 stand-in: an OpenGL 2.1 compatibility context in the
// SDL2 window (SDL_VIDEODRIVER=offscreen gives one on Mesa llvmpipe, headless).
//
// The device draws into a framebuffer object of the back-buffer size, so the back buffer can be
// read at any time (screen shots); Present copies it into the window and swaps. Direct3D's
// top-left pixel origin and 0..1 depth range are mapped to OpenGL's bottom-left origin and
// -1..1 range here. One adapter (the SDL display), HAL only; W-buffering, DXT, bump and
// palettized formats are reported unsupported.
#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d8/d3d8_local.h"
#include "platform/d3d8/gl_fixed_function.h"
#include "platform/d3d8/memory_buffer.h"
#include "platform/d3d8/recording_direct3d8.h"
#include "platform/window/os_window.h"

namespace VykD3D8 {

namespace {

// Framebuffer-object entry points, looked up through SDL (libGL need not export them).
constexpr GLenum FRAMEBUFFER = 0x8D40;
constexpr GLenum READ_FRAMEBUFFER = 0x8CA8;
constexpr GLenum DRAW_FRAMEBUFFER = 0x8CA9;
constexpr GLenum RENDERBUFFER = 0x8D41;
constexpr GLenum COLOR_ATTACHMENT0 = 0x8CE0;
constexpr GLenum DEPTH_STENCIL_ATTACHMENT = 0x821A;
constexpr GLenum DEPTH24_STENCIL8 = 0x88F0;
constexpr GLenum FRAMEBUFFER_COMPLETE = 0x8CD5;
// Blue, green, red, alpha byte order is how a 0xAARRGGBB word lies in little-endian memory, so
// 32-bit pixels move to and from OpenGL without reordering.
constexpr GLenum BGRA = 0x80E1;

// Table of entry points, filled by LoadAll once a context is current and then copied by value into
// the device and its back buffer, so neither depends on the life of the object that loaded it.
struct FboApi {
    void (*GenFramebuffers)(GLsizei, GLuint*) = nullptr;
    void (*DeleteFramebuffers)(GLsizei, const GLuint*) = nullptr;
    void (*BindFramebuffer)(GLenum, GLuint) = nullptr;
    void (*GenRenderbuffers)(GLsizei, GLuint*) = nullptr;
    void (*DeleteRenderbuffers)(GLsizei, const GLuint*) = nullptr;
    void (*BindRenderbuffer)(GLenum, GLuint) = nullptr;
    void (*RenderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei) = nullptr;
    void (*FramebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint) = nullptr;
    GLenum (*CheckFramebufferStatus)(GLenum) = nullptr;
    void (*BlitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum) = nullptr;
    void (*FramebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint) = nullptr;

    // F is deduced from the field, so the cast follows the declared signature; the compiler cannot
    // tell whether the name string belongs to that field.
    template <class F>
    static bool Load(F& f, const char* pcName) {
        f = reinterpret_cast<F>(SDL_GL_GetProcAddress(pcName));
        return f != nullptr;
    }
    // The chain stops at the first missing name and leaves the later pointers null, so after false
    // the table must not be used.
    bool LoadAll() {
        return Load(GenFramebuffers, "glGenFramebuffers") && Load(DeleteFramebuffers, "glDeleteFramebuffers") &&
               Load(BindFramebuffer, "glBindFramebuffer") && Load(GenRenderbuffers, "glGenRenderbuffers") &&
               Load(DeleteRenderbuffers, "glDeleteRenderbuffers") && Load(BindRenderbuffer, "glBindRenderbuffer") &&
               Load(RenderbufferStorage, "glRenderbufferStorage") &&
               Load(FramebufferRenderbuffer, "glFramebufferRenderbuffer") &&
               Load(CheckFramebufferStatus, "glCheckFramebufferStatus") && Load(BlitFramebuffer, "glBlitFramebuffer") &&
               Load(FramebufferTexture2D, "glFramebufferTexture2D");
    }
};

// Code that handles these formats tests only for R5G6B5 and treats the others as 32-bit. A new
// format here needs matching cases in GetDesc, LockRect and Build.
bool IsColorTarget(std::uint32_t uiFormat) {
    return uiFormat == D3DFMT_X8R8G8B8 || uiFormat == D3DFMT_A8R8G8B8 || uiFormat == D3DFMT_R5G6B5;
}

bool IsDepthFormat(std::uint32_t uiFormat) {
    return uiFormat == D3DFMT_D16 || uiFormat == D3DFMT_D24S8 || uiFormat == D3DFMT_D24X8;
}

// CheckDeviceFormat and the texture creation methods share this list, so a format that passes the
// check is also accepted at creation.
bool IsTextureFormat(std::uint32_t uiFormat) {
    switch (uiFormat) {
        case D3DFMT_X1R5G5B5:
        case D3DFMT_R5G6B5:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_A8R8G8B8:
            return true;
        default:
            return false;
    }
}

D3DCAPS8 GLCaps() { return DeviceCaps(D3DDEVTYPE_HAL); }

// The back buffer: reads come from the device's framebuffer object.
class GLBackBuffer : public IDirect3DSurface8 {
public:
    // Size and format are copied, so the object describes the buffer as Build made it; Reset makes
    // a new object. The framebuffer is borrowed: the device creates and deletes it.
    GLBackBuffer(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiFormat, GLuint uiFbo, FboApi kApi,
                 GLFixedFunction* pkDrawing)
        : m_uiWidth(uiWidth), m_uiHeight(uiHeight), m_uiFormat(uiFormat), m_uiFbo(uiFbo), m_kApi(kApi),
          m_pkDrawing(pkDrawing) {}
    // The device lets go of the buffer; reads after it find the pixels as they were left.
    void Detach() { m_pkDrawing = nullptr; }

    HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override {
        if (!pDesc) return D3DERR_INVALIDCALL;
        *pDesc = D3DSURFACE_DESC{};
        pDesc->Format = m_uiFormat;
        pDesc->Usage = D3DUSAGE_RENDERTARGET;
        pDesc->Width = m_uiWidth;
        pDesc->Height = m_uiHeight;
        // Rows carry no padding: 640x480 gives 614400 bytes in R5G6B5 and 1228800 in the 32-bit
        // formats.
        pDesc->Size = m_uiWidth * m_uiHeight * (m_uiFormat == D3DFMT_R5G6B5 ? 2 : 4);
        return D3D_OK;
    }
    // Read-only: the rectangle's pixels in the back buffer's format (32-bit ARGB or 16-bit
    // R5G6B5), top row first.
    HRESULT LockRect(D3DLOCKED_RECT* pLocked, const RECT* pRect, std::uint32_t /*uiFlags*/) override {
        // One lock at a time, because m_kPixels is the only storage behind pBits and a second lock
        // would overwrite or move the pixels the first caller is reading.
        if (!pLocked || m_bLocked) return D3DERR_INVALIDCALL;
        const bool b16 = m_uiFormat == D3DFMT_R5G6B5;
        const std::size_t uiBpp = b16 ? 2 : 4;
        RECT kRect{0, 0, std::int32_t(m_uiWidth), std::int32_t(m_uiHeight)};
        if (pRect) {
            // A rectangle that is empty, inverted or reaches outside the buffer is refused, not
            // clipped.
            if (pRect->left < 0 || pRect->top < 0 || pRect->left >= pRect->right || pRect->top >= pRect->bottom ||
                pRect->right > std::int32_t(m_uiWidth) || pRect->bottom > std::int32_t(m_uiHeight))
                return D3DERR_INVALIDCALL;
            kRect = *pRect;
        }
        const std::int32_t iW = kRect.right - kRect.left, iH = kRect.bottom - kRect.top;
        // Draws may still wait in the batch; they have to reach the framebuffer before the read or
        // they would be missing from the pixels. After Detach there is no batch to ask.
        if (m_pkDrawing) m_pkDrawing->FlushBatch();
        std::vector<std::uint8_t> kFlipped(std::size_t(iW) * iH * uiBpp);
        m_kApi.BindFramebuffer(FRAMEBUFFER, m_uiFbo);
        // OpenGL pads rows to 4 bytes by default. A 3-pixel R5G6B5 row takes 6 bytes but would be
        // written as 8, overrunning the tightly sized vector.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // OpenGL wants the lower-left corner counted from the bottom: with a height of 480 and a
        // rectangle whose bottom is 100, reading starts at row 380.
        glReadPixels(kRect.left, std::int32_t(m_uiHeight) - kRect.bottom, iW, iH, b16 ? GL_RGB : BGRA,
                     b16 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE, kFlipped.data());
        m_kPixels.resize(kFlipped.size());
        const std::size_t uiRow = std::size_t(iW) * uiBpp;
        // OpenGL delivers the bottom row first, so output row 0 is taken from row iH - 1 and the
        // last output row from row 0.
        for (std::int32_t y = 0; y < iH; ++y)
            std::memcpy(&m_kPixels[std::size_t(y) * uiRow], &kFlipped[std::size_t(iH - 1 - y) * uiRow], uiRow);
        // X8R8G8B8 has no alpha, so whatever the framebuffer holds there is replaced by opaque.
        // Byte 3 of each little-endian pixel is the top byte of the word.
        if (m_uiFormat == D3DFMT_X8R8G8B8)
            for (std::size_t i = 3; i < m_kPixels.size(); i += 4) m_kPixels[i] = 0xFF;
        pLocked->Pitch = std::int32_t(uiRow);
        // The pointer leads into a snapshot owned by this object. It holds until the next lock or
        // the object's end, and writing through it does not change the framebuffer.
        pLocked->pBits = m_kPixels.data();
        m_bLocked = true;
        return D3D_OK;
    }
    // Nothing is written back; unlocking only allows the next LockRect.
    HRESULT UnlockRect() override {
        if (!m_bLocked) return D3DERR_INVALIDCALL;
        m_bLocked = false;
        return D3D_OK;
    }

private:
    std::uint32_t m_uiWidth, m_uiHeight, m_uiFormat;
    GLuint m_uiFbo;
    FboApi m_kApi;
    GLFixedFunction* m_pkDrawing;  // the device's drawing, whose waiting draws a read shows
    std::vector<std::uint8_t> m_kPixels;
    bool m_bLocked = false;
};

// Owns the OpenGL context, the framebuffer object and its surfaces, and passes drawing state on to
// m_kFixed, which may hold draws back in a batch. Methods that read, clear or overwrite the
// framebuffer or change the viewport therefore flush that batch first, so results appear in call
// order. The destructor is protected: the device ends through Release.
class GLDevice : public IDirect3DDevice8 {
public:
    // Creates no OpenGL objects; Build has to succeed before the device can be used.
    GLDevice(SDL_Window* pkWindow, SDL_GLContext pvContext, FboApi kApi)
        : m_pkWindow(pkWindow), m_pvContext(pvContext), m_kApi(kApi) {
        // The driver name is null when video is not initialised, and the window then counts as
        // shown.
        const char* pcDriver = SDL_GetCurrentVideoDriver();
        m_bShown = !(pcDriver && std::strcmp(pcDriver, "offscreen") == 0);
    }

    // Shared by CreateDevice and Reset, and expects that no targets are held. On false the names
    // generated so far stay in the members, where ReleaseTargets finds and deletes them.
    bool Build(const D3DPRESENT_PARAMETERS& kParams) {
        m_kParams = kParams;
        SDL_GL_MakeCurrent(m_pkWindow, m_pvContext);
        m_kApi.GenFramebuffers(1, &m_uiFbo);
        m_kApi.GenRenderbuffers(2, m_auiRenderbuffers);
        m_kApi.BindFramebuffer(FRAMEBUFFER, m_uiFbo);
        m_kApi.BindRenderbuffer(RENDERBUFFER, m_auiRenderbuffers[0]);
        // Asks for storage close to the requested depth: a 16-bit back buffer gets GL_RGB5, the
        // other formats get 8 bits per channel with alpha.
        m_kApi.RenderbufferStorage(RENDERBUFFER, kParams.BackBufferFormat == D3DFMT_R5G6B5 ? GL_RGB5 : GL_RGBA8,
                                   GLsizei(kParams.BackBufferWidth), GLsizei(kParams.BackBufferHeight));
        m_kApi.FramebufferRenderbuffer(FRAMEBUFFER, COLOR_ATTACHMENT0, RENDERBUFFER, m_auiRenderbuffers[0]);
        // Without a depth attachment OpenGL lets every fragment pass the depth test, so the test
        // enabled below does no harm.
        if (kParams.EnableAutoDepthStencil) {
            m_kApi.BindRenderbuffer(RENDERBUFFER, m_auiRenderbuffers[1]);
            // Storage is 24-bit depth with 8-bit stencil whichever AutoDepthStencilFormat was
            // asked for, D3DFMT_D16 included.
            m_kApi.RenderbufferStorage(RENDERBUFFER, DEPTH24_STENCIL8, GLsizei(kParams.BackBufferWidth),
                                       GLsizei(kParams.BackBufferHeight));
            m_kApi.FramebufferRenderbuffer(FRAMEBUFFER, DEPTH_STENCIL_ATTACHMENT, RENDERBUFFER,
                                           m_auiRenderbuffers[1]);
        }
        if (m_kApi.CheckFramebufferStatus(FRAMEBUFFER) != FRAMEBUFFER_COMPLETE) return false;
        m_pkBack = new GLBackBuffer(kParams.BackBufferWidth, kParams.BackBufferHeight, kParams.BackBufferFormat,
                                    m_uiFbo, m_kApi, &m_kFixed);
        // A 1x1 memory surface stands for the depth buffer so that GetDepthStencilSurface has an
        // object of the right format to return. The depth values themselves live in the
        // renderbuffer and are not reachable through it.
        if (kParams.EnableAutoDepthStencil)
            m_pkDepth = new MemorySurface(1, 1, kParams.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL, nullptr);
        glEnable(GL_DEPTH_TEST);
        // OpenGL starts with GL_LESS while Direct3D starts with less-or-equal, which lets a second
        // pass over the same geometry draw at equal depth.
        glDepthFunc(GL_LEQUAL);
        glViewport(0, 0, GLsizei(kParams.BackBufferWidth), GLsizei(kParams.BackBufferHeight));
        return true;
    }

    // This device is never reported lost, so the caller gets no request to reset from here.
    HRESULT TestCooperativeLevel() override { return D3D_OK; }
    HRESULT GetDeviceCaps(D3DCAPS8* pCaps) override {
        if (!pCaps) return D3DERR_INVALIDCALL;
        *pCaps = GLCaps();
        return D3D_OK;
    }
    // The parameters are checked before anything is released, so a refused call leaves the device
    // as it was. If Build fails, the old targets are already gone, and GetRenderTarget fails until
    // a later Reset succeeds.
    HRESULT Reset(D3DPRESENT_PARAMETERS* pParams) override {
        if (!pParams || pParams->BackBufferWidth == 0 || pParams->BackBufferHeight == 0) return D3DERR_INVALIDCALL;
        // Must precede Build, which overwrites the framebuffer names and surface pointers and
        // would leak the old ones. A caller still holding the old back buffer keeps a detached
        // object, not the new one.
        ReleaseTargets();
        m_kFixed.Reset();
        return Build(*pParams) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    // The rectangles and the window override are ignored: the whole back buffer goes to the window
    // the device was created with.
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override {
        m_kFixed.FlushBatch();
        if (m_kFixed.PixelsSkipped()) return D3D_OK;
        // Nothing shows an offscreen window: the back buffer stays readable for screen shots and
        // the copy into the window, which costs a read-back on that driver, is skipped.
        if (!m_bShown) {
            // Hands the queued commands to the driver without waiting for them, since no swap will
            // do so on this path.
            glFlush();
            return D3D_OK;
        }
        int iW = 0, iH = 0;
        // Asked for at each present, so a resized window is filled correctly. On high-density
        // displays the drawable size in pixels can exceed the window size.
        SDL_GL_GetDrawableSize(m_pkWindow, &iW, &iH);
        // Reading comes from the device's framebuffer and drawing goes to 0, the window's own.
        m_kApi.BindFramebuffer(READ_FRAMEBUFFER, m_uiFbo);
        m_kApi.BindFramebuffer(DRAW_FRAMEBUFFER, 0);
        // The picture is stretched to fill the window, whatever its proportions: 640x480 into
        // 1280x960 doubles both directions. Both sides count rows from the bottom, so no flip is
        // needed.
        m_kApi.BlitFramebuffer(0, 0, GLint(m_kParams.BackBufferWidth), GLint(m_kParams.BackBufferHeight), 0, 0, iW,
                               iH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        SDL_GL_SwapWindow(m_pkWindow);
        // Binding FRAMEBUFFER sets the read and draw targets together, which takes later drawing
        // away from the window and back to the back buffer.
        m_kApi.BindFramebuffer(FRAMEBUFFER, m_uiFbo);
        return D3D_OK;
    }
    // The caller receives its own reference and has to release it. The pointer is null after a
    // failed Reset.
    HRESULT GetRenderTarget(IDirect3DSurface8** ppSurface) override {
        if (!ppSurface || !m_pkBack) return D3DERR_INVALIDCALL;
        m_pkBack->AddRef();
        *ppSurface = m_pkBack;
        return D3D_OK;
    }
    // The output is written before the check, so a device made without automatic depth returns
    // null along with the error.
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** ppSurface) override {
        if (!ppSurface) return D3DERR_INVALIDCALL;
        *ppSurface = m_pkDepth;
        if (!m_pkDepth) return D3DERR_NOTAVAILABLE;
        m_pkDepth->AddRef();
        return D3D_OK;
    }
    // Nothing is rebound: the back buffer or null is accepted as the colour target, and the depth
    // surface is ignored.
    HRESULT SetRenderTarget(IDirect3DSurface8* pColor, IDirect3DSurface8*) override {
        // Only the back buffer can be a target until rendered textures exist.
        return pColor == m_pkBack || !pColor ? D3D_OK : D3DERR_INVALIDCALL;
    }
    // Scenes do not nest, and both draw methods refuse to work outside one.
    HRESULT BeginScene() override {
        if (m_bInScene) return D3DERR_INVALIDCALL;
        m_bInScene = true;
        return D3D_OK;
    }
    HRESULT EndScene() override {
        if (!m_bInScene) return D3DERR_INVALIDCALL;
        // Draws still waiting are issued here, so none is carried past the end of its scene.
        m_kFixed.FlushBatch();
        m_bInScene = false;
        return D3D_OK;
    }
    // Flags become OpenGL buffer bits, waiting draws are flushed, and the clear then runs once for
    // the whole target or once per rectangle under the scissor.
    HRESULT Clear(std::uint32_t uiCount, const D3DRECT* pRects, std::uint32_t uiFlags, D3DCOLOR uiColor, float fZ,
                  std::uint32_t uiStencil) override {
        GLbitfield uiBits = 0;
        if (uiFlags & D3DCLEAR_TARGET) uiBits |= GL_COLOR_BUFFER_BIT;
        // Nothing on this device tests the stencil, so clearing it with the depth costs nothing
        // visible and lets the rasteriser clear the combined buffer whole instead of masking
        // each pixel's stencil bits.
        if (uiFlags & D3DCLEAR_ZBUFFER) uiBits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
        if (uiFlags & D3DCLEAR_STENCIL) uiBits |= GL_STENCIL_BUFFER_BIT;
        // Leaves before the flush, so a clear with no effect does not break up the batch.
        if (uiBits == 0 || m_kFixed.PixelsSkipped()) return D3D_OK;
        // Earlier draws have to land before the clear; flushed later, they would reappear on top
        // of it.
        m_kFixed.FlushBatch();
        m_kApi.BindFramebuffer(FRAMEBUFFER, m_uiFbo);
        // Unpacks 0xAARRGGBB to 0..1 channels: 0xFF336699 gives red 51/255 = 0.2, green 102/255 =
        // 0.4, blue 153/255 = 0.6 and alpha 1.
        glClearColor(float((uiColor >> 16) & 0xFF) / 255.0f, float((uiColor >> 8) & 0xFF) / 255.0f,
                     float(uiColor & 0xFF) / 255.0f, float(uiColor >> 24) / 255.0f);
        glClearDepth(fZ);
        glClearStencil(GLint(uiStencil));
        // glClear obeys the write masks, so a preceding draw with depth or colour writes off would
        // otherwise keep the old contents in place.
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        const std::int32_t iW = std::int32_t(m_kParams.BackBufferWidth);
        const std::int32_t iH = std::int32_t(m_kParams.BackBufferHeight);
        // One rectangle over the whole target clears as no rectangle: a whole clear is the cheap one.
        const bool bWhole = pRects && uiCount == 1 && pRects[0].x1 <= 0 && pRects[0].y1 <= 0 && pRects[0].x2 >= iW &&
                            pRects[0].y2 >= iH;
        // Zero stands for one clear of the whole target; the loop below then does nothing.
        const std::uint32_t uiRects = pRects && !bWhole ? uiCount : 0;
        if (uiRects == 0) glClear(uiBits);
        // glClear ignores the viewport but obeys the scissor box, which is what confines it to a
        // rectangle.
        glEnable(GL_SCISSOR_TEST);
        for (std::uint32_t i = 0; i < uiRects; ++i) {
            const D3DRECT& r = pRects[i];
            // glScissor rejects a negative size and keeps its previous box, so an inverted
            // rectangle would clear the wrong area.
            if (r.x2 <= r.x1 || r.y2 <= r.y1) continue;
            // The box starts at its lower edge counted from the bottom: with a height of 480, y1 =
            // 10 and y2 = 50 give a start of 430 and a height of 40.
            glScissor(r.x1, iH - r.y2, r.x2 - r.x1, r.y2 - r.y1);
            glClear(uiBits);
        }
        // Framebuffer blits obey the scissor too, so leaving it on would crop the copy made by
        // Present.
        glDisable(GL_SCISSOR_TEST);
        return D3D_OK;
    }
    HRESULT SetViewport(const D3DVIEWPORT8* p) override {
        if (!p) return D3DERR_INVALIDCALL;
        // Waiting draws belong to the old viewport and have to be issued under it.
        m_kFixed.FlushBatch();
        // The upper half of a 480-row buffer (Y 0, Height 240) starts at OpenGL row 240.
        // Converting to signed before subtracting lets a viewport that reaches below the buffer
        // give a negative start instead of wrapping.
        glViewport(GLint(p->X), GLint(m_kParams.BackBufferHeight) - GLint(p->Y + p->Height), GLsizei(p->Width),
                   GLsizei(p->Height));
        glDepthRange(p->MinZ, p->MaxZ);
        return D3D_OK;
    }
    HRESULT SetTransform(std::uint32_t uiState, const D3DMATRIX* pMatrix) override {
        if (!pMatrix) return D3DERR_INVALIDCALL;
        // States 16 to 23 are texture matrices and go to the stages under index 0 to 7, so state
        // 18 sets stage 2. Every other state goes to the fixed-function part unchanged.
        if (uiState >= D3DTS_TEXTURE0 && uiState < D3DTS_TEXTURE0 + 8) {
            m_kFixed.Stages().SetTransform(uiState - D3DTS_TEXTURE0, *pMatrix);
            return D3D_OK;
        }
        m_kFixed.SetTransform(uiState, *pMatrix);
        return D3D_OK;
    }
    HRESULT SetRenderState(std::uint32_t uiState, std::uint32_t uiValue) override {
        m_kFixed.SetRenderState(uiState, uiValue);
        return D3D_OK;
    }
    HRESULT SetTextureStageState(std::uint32_t uiStage, std::uint32_t uiType, std::uint32_t uiValue) override {
        return m_kFixed.Stages().SetState(uiStage, uiType, uiValue);
    }
    HRESULT SetTexture(std::uint32_t uiStage, IDirect3DBaseTexture8* pkTexture) override {
        return m_kFixed.Stages().SetTexture(uiStage, pkTexture);
    }
    // Vertices come from a single stream, so any other stream number is refused.
    HRESULT SetStreamSource(std::uint32_t uiStream, IDirect3DVertexBuffer8* pBuffer, std::uint32_t uiStride) override {
        if (uiStream != 0) return D3DERR_INVALIDCALL;
        m_kFixed.SetStreamSource(pBuffer, uiStride);
        return D3D_OK;
    }
    // The base vertex is stored with the buffer here because DrawIndexedPrimitive has no argument
    // for it.
    HRESULT SetIndices(IDirect3DIndexBuffer8* pBuffer, std::uint32_t uiBaseVertex) override {
        m_kFixed.SetIndices(pBuffer, uiBaseVertex);
        return D3D_OK;
    }
    HRESULT CreateVertexBuffer(std::uint32_t uiLength, std::uint32_t uiUsage, std::uint32_t uiFVF,
                               std::uint32_t uiPool, IDirect3DVertexBuffer8** ppBuffer) override {
        if (!ppBuffer) return D3DERR_INVALIDCALL;
        // Vertex and index buffers draw their numbers from one counter, starting at 1, so a number
        // is not shared between the two kinds.
        return CreateMemoryVertexBuffer(uiLength, uiUsage, uiFVF, uiPool, ++m_uiBuffersMade, {}, nullptr, ppBuffer);
    }
    HRESULT CreateIndexBuffer(std::uint32_t uiLength, std::uint32_t uiUsage, std::uint32_t uiFormat,
                              std::uint32_t uiPool, IDirect3DIndexBuffer8** ppBuffer) override {
        if (!ppBuffer) return D3DERR_INVALIDCALL;
        return CreateMemoryIndexBuffer(uiLength, uiUsage, uiFormat, uiPool, ++m_uiBuffersMade, {}, nullptr, ppBuffer);
    }
    HRESULT SetVertexShader(std::uint32_t uiHandle) override {
        m_kFixed.SetVertexShader(uiHandle);
        return D3D_OK;
    }
    // Pixel shaders are reported unsupported; only "none" is accepted.
    HRESULT SetPixelShader(std::uint32_t uiHandle) override { return uiHandle ? D3DERR_INVALIDCALL : D3D_OK; }
    // Shaders are unsupported: declarations fall back to vertex formats.
    HRESULT CreateVertexShader(const std::uint32_t*, const std::uint32_t*, std::uint32_t* puiHandle,
                               std::uint32_t) override {
        // A caller that overlooks the error is left with handle 0, which SetPixelShader takes as
        // no shader. The handle pointer itself may be null.
        if (puiHandle) *puiHandle = 0;
        return D3DERR_NOTAVAILABLE;
    }
    HRESULT CreatePixelShader(const std::uint32_t*, std::uint32_t* puiHandle) override {
        if (puiHandle) *puiHandle = 0;
        return D3DERR_NOTAVAILABLE;
    }
    HRESULT SetLight(std::uint32_t uiIndex, const D3DLIGHT8* pLight) override {
        if (!pLight) return D3DERR_INVALIDCALL;
        m_kFixed.SetLight(uiIndex, *pLight);
        return D3D_OK;
    }
    HRESULT LightEnable(std::uint32_t uiIndex, bool bEnable) override {
        m_kFixed.LightEnable(uiIndex, bEnable);
        return D3D_OK;
    }
    HRESULT SetMaterial(const D3DMATERIAL8* pMaterial) override {
        if (!pMaterial) return D3DERR_INVALIDCALL;
        m_kFixed.SetMaterial(*pMaterial);
        return D3D_OK;
    }
    HRESULT DrawPrimitive(std::uint32_t uiType, std::uint32_t uiStart, std::uint32_t uiCount) override {
        if (!m_bInScene) return D3DERR_INVALIDCALL;
        // Makes the back buffer the target whatever framebuffer was bound before.
        m_kApi.BindFramebuffer(FRAMEBUFFER, m_uiFbo);
        return m_kFixed.Draw(uiType, uiStart, uiCount, false, 0, m_kParams.BackBufferWidth, m_kParams.BackBufferHeight);
    }
    // The unnamed arguments, the lowest vertex index and the vertex count, are ignored. Draw gets
    // 0 as its first vertex and takes its position from uiStartIndex.
    HRESULT DrawIndexedPrimitive(std::uint32_t uiType, std::uint32_t, std::uint32_t, std::uint32_t uiStartIndex,
                                 std::uint32_t uiCount) override {
        if (!m_bInScene) return D3DERR_INVALIDCALL;
        m_kApi.BindFramebuffer(FRAMEBUFFER, m_uiFbo);
        return m_kFixed.Draw(uiType, 0, uiCount, true, uiStartIndex, m_kParams.BackBufferWidth,
                             m_kParams.BackBufferHeight);
    }
    // The surface lives in system memory and reaches the screen through CopyRects. The output is
    // nulled before the checks, so a failed call leaves no stale pointer behind.
    HRESULT CreateImageSurface(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiFormat,
                               IDirect3DSurface8** ppSurface) override {
        if (!ppSurface) return D3DERR_INVALIDCALL;
        *ppSurface = nullptr;
        if (FormatBytesPerPixel(uiFormat) == 0 || uiWidth == 0 || uiHeight == 0) return D3DERR_INVALIDCALL;
        *ppSurface = new MemorySurface(uiWidth, uiHeight, uiFormat, 0, nullptr);
        return D3D_OK;
    }
    // The back buffer can be a destination but not a source; its pixels are read through LockRect.
    // The casts below are unchecked and rely on any surface other than the back buffer being a
    // MemorySurface.
    HRESULT CopyRects(IDirect3DSurface8* pSource, const RECT* pRects, std::uint32_t uiCount, IDirect3DSurface8* pDest,
                      const POINT* pPoints) override {
        if (!pSource || !pDest || pSource == m_pkBack) return D3DERR_INVALIDCALL;
        if (pDest == m_pkBack) {
            // Draws issued before the copy have to lie under it.
            m_kFixed.FlushBatch();
            return CopyToBackBuffer(*static_cast<MemorySurface*>(pSource), pRects, uiCount, pPoints);
        }
        return CopySurfaceRects(*static_cast<MemorySurface*>(pSource), pRects, uiCount,
                                *static_cast<MemorySurface*>(pDest), pPoints);
    }

    HRESULT CreateTexture(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiLevels, std::uint32_t uiUsage,
                          std::uint32_t uiFormat, std::uint32_t, IDirect3DTexture8** ppTexture) override {
        if (!ppTexture) return D3DERR_INVALIDCALL;
        *ppTexture = nullptr;
        if (uiWidth == 0 || uiHeight == 0 || !IsTextureFormat(uiFormat)) return D3DERR_INVALIDCALL;
        *ppTexture = new MemoryTexture(uiWidth, uiHeight, uiLevels, uiUsage, uiFormat, nullptr);
        return D3D_OK;
    }
    HRESULT CreateCubeTexture(std::uint32_t uiEdge, std::uint32_t uiLevels, std::uint32_t uiUsage,
                              std::uint32_t uiFormat, std::uint32_t, IDirect3DCubeTexture8** ppTexture) override {
        if (!ppTexture) return D3DERR_INVALIDCALL;
        *ppTexture = nullptr;
        if (uiEdge == 0 || !IsTextureFormat(uiFormat)) return D3DERR_INVALIDCALL;
        *ppTexture = new MemoryCubeTexture(uiEdge, uiLevels, uiUsage, uiFormat, nullptr);
        return D3D_OK;
    }
    // The result is a plain memory surface that is not attached to the framebuffer; depth testing
    // goes on using the renderbuffer from Build.
    HRESULT CreateDepthStencilSurface(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiFormat,
                                      std::uint32_t, IDirect3DSurface8** ppSurface) override {
        if (!ppSurface) return D3DERR_INVALIDCALL;
        *ppSurface = nullptr;
        if (uiWidth == 0 || uiHeight == 0 || !IsDepthFormat(uiFormat)) return D3DERR_INVALIDCALL;
        *ppSurface = new MemorySurface(uiWidth, uiHeight, uiFormat, D3DUSAGE_DEPTHSTENCIL, nullptr);
        return D3D_OK;
    }
    // Every combination the stages take draws in one pass.
    HRESULT ValidateDevice(std::uint32_t* puiPasses) override {
        if (!puiPasses) return D3DERR_INVALIDCALL;
        *puiPasses = 1;
        return D3D_OK;
    }
    // The flag is kept in m_kFixed, where Present, Clear and CopyToBackBuffer look it up before
    // touching pixels.
    void SetPixelsSkipped(bool bSkipped) override { m_kFixed.SetPixelsSkipped(bSkipped); }

protected:
    // The context goes last, because the steps before it still delete OpenGL objects. Members are
    // destroyed only after this body, when no context is left. The window is borrowed and stays
    // open.
    ~GLDevice() override {
        m_kFixed.Reset();
        ReleaseTargets();
        SDL_GL_DeleteContext(m_pvContext);
    }

private:
    // Blit sources onto the back buffer: each rectangle is uploaded to a scratch texture and
    // blitted framebuffer to framebuffer, which no fragment state (textures, fog, blending,
    // depth) touches. Rectangles are clipped to the back buffer; the rows flip on the way,
    // from the surface's top-first order to OpenGL's bottom-first one.
    HRESULT CopyToBackBuffer(MemorySurface& kSource, const RECT* pRects, std::uint32_t uiCount, const POINT* pPoints) {
        GLenum eFormat = 0, eType = 0;
        if (kSource.Format() == D3DFMT_X8R8G8B8 || kSource.Format() == D3DFMT_A8R8G8B8) {
            eFormat = BGRA;
            eType = GL_UNSIGNED_BYTE;
        } else if (kSource.Format() == D3DFMT_R5G6B5) {
            eFormat = GL_RGB;
            eType = GL_UNSIGNED_SHORT_5_6_5;
        } else {
            return D3DERR_INVALIDCALL;
        }
        // Created at the first copy and kept for later ones until ReleaseTargets.
        if (!m_uiBlitTexture) {
            glGenTextures(1, &m_uiBlitTexture);
            m_kApi.GenFramebuffers(1, &m_uiBlitFbo);
        }
        const RECT kWhole{0, 0, std::int32_t(kSource.Width()), std::int32_t(kSource.Height())};
        const std::int32_t iTargetW = std::int32_t(m_kParams.BackBufferWidth);
        const std::int32_t iTargetH = std::int32_t(m_kParams.BackBufferHeight);
        // Without a list the whole surface is copied once and uiCount is ignored.
        const std::uint32_t uiRects = pRects ? uiCount : 1;
        glDisable(GL_SCISSOR_TEST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Tells OpenGL to step by the full surface width from row to row, so a narrower rectangle
        // is read correctly. With alignment 1 this relies on source rows being packed without
        // padding.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(kSource.Width()));
        // The bind and upload below act on the active unit, which stage setup may have left at
        // another one.
        glActiveTexture(GL_TEXTURE0);
        HRESULT hr = D3D_OK;
        for (std::uint32_t i = 0; i < uiRects && hr == D3D_OK; ++i) {
            const RECT kRect = pRects ? pRects[i] : kWhole;
            // Without points a rectangle lands at the same coordinates it has in the source.
            const POINT kAt = pPoints ? pPoints[i] : POINT{kRect.left, kRect.top};
            // Leaving the source or starting at a negative position is an error, whereas running
            // over the right or bottom edge of the target is only clipped below.
            if (kRect.left < 0 || kRect.top < 0 || kRect.right > kWhole.right || kRect.bottom > kWhole.bottom ||
                kAt.x < 0 || kAt.y < 0) {
                // Leaves through the end of the loop instead of returning, so the pixel-store and
                // binding resets after it still run.
                hr = D3DERR_INVALIDCALL;
                break;
            }
            // On a 640-wide target, a 100-pixel rectangle placed at x = 600 is cut to 40.
            const std::int32_t iW = std::min(kRect.right - kRect.left, iTargetW - kAt.x);
            const std::int32_t iH = std::min(kRect.bottom - kRect.top, iTargetH - kAt.y);
            // A rectangle wholly past the edge comes out zero or negative and is skipped without
            // an error.
            if (iW <= 0 || iH <= 0 || m_kFixed.PixelsSkipped()) continue;
            glBindTexture(GL_TEXTURE_2D, m_uiBlitTexture);
            // The default minifying filter expects mipmaps. With only level 0 uploaded the texture
            // would count as incomplete, so both the filter and the top level are set.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            // The source pointer starts at the rectangle's top-left pixel, and only the clipped
            // part is uploaded. The texture is specified afresh each time because the size can
            // differ between rectangles.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, iW, iH, 0, eFormat, eType,
                         kSource.Row(std::uint32_t(kRect.top)) + std::size_t(kRect.left) * kSource.BytesPerPixel());
            m_kApi.BindFramebuffer(READ_FRAMEBUFFER, m_uiBlitFbo);
            m_kApi.FramebufferTexture2D(READ_FRAMEBUFFER, COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_uiBlitTexture, 0);
            if (m_kApi.CheckFramebufferStatus(READ_FRAMEBUFFER) != FRAMEBUFFER_COMPLETE) {
                hr = D3DERR_NOTAVAILABLE;
            } else {
                m_kApi.BindFramebuffer(DRAW_FRAMEBUFFER, m_uiFbo);
                // Swapped destination rows do the flip: on a 480-row target, a 50-row copy at y =
                // 10 runs from 470 down to 420, which puts the first source row on top.
                const GLint iBottom = iTargetH - kAt.y;
                m_kApi.BlitFramebuffer(0, 0, iW, iH, kAt.x, iBottom, kAt.x + iW, iBottom - iH, GL_COLOR_BUFFER_BIT,
                                       GL_NEAREST);
            }
            m_kApi.FramebufferTexture2D(READ_FRAMEBUFFER, COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        }
        // This setting belongs to the whole context; left in place, it would skew later uploads
        // whose rows have another width.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_kApi.BindFramebuffer(FRAMEBUFFER, m_uiFbo);
        return hr;
    }

    // Called by Reset and the destructor. Handles and pointers are cleared as they are freed, so a
    // repeated call finds nothing to do.
    void ReleaseTargets() {
        if (m_uiBlitTexture) {
            // OpenGL deletes names in whichever context is current, so the device's own has to be
            // selected first.
            SDL_GL_MakeCurrent(m_pkWindow, m_pvContext);
            glDeleteTextures(1, &m_uiBlitTexture);
            m_kApi.DeleteFramebuffers(1, &m_uiBlitFbo);
        }
        m_uiBlitTexture = 0;
        m_uiBlitFbo = 0;
        if (m_pkBack) {
            // Others may still hold a reference after Release, and the buffer must not keep
            // pointing at the drawing object, which is a member of this device.
            m_pkBack->Detach();
            m_pkBack->Release();
        }
        if (m_pkDepth) m_pkDepth->Release();
        m_pkBack = nullptr;
        m_pkDepth = nullptr;
        if (m_uiFbo) {
            SDL_GL_MakeCurrent(m_pkWindow, m_pvContext);
            m_kApi.BindFramebuffer(FRAMEBUFFER, 0);
            m_kApi.DeleteFramebuffers(1, &m_uiFbo);
            // Both names were generated together in Build and go together, even if the depth one
            // never received storage. m_uiFbo alone records whether the set exists, so the array
            // is not cleared.
            m_kApi.DeleteRenderbuffers(2, m_auiRenderbuffers);
        }
        m_uiFbo = 0;
    }
    SDL_Window* m_pkWindow;
    SDL_GLContext m_pvContext;
    FboApi m_kApi;
    GLFixedFunction m_kFixed;
    std::uint32_t m_uiBuffersMade = 0;
    // As of the last Build; its height is what the top-to-bottom conversions of Clear, SetViewport
    // and CopyToBackBuffer use.
    D3DPRESENT_PARAMETERS m_kParams;
    GLuint m_uiFbo = 0;
    // Element 0 is the colour buffer, element 1 the combined depth and stencil.
    GLuint m_auiRenderbuffers[2] = {0, 0};
    GLuint m_uiBlitTexture = 0;  // scratch texture and framebuffer of CopyToBackBuffer
    GLuint m_uiBlitFbo = 0;
    GLBackBuffer* m_pkBack = nullptr;
    MemorySurface* m_pkDepth = nullptr;
    bool m_bInScene = false;
    bool m_bShown = true;  // false on the offscreen video driver
};

// Reads displays and modes once, in the constructor, and answers later queries from that copy; a
// display connected afterwards does not appear. OpenGL is first touched in CreateDevice.
class GLDirect3D8 : public IDirect3D8 {
public:
    // One adapter per SDL display, each with its own desktop mode and mode list. Without a video
    // subsystem (or a display) a single adapter with a 1024x768 desktop stands in.
    GLDirect3D8() {
        const int iDisplays = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetNumVideoDisplays() : 0;
        // SDL returns a negative count on failure, so the maximum covers errors as well as zero.
        // With no display the loop runs once and passes -1.
        for (int i = 0; i < std::max(iDisplays, 1); ++i) m_kAdapters.push_back(ReadAdapter(i < iDisplays ? i : -1));
    }

    std::uint32_t GetAdapterCount() override { return std::uint32_t(m_kAdapters.size()); }
    HRESULT GetAdapterIdentifier(std::uint32_t uiAdapter, std::uint32_t, D3DADAPTER_IDENTIFIER8* p) override {
        if (uiAdapter >= m_kAdapters.size() || !p) return D3DERR_INVALIDCALL;
        *p = D3DADAPTER_IDENTIFIER8{};
        std::strcpy(p->Driver, "opengl");
        std::strcpy(p->Description, "OpenGL 2.1 (SDL2)");
        p->DeviceIdentifier = DisplayIdentifier(int(uiAdapter));
        return D3D_OK;
    }
    // A stable identifier of a display: a 128-bit hash of its index and SDL name, so the same
    // display keeps its identifier from run to run.
    static D3DGUID DisplayIdentifier(int iDisplay) {
        const char* pcName = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetDisplayName(iDisplay) : nullptr;
        const std::string kKey = "display " + std::to_string(iDisplay) + ": " + (pcName ? pcName : "");
        std::uint64_t auiHash[2] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull};  // FNV-1a bases
        // Each round xors in one byte and multiplies by the 64-bit FNV prime, with unsigned
        // wrap-around intended. The two hashes differ only in their starting value and together
        // give 128 bits.
        for (int i = 0; i < 2; ++i)
            for (unsigned char c : kKey) auiHash[i] = (auiHash[i] ^ c) * 0x100000001b3ull;
        D3DGUID kId;
        // The first hash fills the leading fields from its high bits down, the second fills Data4
        // with its highest byte first (shift 56 for i = 0). Shifting, unlike a memory copy, gives
        // the same bytes on any byte order.
        kId.Data1 = std::uint32_t(auiHash[0] >> 32);
        kId.Data2 = std::uint16_t(auiHash[0] >> 16);
        kId.Data3 = std::uint16_t(auiHash[0]);
        for (int i = 0; i < 8; ++i) kId.Data4[i] = std::uint8_t(auiHash[1] >> (56 - 8 * i));
        return kId;
    }
    // An unknown adapter has 0 modes, so a loop over them simply ends.
    std::uint32_t GetAdapterModeCount(std::uint32_t uiAdapter) override {
        return uiAdapter < m_kAdapters.size() ? std::uint32_t(m_kAdapters[uiAdapter].kModes.size()) : 0;
    }
    HRESULT EnumAdapterModes(std::uint32_t uiAdapter, std::uint32_t uiMode, D3DDISPLAYMODE* p) override {
        if (uiAdapter >= m_kAdapters.size() || !p || uiMode >= m_kAdapters[uiAdapter].kModes.size())
            return D3DERR_INVALIDCALL;
        *p = m_kAdapters[uiAdapter].kModes[uiMode];
        return D3D_OK;
    }
    HRESULT GetAdapterDisplayMode(std::uint32_t uiAdapter, D3DDISPLAYMODE* p) override {
        if (uiAdapter >= m_kAdapters.size() || !p) return D3DERR_INVALIDCALL;
        *p = m_kAdapters[uiAdapter].kDesktop;
        return D3D_OK;
    }
    HRESULT CheckDeviceType(std::uint32_t uiAdapter, std::uint32_t uiType, std::uint32_t uiDisplay,
                            std::uint32_t uiBack, std::int32_t iWindowed) override {
        if (uiAdapter >= m_kAdapters.size() || uiType != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
        // In a window the display format has to be the desktop's, but the back buffer may differ
        // because Present converts while copying. Full screen needs equal formats: an R5G6B5 back
        // buffer on an X8R8G8B8 desktop passes only when windowed.
        if (iWindowed)
            return uiDisplay == m_kAdapters[uiAdapter].kDesktop.Format && IsColorTarget(uiBack) ? D3D_OK
                                                                                              : D3DERR_NOTAVAILABLE;
        return uiDisplay == uiBack && IsColorTarget(uiBack) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDeviceFormat(std::uint32_t uiAdapter, std::uint32_t uiType, std::uint32_t, std::uint32_t uiUsage,
                              std::uint32_t, std::uint32_t uiFormat) override {
        if (uiAdapter >= m_kAdapters.size() || uiType != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
        // Depth usage is tested first, then render target, and anything else counts as a texture.
        // The resource type is ignored, so flat and cube textures get the same answer.
        const bool bOk = (uiUsage & D3DUSAGE_DEPTHSTENCIL)  ? IsDepthFormat(uiFormat)
                         : (uiUsage & D3DUSAGE_RENDERTARGET) ? IsColorTarget(uiFormat)
                                                             : IsTextureFormat(uiFormat);
        return bOk ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDeviceMultiSampleType(std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t,
                                       std::uint32_t uiType) override {
        return uiType == D3DMULTISAMPLE_NONE ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDepthStencilMatch(std::uint32_t uiAdapter, std::uint32_t uiType, std::uint32_t, std::uint32_t uiTarget,
                                   std::uint32_t uiDepth) override {
        // Any supported colour format goes with any supported depth format, since Build uses the
        // same depth storage for all of them.
        return uiAdapter < m_kAdapters.size() && uiType == D3DDEVTYPE_HAL && IsColorTarget(uiTarget) &&
                       IsDepthFormat(uiDepth)
                   ? D3D_OK
                   : D3DERR_NOTAVAILABLE;
    }
    HRESULT GetDeviceCaps(std::uint32_t uiAdapter, std::uint32_t uiType, D3DCAPS8* pCaps) override {
        if (uiAdapter >= m_kAdapters.size() || uiType != D3DDEVTYPE_HAL || !pCaps) return D3DERR_NOTAVAILABLE;
        *pCaps = GLCaps();
        return D3D_OK;
    }
    HRESULT CreateDevice(std::uint32_t uiAdapter, std::uint32_t uiType, HWND hFocus, std::uint32_t,
                         D3DPRESENT_PARAMETERS* pParams, IDirect3DDevice8** ppDevice) override {
        if (!pParams || !ppDevice) return D3DERR_INVALIDCALL;
        *ppDevice = nullptr;
        if (uiAdapter >= m_kAdapters.size() || uiType != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
        // The excess count is lowered in the caller's own structure and the call still fails, so a
        // caller asking for 5 can try again with the 3 it finds there.
        if (pParams->BackBufferCount > 3) {
            pParams->BackBufferCount = 3;
            return D3DERR_INVALIDCALL;
        }
        // The device window takes precedence over the focus window. The cast is unchecked, so the
        // handle has to be an SDL_Window pointer.
        auto* pkWindow = static_cast<SDL_Window*>(pParams->hDeviceWindow ? pParams->hDeviceWindow : hFocus);
        if (!pkWindow || pParams->BackBufferWidth == 0 || pParams->BackBufferHeight == 0) return D3DERR_INVALIDCALL;
        // Version and profile have to be set before SDL_GL_CreateContext, which reads them. The
        // compatibility profile keeps the fixed-function calls available.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GLContext pvContext = SDL_GL_CreateContext(pkWindow);
        if (!pvContext) return D3DERR_NOTAVAILABLE;
        VykPlatform::keepGraphicsDriversLoaded();
        // Only the immediate interval turns off waiting for the display; the others,
        // D3DPRESENT_INTERVAL_TWO to FOUR included, wait for one refresh. The setting applies to
        // the context just made current.
        SDL_GL_SetSwapInterval(pParams->FullScreen_PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
        // The lookup needs the current context. On failure no device owns that context yet, so it
        // is deleted here.
        if (!m_kApi.LoadAll()) {
            SDL_GL_DeleteContext(pvContext);
            return D3DERR_NOTAVAILABLE;
        }
        // The device owns the context from here on. If Build fails, Release runs the destructor,
        // which deletes it; a separate delete would free it twice.
        GLDevice* pkDevice = new GLDevice(pkWindow, pvContext, m_kApi);
        if (!pkDevice->Build(*pParams)) {
            pkDevice->Release();
            return D3DERR_NOTAVAILABLE;
        }
        *ppDevice = pkDevice;
        return D3D_OK;
    }

private:
    struct Adapter {
        D3DDISPLAYMODE kDesktop;
        std::vector<D3DDISPLAYMODE> kModes;
    };

    // Only exactly 16 bits count as R5G6B5; other depths, 24 and 15 among them, are reported as
    // X8R8G8B8.
    static std::uint32_t FormatOfDepth(std::uint32_t uiSdlFormat) {
        return SDL_BITSPERPIXEL(uiSdlFormat) == 16 ? std::uint32_t(D3DFMT_R5G6B5) : std::uint32_t(D3DFMT_X8R8G8B8);
    }

    // The modes of a display (-1: no display) in both depths: the three the game falls back
    // through first, since a driver may list none of them, then the desktop mode, then what the
    // display reports; each width, height, rate and format once.
    static Adapter ReadAdapter(int iDisplay) {
        Adapter kAdapter;
        // These values stay in force unless SDL reports a desktop mode with a positive size.
        kAdapter.kDesktop = {1024, 768, 60, D3DFMT_X8R8G8B8};
        SDL_DisplayMode kMode;
        if (iDisplay >= 0 && SDL_GetDesktopDisplayMode(iDisplay, &kMode) == 0 && kMode.w > 0 && kMode.h > 0) {
            // SDL gives 0 for an unknown rate; clamping keeps a negative one from turning into a
            // huge unsigned number.
            kAdapter.kDesktop = {std::uint32_t(kMode.w), std::uint32_t(kMode.h),
                                 std::uint32_t(std::max(kMode.refresh_rate, 0)), FormatOfDepth(kMode.format)};
        }
        std::vector<std::array<std::uint32_t, 3>> kSizes = {{640, 480, 60}, {800, 600, 60}, {1024, 768, 60}};
        kSizes.push_back({kAdapter.kDesktop.Width, kAdapter.kDesktop.Height, kAdapter.kDesktop.RefreshRate});
        // A failed query returns a negative count, and the loop below then does not run.
        const int iCount = iDisplay >= 0 ? SDL_GetNumDisplayModes(iDisplay) : 0;
        for (int i = 0; i < iCount; ++i) {
            if (SDL_GetDisplayMode(iDisplay, i, &kMode) == 0 && kMode.w > 0 && kMode.h > 0)
                kSizes.push_back({std::uint32_t(kMode.w), std::uint32_t(kMode.h),
                                  std::uint32_t(std::max(kMode.refresh_rate, 0))});
        }
        // All 32-bit modes come before the 16-bit ones, and EnumAdapterModes indexes this order.
        // With no display the desktop repeats 1024x768 at 60 Hz, so three distinct sizes in two
        // formats give 6 modes.
        for (std::uint32_t uiFormat : {std::uint32_t(D3DFMT_X8R8G8B8), std::uint32_t(D3DFMT_R5G6B5)}) {
            for (const auto& kSize : kSizes) {
                const D3DDISPLAYMODE kEntry{kSize[0], kSize[1], kSize[2], uiFormat};
                const auto same = [&](const D3DDISPLAYMODE& m) {
                    return m.Width == kEntry.Width && m.Height == kEntry.Height &&
                           m.RefreshRate == kEntry.RefreshRate && m.Format == kEntry.Format;
                };
                // The first occurrence is kept, so the fallback sizes stay at the front even when
                // the display reports them again.
                const bool bSeen = std::any_of(kAdapter.kModes.begin(), kAdapter.kModes.end(), same);
                if (!bSeen) kAdapter.kModes.push_back(kEntry);
            }
        }
        return kAdapter;
    }

    // Filled only by the constructor. The position is both the adapter number and the SDL display
    // index, which GetAdapterIdentifier relies on.
    std::vector<Adapter> m_kAdapters;
    // Loaded again by each CreateDevice; a device already made works from its own copy.
    FboApi m_kApi;
};

}  // namespace

// The caller owns the returned reference. SDL video should be initialised beforehand, because the
// constructor lists the real displays only then.
IDirect3D8* CreateGLDirect3D8() { return new GLDirect3D8(); }

}  // namespace VykD3D8

