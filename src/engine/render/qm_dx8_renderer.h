#pragma once
// QmDX8Renderer: the engine's renderer on Direct3D 8 (platform/d3d8).
//
// Start from Create, which loads Direct3D, describes the adapters (QmDX8SystemInfo), and creates
// a device for the window, falling back from pure hardware to hardware, mixed and software vertex
// processing; it answers null with a text in GetLastCreationError on failure. Recreate changes
// the presentation parameters or resets a lost device; the frame operations check the device
// first and reset it when it is ready again. Each frame: OpenFrame (open), drawing,
// CloseFrame (close), PresentFrame (present).
//
// Ownership: the renderer owns its device, its system description and its format tables; the
// shared Direct3D object is counted by its renderers and released with the last one. The
// renderer lives while the engine's counted references hold it. Single-threaded.
//
// [x] creation with fall-backs and the creation texts, presentation parameters, caps, texture
//     format tables and default textures, Recreate (three forms), device state check, teardown
// [x] frame cycle, render targets (back buffer), clearing, clear values, camera view and
//     projection, mirror mode, W-buffer request, far fog amount, driver description, screen shots,
//     texture format choice, dropping texture data
// [x] geometry drawing (shapes, strips, particles, lines) through the render-state cache, the
//     vertex and index buffer managers, buffer groups and the light table (QmDX8GeometryPath)
// [x] device texture data (source textures and cube maps, rendered textures and cube maps),
//     texture stages, the texture binder, passes, the pass planner and its pipeline manager
// [x] blit sources, screen polygons and screen textures (qm_dx8_renderer_screen.cpp)
// [x] batches (qm_dx8_renderer_batch.cpp)
// [x] hardware skinning: with four or more blend matrices a skinned geometry is drawn partition
//     by partition with the device's blend matrices; with fewer it is blended in software
// [x] geometry preloading and the pending repack at frame open

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/qm_dx8_pixel_format.h"
#include "engine/render/qm_dx8_system_info.h"
#include "engine/render/qm_dx8_vs_declaration.h"
#include "engine/render/qm_pixel_data.h"
#include "engine/scene/qm_geometry_data.h"
#include "engine/scene/qm_renderer.h"
#include "engine/scene/qm_skin_instance.h"
#include "engine/scene/qm_skin_partition.h"
#include "platform/d3d8/d3d8.h"

// One render target: the back buffer, or a rendered texture's level or face.
struct QmDX8TargetData {
    std::uint32_t m_uiWidth = 0;   // pixels
    std::uint32_t m_uiHeight = 0;  // pixels
    QmDX8PixelFormat* m_pkFormat = nullptr;
    IDirect3DBaseTexture8* m_pkTexture = nullptr;  // none for the back buffer
    IDirect3DSurface8* m_pkColor = nullptr;
    IDirect3DSurface8* m_pkDepthStencil = nullptr;
};

struct QmDX8DrawableBuffers;
struct QmDX8GeometryPath;
class QmDX8TextureBinder;
class QmDX8TexturePipelineManager;
class QmImageConverter;

// Device selector of Create: the device type and vertex processing asked for first. Creation
// falls back through the hardware kinds in this order and never onto the reference device.
enum QmDX8DeviceSelector : std::uint32_t {
    QMDX8_DEVICE_HAL_PURE_HWVP = 0,  // hardware vertex processing, pure device
    QMDX8_DEVICE_HAL_HWVP = 1,
    QMDX8_DEVICE_HAL_MIXVP = 2,
    QMDX8_DEVICE_HAL_SWVP = 3,
    QMDX8_DEVICE_REF_SWVP = 4        // the reference device, software vertex processing
};

// Renderer flags (GetFlags).
enum QmDX8RendererFlags : std::uint32_t {
    QMDX8_FLAGS_BASE = 0x6D,
    QMDX8_FLAG_SQUARE_TEXTURES = 0x02,
    QMDX8_FLAG_STENCIL = 0x80,
    QMDX8_FLAG_WBUFFER = 0x100
};

class QmDX8Renderer : public QmRenderer {
    QM_DECLARE_TYPE_RECORD

public:
    // Use flags of Create and Recreate.
    enum UseFlags : std::uint32_t {
        USE_NO_DEPTH_BUFFER = 0x01,
        USE_FULLSCREEN = 0x04,
        USE_STENCIL = 0x08,
        USE_16BIT_BUFFERS = 0x10,
        USE_MULTITHREADED = 0x20
    };
    // Format tables.
    enum TableKind { TABLE_TEXTURE = 0, TABLE_RENDER_TARGET = 1, TABLE_CUBE = 2, TABLE_RENDER_TARGET_CUBE = 3 };

