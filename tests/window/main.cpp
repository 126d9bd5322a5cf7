// Each test builds its own Application with real windows, on the private
// virtual display that the test runner starts for it (Mesa's software
// renderer draws the OpenGL view).
#include <gtest/gtest.h>

#include <QByteArray>

#include <dlfcn.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    // llvmpipe compiles its shaders with LLVM's JIT, which registers unwind
    // tables under the unwinder's lock while the leak checker's full-stack
    // unwinding of that allocation waits for the same lock; softpipe draws
    // without a JIT.
    qputenv("GALLIUM_DRIVER", "softpipe");
    // The driver is never unloaded, so that what it keeps from the views'
    // frames stays reachable for the leak checker at exit.
    for (const char* library : { "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so" })
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Leak-checker settings whatever the environment says: Qt's D-Bus
// connection, the OpenGL driver and Qt's script engine (its table of
// identifiers, made with the first engine) keep a few blocks until the
// process ends,
// and only full stacks show the library that the suppression names.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0:detect_leaks=1:abort_on_error=0";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libLLVM\nleak:libQt5Script.so\n";
}
