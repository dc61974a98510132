#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

#include "fixture.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The host reads the user's registry and settings: the tests keep theirs apart.
    const auto folder = pxr::host::test::scratchFolder();
    qputenv("PXR_REGISTRY", QByteArray::fromStdString((folder / "registry.json").string()));
    qputenv("PXR_HOST_SETTINGS", QByteArray::fromStdString((folder / "pxr-host.ini").string()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