    // A new renderer (count 0, listed live) or null with the failure in GetLastCreationError.
    static QmDX8Renderer* Create(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiUseFlags,
                                 HWND hDeviceWindow, HWND hFocusWindow, std::uint32_t uiAdapter,
                                 std::uint32_t uiDeviceSelector, std::uint32_t uiFrameBufferFormat,
                                 std::uint32_t uiDepthStencilFormat, std::uint32_t uiPresentationInterval,
                                 std::uint32_t uiSwapEffect, std::uint32_t uiFrameBufferMode,
                                 std::uint32_t uiBackBufferCount, std::uint32_t uiRefreshRate);
    bool Recreate(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiUseFlags, HWND hDeviceWindow,
                  std::uint32_t uiFrameBufferFormat, std::uint32_t uiDepthStencilFormat,
                  std::uint32_t uiPresentationInterval, std::uint32_t uiSwapEffect, std::uint32_t uiFrameBufferMode,
                  std::uint32_t uiBackBufferCount, std::uint32_t uiRefreshRate);
    bool Recreate(std::uint32_t uiWidth, std::uint32_t uiHeight);
    // Resets the device with the current presentation parameters and rebuilds what lives in it.
    bool Recreate();
    // False while the device is lost or a needed reset failed.
    bool CheckDeviceState();

    ~QmDX8Renderer() override;

    // --- Statics ---
    static bool IsDirect3DAvailable();
    // 0 on success, -1 on failure.
    static int CreateDirect3D();
    // Releases the shared object when no renderer uses it.
    static void ReleaseDirect3D();
    static bool GetDeviceTypeAndBehavior(std::uint32_t uiSelector, std::uint32_t& uiDevType,
                                         std::uint32_t& uiBehavior);
    // A description of every adapter (the caller deletes it), or null without Direct3D.
    static QmDX8SystemInfo* CreateSystemDesc();
    static const char* GetLastCreationError() { return ms_acLastError; }
    // Renderers using the shared Direct3D object.
    static std::uint32_t Direct3DUsers() { return ms_uiD3DUsers; }
    static IDirect3D8* GetDirect3D() { return ms_pkD3D; }

