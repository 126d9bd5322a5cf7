// The GUI tests run inside one application object, on the virtual display
// that CTest starts for them.
#include <gtest/gtest.h>

#include <QApplication>

#include "support/gui/gl_host.h"

int main(int argc, char** argv)
{
    gl_host_keep_driver_loaded();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
