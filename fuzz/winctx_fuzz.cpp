// Window-context strings come from documents: whatever the text, the reader
// must not crash, hang or hand out numbers that are not finite, and what the
// writer makes of the values read must read back as the same values and
// write again the same text.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "ui/models/window_context_text.h"

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

QString written(const WindowContextValues& v)
{
    return windowContextZoomText(v.fitPage, v.fitContents, v.zoom, v.fractions) + windowContextGeometryText(v.geometry)
        + windowContextDockText(v.panelsShown, v.grown);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const WindowContextValues values = readWindowContext(text, true);
    check(std::isfinite(values.zoom) && values.zoom >= 0.0);
    check(std::isfinite(values.fractions[0]) && std::isfinite(values.fractions[1]));
    const WindowContextValues zoomless = readWindowContext(text, false);
    check(!zoomless.zoomFound && zoomless.geometry == values.geometry && zoomless.dockFound == values.dockFound);
    const QString once = written(values);
    const WindowContextValues back = readWindowContext(once, true);
    check(back.zoomFound && back.fitPage == values.fitPage && back.fitContents == values.fitContents);
    check(back.panelsShown == values.panelsShown && back.grown == values.grown && back.geometry == values.geometry);
    check(written(back) == once);
    return 0;
}