    // --- QmRenderer operations ---
    const char* GetDriverDescription() override;  // driver description
    std::uint32_t GetFlags() override { return m_uiFlags; }
    QmPixelFormat* FindTextureFormat(const QmTexture::FormatPrefs& kPrefs) override;
    int QueryHint(int /*iA*/, int /*iB*/) override { return 0; }  // hint query: nothing asks
    bool SetRenderTarget(QmTexture* pkTexture) override;     // set render target
    void PresentFrame() override;                                // present frame
    bool ClearTarget(const QmCamera::Viewport* pkRect, unsigned int uiFlags) override;
    bool GetMirrorMode() override { return m_bMirror; }
    bool SetMirrorMode(bool bMirror) override;
    bool SetWBuffer(bool bWBuffer) override;
    int GetTargetWidth() override { return int(m_pkCurrentTarget->m_uiWidth); }
    int GetTargetHeight() override { return int(m_pkCurrentTarget->m_uiHeight); }
    int GetTargetBitDepth() override;  // target bit depth
    QmPixelData* CaptureTarget(const QmPixelRect* pkRect) override;
    void BlitToTarget(QmBltSource* pkSource, const QmPixelRect* pkRect, int iX, int iY) override;
    void SetClearDepth(float fDepth) override { m_fClearDepth = fDepth; }
    bool SetClearColor(const QmRGB& kColor) override;
    void SetClearStencil(std::uint32_t uiStencil) override { m_uiClearStencil = uiStencil; }
    float GetFarFogAmount() override { return m_fFarFogAmount; }  // far fog amount
    void SetFarFogAmount(float fAmount) override;
    bool PreloadTexture(QmSourceTexture* pkTexture, int iA, int iB) override;
    bool DropAllTextureData(QmTexture* pkTexture) override;  // drop all texture data
    bool DropTextureData(QmTexture* pkTexture) override;     // drop texture data
    bool Slot34(void*, void*) override { return false; }
    bool Slot35(void*, void*, void*, void*, void*, void*) override { return false; }
    int Slot36() override { return 0; }
    bool Slot37(void*) override { return false; }
    int Slot38() override { return 0; }
    bool OpenFrame(QmCamera* pkCamera) override;  // open frame
    bool CloseFrame() override;                   // close frame
    bool SetCameraView(const QmPoint3& kLocation, const QmPoint3& kDirection, const QmPoint3& kUp,
                           const QmPoint3& kRight, const QmCamera::Frustum& kFrustum,
                           const QmCamera::Viewport& kViewport) override;  // set camera view
    // Geometry drawing (qm_dx8_renderer_draw.cpp): only in frame.
    void DrawTriShape(QmTriShapeData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                      const QmBoundSphere& kBound) override;
    void DrawTriangles(QmTrianglesData* pkData, const QmXform& kWorld, const QmBoundSphere& kBound) override;
    void DrawTriStrip(QmTriStripData* pkData, const QmXform& kWorld, const QmBoundSphere& kBound) override;
    void DrawTriStrips(QmTriStripsData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                       const QmBoundSphere& kBound) override;
    void DrawParticles(QmParticlesData* pkData, const QmXform& kWorld, const QmBoundSphere& kBound) override;
    void DrawLines(QmLinesData* pkData, const QmXform& kWorld, const QmBoundSphere& kBound) override;
    void DropGeometryData(QmGeometryData* pkData) override;
    void DropMaterialData(QmMaterialProperty* pkMaterial) override;
    void DropEffectData(QmDynamicEffect* pkEffect) override;
    // Batches (qm_dx8_renderer_batch.cpp): entries only in frame; an empty batch keeps its states.
    void SetBatchState(QmPropertyState* pkProperties, QmDynamicEffectState* pkEffects) override;
    void BatchTriShape(QmTriShapeData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                       const QmBoundSphere& kBound) override;
    void BatchTriStrips(QmTriStripsData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                        const QmBoundSphere& kBound) override;
    void DrawBatch() override;
    std::size_t GetBatchSize() const { return m_kBatch.size(); }
    // Screen items (qm_dx8_renderer_screen.cpp): only in frame.
    void DrawScreenPolygon(QmScreenPolygon* pkPolygon) override;
    void DrawScreenTexture(QmScreenTexture* pkTexture) override;
    void DropScreenPolygonData(QmScreenPolygon* pkPolygon) override;
    void DropScreenTextureData(QmScreenTexture* pkTexture) override;
    void DropSkinPartitionData(QmSkinPartition* pkPartition) override;
    void SetFrustumPlanes(const QmPlane* const*, std::uint32_t, std::uint32_t, std::uint32_t) override {}
    bool PrepareTexture(QmSourceTexture* pkTexture) override;
    bool PrepareRenderedTexture(QmTexture* pkTexture) override;  // prepare rendered texture
    bool PrepareRenderedCubeMap(QmTexture* pkTexture) override;
    bool PrepareSourceCubeMap(QmSourceCubeMap* pkCubeMap) override;
    void PreparePalette(QmPalette*) override {}    // palettes need nothing here
    bool PrepareBltSource(QmBltSource* pkSource) override;
    // Registers a triangle or strips shape (and its skin's partitions) with the default group and
    // takes its vertex space now; the vertices are written at the next OpenFrame, after which the
    // release flags (PRELOAD_...) let its arrays go. False for another kind of shape, or for a
    // skinned one on a device with fewer than four blend matrices.
    bool PreloadGeometry(QmGeometry* pkGeometry, int iReleaseFlags, QmRendererSpecificProperty* pkSpecific,
                         int iBonesPerPartition, int iBonesPerVertex) override;
    // Release flags of PreloadGeometry: 0x01 lets arrays go (all of them when alone); the others
    // name what stays.
    enum PreloadFlags : std::uint32_t {
        PRELOAD_RELEASE = 0x01,
        PRELOAD_KEEP_POSITIONS = 0x10,
        PRELOAD_KEEP_NORMALS = 0x20,
        PRELOAD_KEEP_COLORS = 0x40,
        PRELOAD_KEEP_TEXTURES = 0x80,
        PRELOAD_KEEP_LISTS = 0x100,      // the triangle list or the strip lists
        PRELOAD_KEEP_PARTITION = 0x200   // a partition's own weights, vertex map and triangles
    };
    // Preloaded records waiting to be packed (vertex buffers with entries).
    std::size_t PendingRepackBuffers() const { return m_kPendingRepacks.size(); }
    // The two reserved operations that close the renderer's table: nothing asks them; false.
    virtual bool Slot70(void* /*pvA*/) { return false; }
    virtual bool Slot71(void* /*pvA*/) { return false; }
    // Every blit source's data of this renderer, taken out and destroyed.
    void DropAllBltSourceData();

