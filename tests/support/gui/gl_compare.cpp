/*
 * Turns the host's last frame into an image and compares it with a stored PNG in separate squares,
 * each with its own allowance of differing pixels. An empty string means agreement all the way up;
 * other text is the message for the failing test. Both public functions share the same comparison,
 * but only gl_compare_reference looks at the update switch and writes files.
 */
#include "support/gui/gl_compare.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdlib>

#include "support/gui/gl_host.h"

namespace {

QImage frame_of(const GlTestHost& host)
{
    QImage image(host.frame_width(), host.frame_height(), QImage::Format_RGBA8888);
    for (int y = 0; y < host.frame_height(); ++y)
        for (int x = 0; x < host.frame_width(); ++x) {
            const GlPixel p = host.pixel(x, y);
            image.setPixelColor(x, y, QColor(p.r, p.g, p.b, p.a));
        }
    return image;
}

bool updating()
{
    // Only the exact value "1" turns updating on; "0", "true" or an empty value leave the
    // references alone.
    const char* update = std::getenv("VKD_UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}

QString reference_path(const std::string& name)
{
    return QString(VKD_TEST_DATA_DIR) + "/gl/" + QString::fromStdString(name);
}

// Pixels of the square at (left, top) that differ by more than the
// channel tolerance, and the largest difference seen.
int square_bad(const QImage& frame, const QImage& reference, int left, int top, const FrameTolerance& tolerance,
               int* worst)
{
    int bad = 0;
    // Squares at the right and bottom edges are cut to the frame: with a width of 100 and a region
    // of 32, the last one starts at 96 and is 4 pixels wide.
    const int right = std::min(frame.width(), left + tolerance.region);
    const int bottom = std::min(frame.height(), top + tolerance.region);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const QColor a = frame.pixelColor(x, y), b = reference.pixelColor(x, y);
            // A pixel's difference is that of its worst colour channel; alpha is not compared.
            const int d = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                    std::abs(a.blue() - b.blue())});
            *worst = std::max(*worst, d);
            // A difference equal to the tolerance still agrees: with 24, a pixel off by 24 passes
            // and one off by 25 counts.
            bad += d > tolerance.channel ? 1 : 0;
        }
    return bad;
}

std::string difference(const QImage& frame, const std::string& name, const FrameTolerance& tolerance)
{
    // Brought to the frame's own format before comparing; a file that cannot be read stays a null
    // image through the conversion and is caught next.
    const QImage reference = QImage(reference_path(name)).convertToFormat(QImage::Format_RGBA8888);
    if (reference.isNull())
        return "missing reference " + reference_path(name).toStdString() + " (VKD_UPDATE_GOLDEN=1 writes it)";
    // The squares are bounded by the frame's size alone, so an equal size is what keeps the reads
    // inside the reference.
    if (reference.size() != frame.size())
        return "reference " + name + " has another size";
    // The loops below step by the region, and a step of zero would never end.
    if (tolerance.region < 1)
        return "no region size";
    std::string report;
    int squares = 0, worst = 0;
    for (int top = 0; top < frame.height(); top += tolerance.region)
        for (int left = 0; left < frame.width(); left += tolerance.region) {
            const int bad = square_bad(frame, reference, left, top, tolerance, &worst);
            if (bad <= tolerance.region_bad)
                continue;
            // Each failing square is counted, but only the first four are spelled out, to keep the
            // message short.
            if (++squares <= 4)
                report += " " + std::to_string(bad) + " at (" + std::to_string(left) + "," + std::to_string(top) + ")";
        }
    if (squares == 0)
        return std::string();
    return name + ": " + std::to_string(squares) + " squares of " + std::to_string(tolerance.region) +
           " pixels have more than " + std::to_string(tolerance.region_bad) + " pixels differing by more than " +
           std::to_string(tolerance.channel) + ":" + report + (squares > 4 ? " ..." : "") + "; worst " +
           std::to_string(worst);
}

}  // namespace

std::string gl_compare_reference(const GlTestHost& host, const std::string& name, const FrameTolerance& tolerance)
{
    const QImage frame = frame_of(host);
    // Updating returns before any comparison, so a missing or differing reference cannot fail the
    // test in this mode.
    if (updating()) {
        const QString path = reference_path(name);
        return frame.save(path, "PNG") ? std::string() : "cannot write " + path.toStdString();
    }
    std::string differs = difference(frame, name, tolerance);
    // Keep the frame beside the test binary for a look at what differs.
    if (!differs.empty())
        frame.save(QString::fromStdString(name + ".actual.png"), "PNG");
    return differs;
}

std::string gl_reference_difference(const GlTestHost& host, const std::string& name, const FrameTolerance& tolerance)
{
    return difference(frame_of(host), name, tolerance);
}
