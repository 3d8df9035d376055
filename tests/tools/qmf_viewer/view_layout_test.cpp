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

// The lens sits the orbit's distance plus the pivot's offset from the centre. For a tiny scene the
// camera's built-in 8 would quadruple that and shrink the name fourfold; for a track it stays 8.
TEST(QmfViewerLayout, PivotNeverHoldsTheLensFartherBackThanTheOrbit) {
    const struct {
        float sceneRadius, pivot;
    } kCases[] = {{0.0f, 2.5f}, {1.0f, 2.5f}, {2.0f, 5.0f}, {3.2f, 8.0f}, {250.0f, 8.0f}};
    for (const auto& kCase : kCases)
        EXPECT_FLOAT_EQ(QmfViewer::pivotOffset(kCase.sceneRadius), kCase.pivot) << kCase.sceneRadius;
}

// The y-up scene's turn: each axis lands where a quarter turn about x puts it, and the frame keeps
// its handedness (determinant +1, x cross y still z). A y and z swap passes the axis check for x
// alone and mirrors every scene: its determinant is -1.
TEST(QmfViewerLayout, YUpSceneIsTurnedNotMirrored) {
    const QmMatrix3x3 kTurn = QmfViewer::yUpToZUp();
    const struct {
        QmPoint3 kIn, kOut;
    } kCases[] = {{{1, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{0, 0, 1}, {0, -1, 0}}, {{1, 2, 3}, {1, -3, 2}}};
    for (const auto& kCase : kCases) {
        const QmPoint3 kGot = kTurn * kCase.kIn;
        EXPECT_NEAR(kGot.x, kCase.kOut.x, 1e-6f);
        EXPECT_NEAR(kGot.y, kCase.kOut.y, 1e-6f);
        EXPECT_NEAR(kGot.z, kCase.kOut.z, 1e-6f);
    }
    const QmPoint3 kX = kTurn * QmPoint3(1, 0, 0), kY = kTurn * QmPoint3(0, 1, 0), kZ = kTurn * QmPoint3(0, 0, 1);
    EXPECT_NEAR(kX.Cross(kY).Dot(kZ), 1.0f, 1e-6f) << "determinant";
}
