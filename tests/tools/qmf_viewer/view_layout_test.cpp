// The scene viewer's layout: the scene's name and the camera's orbit are sized by one radius.

#include <gtest/gtest.h>

#include "qmf_viewer/view_layout.h"

// The name spans the same share of the camera's starting view for every scene size: 1.5 / 2.5
// of the orbit's distance. A name sized by the bare radius of a tiny scene (a lone light, an
// empty root) under a camera held at radius 1 shrank to a few unreadable pixels.
TEST(QmfViewerLayout, NameTakesTheSameShareOfTheViewForEverySceneSize) {
    const struct {
        float sceneRadius, viewRadius;
    } kCases[] = {{0.0f, 1.0f}, {0.05f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}, {2.0f, 2.0f}, {250.0f, 250.0f}};
    for (const auto& kCase : kCases) {
        EXPECT_FLOAT_EQ(QmfViewer::viewRadius(kCase.sceneRadius), kCase.viewRadius) << kCase.sceneRadius;
        EXPECT_FLOAT_EQ(QmfViewer::nameWidth(kCase.sceneRadius), 1.5f * kCase.viewRadius) << kCase.sceneRadius;
        EXPECT_FLOAT_EQ(QmfViewer::orbitDistance(kCase.sceneRadius), 2.5f * kCase.viewRadius) << kCase.sceneRadius;
        EXPECT_FLOAT_EQ(QmfViewer::nameWidth(kCase.sceneRadius) / QmfViewer::orbitDistance(kCase.sceneRadius), 0.6f)
            << kCase.sceneRadius;
    }
}
