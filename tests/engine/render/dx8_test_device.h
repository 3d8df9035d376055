/*
 * Puts a recording script in the place of Direct3D while a test runs and gathers the renderer's
 * diagnostic lines beside it. The constructor gives the script one standard adapter and then
 * installs the factory and the listener. The destructor takes both out again and checks that no
 * renderer uses Direct3D any more and that the script counts no live objects. A renderer made
 * through Create must therefore be released before the fixture is destroyed.
 */
#pragma once
// A recording Direct3D installed for the renderer's tests: every renderer created while one
// lives draws into its script.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/qm_dx8_diagnostics.h"
#include "engine/render/qm_dx8_renderer.h"
#include "platform/d3d8/recording_direct3d8.h"

struct RecordingD3D8Fixture {
    std::shared_ptr<VykD3D8::RecordingScript> spScript = std::make_shared<VykD3D8::RecordingScript>();
    std::vector<std::string> kDiagnostics;
    int iWindow = 0;  // its address is the window handle

    RecordingD3D8Fixture() {
        spScript->m_kAdapters.push_back(VykD3D8::RecordingScript::StandardAdapter());
        // The factory holds its own share of the script and does not reach through this.
        auto spScriptCopy = spScript;
        VykD3D8::InstallFactory([spScriptCopy] { return VykD3D8::CreateRecordingDirect3D8(spScriptCopy); });
        // The listener captures this, so it has to be removed before kDiagnostics is destroyed.
        QmDX8Diagnostics::SetListener(
            [this](QmDX8Diagnostics::Level, const std::string& kText) { kDiagnostics.push_back(kText); });
    }
    ~RecordingD3D8Fixture() {
        QmDX8Diagnostics::SetListener(nullptr);
        VykD3D8::InstallFactory(nullptr);
        EXPECT_EQ(QmDX8Renderer::Direct3DUsers(), 0u);
        EXPECT_EQ(spScript->m_iLiveObjects, 0) << "a Direct3D object, device or surface was not released";
    }

    HWND Window() { return &iWindow; }

    // The game's arguments: automatic formats, interval 0, swap 0, mode 0, one back buffer.
    QmDX8Renderer* Create(std::uint32_t uiUseFlags = 0, std::uint32_t uiSelector = 0, std::uint32_t uiWidth = 640,
                          std::uint32_t uiHeight = 480, std::uint32_t uiBackBuffers = 1,
                          std::uint32_t uiRefresh = 0, std::uint32_t uiInterval = 0, std::uint32_t uiMode = 0,
                          std::uint32_t uiAdapter = 0) {
        return QmDX8Renderer::Create(uiWidth, uiHeight, uiUseFlags, Window(), Window(), uiAdapter, uiSelector, 0, 0,
                                     uiInterval, 0, uiMode, uiBackBuffers, uiRefresh);
    }

    // Compares whole lines, so a message that ends in a newline must be asked for with it.
    bool Said(const std::string& kText) const {
        for (const std::string& kLine : kDiagnostics)
            if (kLine == kText) return true;
        return false;
    }
};