    // --- State readers ---
    IDirect3DDevice8* GetDevice() const { return m_pkDevice; }
    const D3DPRESENT_PARAMETERS& GetPresentParams() const { return m_kPresentParams; }
    std::uint32_t GetDeviceType() const { return m_uiDevType; }
    std::uint32_t GetAdapter() const { return m_uiAdapter; }  // adapter number
    std::uint32_t GetBehaviorFlags() const { return m_uiBehavior; }
    D3DCOLOR GetClearColor() const { return m_uiBackground; }
    bool IsInFrame() const { return m_bInFrame; }
    const QmDX8TargetData* GetCurrentTarget() const { return m_pkCurrentTarget; }
    const QmDX8TargetData& GetBackBufferTarget() const { return m_kBackBuffer; }
    QmDX8PixelFormat* GetTableFormat(TableKind eTable, std::uint32_t uiEntry) const {
        return m_aapkFormats[eTable][uiEntry];
    }
    QmDX8PixelFormat* GetDefaultFormat(TableKind eTable) const { return m_apkDefaultFormat[eTable]; }
    QmPixelData* GetDefaultTexture(TableKind eTable) const { return m_aspDefaultTexture[eTable]; }
    std::uint32_t GetRenderTargetDepthFormat(std::uint32_t uiEntry) const { return m_auiDepthFormats[uiEntry]; }
    const D3DMATRIX& GetViewMatrix() const { return m_kView; }
    const D3DMATRIX& GetProjectionMatrix() const { return m_kProjection; }
    const D3DMATRIX& GetScreenProjectionMatrix() const { return m_kScreenProjection; }
    const D3DVIEWPORT8& GetViewport() const { return m_kViewport; }
    static bool HasSixteenBitDepth() { return ms_b16BitDepth; }
    // The geometry drawing managers (null until the device exists).
    QmDX8GeometryPath* GetGeometryPath() const { return m_pkGeometry; }
    QmDX8TextureBinder* GetTextureBinder() const;
    QmDX8TexturePipelineManager* GetPipelineManager() const;
    bool SupportsMipmapCubeMaps() const { return m_bMipmapCubeMaps; }
    // The device format for a source image by the texture's preferences (texture table), or null.
    QmDX8PixelFormat* ChooseSourceTextureFormat(const QmPixelFormat& kSource, const QmTexture::FormatPrefs& kPrefs);
    // The installed image converter, or the renderer's own full converter when none is.
    static QmImageConverter* ImageConverter();

    // --- Texture data bookkeeping (qm_dx8_texture_data.cpp) ---
    void RememberRenderedTexture(QmTexture* pkTexture);
    void ForgetRenderedTexture(QmTexture* pkTexture);
    void RememberRenderedCubeMap(QmTexture* pkTexture);
    void ForgetRenderedCubeMap(QmTexture* pkTexture);
    // The textures drawn into, which a reset rebuilds (their data live in the device).
    const std::vector<QmTexture*>& GetRenderedTextures() const { return m_kRenderedTextures; }
    const std::vector<QmTexture*>& GetRenderedCubeMaps() const { return m_kRenderedCubeMaps; }
    // A target record is going: when it is the current one, drawing goes back to the back buffer.
    void TargetGoing(const QmDX8TargetData* pkTarget);
    // A Direct3D texture is going: no stage keeps it bound.
    void UnbindTexture(const IDirect3DBaseTexture8* pkTexture);
    // This renderer's records of every texture, taken out and destroyed.
    void DropAllRecords();
    void DropOwnRecord(QmTexture* pkTexture);

private:
    QmDX8Renderer();

    bool SelectPresentationParameters(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiUseFlags,
                                      std::uint32_t uiFrameBufferFormat, std::uint32_t uiDepthStencilFormat,
                                      std::uint32_t uiPresentationInterval, std::uint32_t uiSwapEffect,
                                      std::uint32_t uiFrameBufferMode, std::uint32_t uiBackBufferCount,
                                      std::uint32_t uiRefreshRate);
    bool CreateDeviceWithFallbacks(std::uint32_t uiSelector, const std::uint32_t (&auiArgs)[10]);
    void DescribeBackBuffer(const char* pcOperation);
    bool InitializeFromDeviceCaps();
    void InitializeTextureDefaults();
    void FillTextureFormatTable(TableKind eTable);
    void CreateDefaultTextures();
    void ReleaseBackBuffer();
    bool RestoreAfterFailedRecreate(const D3DPRESENT_PARAMETERS& kSaved, HWND hSavedWindow);

