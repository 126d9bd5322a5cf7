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
    const char* update = std::getenv("VKD_UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}

}  // namespace

std::string gl_compare_reference(const GlTestHost& host, const std::string& name, const FrameTolerance& tolerance)
{
    const QString path = QString(VKD_TEST_DATA_DIR) + "/gl/" + QString::fromStdString(name);
    const QImage frame = frame_of(host);
    if (updating())
        return frame.save(path, "PNG") ? std::string() : "cannot write " + path.toStdString();
    const QImage reference = QImage(path).convertToFormat(QImage::Format_RGBA8888);
    if (reference.isNull())
        return "missing reference " + path.toStdString() + " (VKD_UPDATE_GOLDEN=1 writes it)";
    if (reference.size() != frame.size())
        return "reference " + name + " has another size";
    long bad = 0;
    int worst = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QColor a = frame.pixelColor(x, y), b = reference.pixelColor(x, y);
            const int d = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                    std::abs(a.blue() - b.blue())});
            worst = std::max(worst, d);
            bad += d > tolerance.channel ? 1 : 0;
        }
    const long allowed = static_cast<long>(tolerance.bad_fraction * frame.width() * frame.height());
    if (bad <= allowed)
        return std::string();
    // Keep the frame beside the test binary for a look at what differs.
    frame.save(QString::fromStdString(name + ".actual.png"), "PNG");
    return name + ": " + std::to_string(bad) + " pixels differ by more than " + std::to_string(tolerance.channel) +
           " (allowed " + std::to_string(allowed) + "), worst " + std::to_string(worst);
}