    static bool LoadDirect3D();
    static void SetLastError(const char* pcText);
    // Geometry drawing steps (qm_dx8_renderer_draw.cpp).
    void DrawShape(QmGeometryData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld, const QmBoundSphere& kBound);
    // The texture pipeline begins the object, the render state applies the current property
    // state, and the pipeline plans the passes for the texture sets: the object bits.
    std::uint32_t StartObject(bool bNormals, QmGeometryData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                              const QmBoundSphere& kBound, std::uint32_t uiSets);
    // The skin's partitions when it is drawn with blend matrices and they have records, else null.
    QmSkinPartition* DrawnPartitions(QmSkinInstance* pkSkin) const;
    // Hardware skinning: every partition drawn with its bones' matrices in each pass.
    void DrawPartitions(QmGeometryData* pkData, QmSkinInstance* pkSkin, QmSkinPartition* pkSet,
                        const QmXform& kWorld, const QmBoundSphere& kBound);
    // One partition's steps of a pass after its packing: blend state, bone matrices, format,
    // object set-up, streams, draw.
    void DrawPartitionPass(QmSkinInstance* pkSkin, QmSkinPartition::Partition& kPartition, const QmXform& kWorld,
                           std::uint32_t uiPass);
    bool PackPartition(QmGeometryData* pkData, QmSkinPartition::Partition& kPartition);
    // Loads the partition's bone matrices as the blend matrices 0..bones-1.
    void SetBoneMatrices(QmSkinInstance* pkSkin, const QmSkinPartition::Partition& kPartition, const QmXform& kWorld);
    // A record drawn as a whole geometry through the texture pipeline's passes; kPack packs it in
    // the first pass that packs (false ends the draw).
    void DrawPasses(QmDX8DrawableBuffers* pkBuffers, QmGeometryData* pkData, QmSkinInstance* pkSkin, bool bNormals,
                    std::uint32_t uiTextureSets, const QmXform& kWorld, const QmBoundSphere& kBound,
                    const std::function<bool()>& kPack);
    void AppendBatchEntry(QmGeometryData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                          const QmBoundSphere& kBound);
    // The renderer's own state for screen textures, built on first use.
    QmPropertyState* ScreenTextureState();
    bool PackScreenTexture(QmScreenTexture* pkTexture, QmDX8DrawableBuffers* pkBuffers);
    void SetWorldTransform(const QmXform& kWorld, const QmBoundSphere& kBound);
    void SetUpLights(std::uint32_t uiObjectBits);
    bool PackDrawable(QmDX8DrawableBuffers* pkBuffers, QmGeometryData* pkData, QmSkinInstance* pkSkin);
    // Vertex, index and primitive counts of a whole shape in its record; its index source.
    const std::uint16_t* PrepareCounts(QmDX8DrawableBuffers* pkBuffers, QmGeometryData* pkData);
    // The indices into the record's buffer when it has none or the geometry changed; false when
    // there are indices and no buffer holds them.
    bool PackIndices(QmDX8DrawableBuffers* pkBuffers, const std::uint16_t* pusIndices, bool bChanged);
    // Preloading (qm_dx8_renderer_preload.cpp).
    struct PendingRepack {
        QmRef<QmGeometryData> m_spData;  // kept alive until packed
        QmRef<QmSkinInstance> m_spSkin;
        QmRef<QmSkinPartition> m_spPartitions;
        QmSkinPartition::Partition* m_pkPartition = nullptr;
        std::uint32_t m_uiReleaseFlags = 0;
        QmRef<QmDX8VSDeclaration> m_spDeclaration;  // packer override, or null
        QmRef<QmDX8VertexDataSource> m_spSource;
        QmDX8VertexSpan* m_pkChunk = nullptr;       // reserved when queued
    };
    void QueueRepack(const PendingRepack& kEntry, QmDX8DrawableBuffers* pkBuffers);
    bool PackPending(PendingRepack& kEntry, std::uint8_t* pucPreLocked);
    // The pending-repack step that opens every frame.
    void RunPendingRepacks();
    void ReleasePreloadedArrays(PendingRepack& kEntry);
    void IssueDraw(const QmDX8DrawableBuffers* pkBuffers);
    void BindStreams(const QmDX8DrawableBuffers* pkBuffers, IDirect3DIndexBuffer8* pkIndices);
    void DrawParticleRun(QmParticlesData* pkData, QmDX8DrawableBuffers* pkBuffers, std::uint32_t uiFirst,
                         std::uint32_t uiCount);

    IDirect3DDevice8* m_pkDevice = nullptr;
    QmDX8GeometryPath* m_pkGeometry = nullptr;
    QmRef<QmDX8TextureBinder> m_spTextureBinder;
    QmRef<QmDX8TexturePipelineManager> m_spPipeline;
    QmRef<QmPropertyState> m_spScreenTextureState;
    struct BatchEntry {
        QmRef<QmGeometryData> m_spData;
        QmRef<QmSkinInstance> m_spSkin;
        QmXform m_kWorld;
        QmBoundSphere m_kBound;
        QmSkinPartition::Partition* m_pkPartition = nullptr;  // hardware skinning: one entry per partition
        QmRef<QmSkinPartition> m_spPartitions;                 // keeps the partition alive
    };
    std::vector<BatchEntry> m_kBatch;
    // Preloaded entries by the vertex buffer their spans are in, in the order buffers were met.
    std::vector<std::pair<IDirect3DVertexBuffer8*, std::vector<PendingRepack>>> m_kPendingRepacks;
    QmRef<QmPropertyState> m_spBatchProperties;
    QmRef<QmDynamicEffectState> m_spBatchEffects;
    std::vector<QmTexture*> m_kRenderedTextures;  // not counted: their data tell when they go
    std::vector<QmTexture*> m_kRenderedCubeMaps;  // likewise
    HWND m_hDeviceWindow = nullptr;
    char m_acDriverDesc[512] = {};
    std::uint32_t m_uiAdapter = 0;
    std::uint32_t m_uiDevType = D3DDEVTYPE_HAL;
    HWND m_hFocusWindow = nullptr;
    std::uint32_t m_uiBehavior = 0;
    D3DPRESENT_PARAMETERS m_kPresentParams;
    QmDX8SystemInfo* m_pkSystemInfo = nullptr;
    const QmDX8AdapterInfo* m_pkAdapterInfo = nullptr;
    const QmDX8DeviceInfo* m_pkDeviceInfo = nullptr;
    D3DCOLOR m_uiBackground = 0xFF808080;  // opaque mid grey
    float m_fClearDepth = 1.0f;
    std::uint32_t m_uiClearStencil = 0;
    std::uint32_t m_uiFlags = 0;
    D3DVIEWPORT8 m_kViewport{0, 0, 1, 1, 0.0f, 1.0f};
    bool m_bInFrame = false;
    std::uint32_t m_uiMaxBlendMatrices = 0;
    bool m_bMipmapCubeMaps = false;
    QmDX8PixelFormat* m_aapkFormats[4][QmDX8PixelFormat::TABLE_SIZE] = {};
    QmDX8PixelFormat* m_apkDefaultFormat[4] = {};
    QmRef<QmPixelData> m_aspDefaultTexture[4];
    std::uint32_t m_auiDepthFormats[QmDX8PixelFormat::TABLE_SIZE] = {};
    QmDX8TargetData m_kBackBuffer;
    QmDX8TargetData* m_pkCurrentTarget = &m_kBackBuffer;

    // Camera state.
    D3DMATRIX m_kView;
    D3DMATRIX m_kProjection;
    D3DMATRIX m_kScreenProjection;
    QmPoint3 m_kCameraRight;
    QmPoint3 m_kCameraUp;
    float m_fNear = 0.1f;          // camera units
    float m_fDepthRange = 100.0f;  // far minus near, camera units
    float m_fFarFogAmount = 1.0f;  // fog amount at the far plane, 0..1
    float m_fFogEndScale = 0.0f;   // 1/amount - 1
    bool m_bMirror = false;
    bool m_bWBuffer = false;
    bool m_bCountedUser = false;

    static inline FARPROC ms_pfnCreate = nullptr;
    static inline HMODULE ms_hModule = nullptr;
    static inline IDirect3D8* ms_pkD3D = nullptr;
    static inline std::uint32_t ms_uiD3DUsers = 0;
    static inline char ms_acLastError[256] = {};
    static inline bool ms_b16BitDepth = false;
};
