// What the resource generators share: an image in memory, its PNG bytes
// written with stored (uncompressed) deflate blocks so that the same image
// always gives the same bytes, and shapes drawn by coverage sampled on a
// fixed grid.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace png_image {

struct Image {
    std::string name;
    int width = 0;
    int height = 0;
    int channels = 1;  // 1 grey, 4 RGBA
    std::vector<uint8_t> pixels;
};

inline void put32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xff));
}

inline void chunk(std::string& out, const char* type, const std::string& data)
{
    put32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                           static_cast<uInt>(body.size()))));
}

// A zlib stream of stored blocks: the bytes depend only on the data.
inline std::string stored_zlib(const std::string& raw)
{
    std::string out;
    out.push_back(static_cast<char>(0x78));
    out.push_back(static_cast<char>(0x01));
    size_t at = 0;
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        out.push_back(static_cast<char>(last ? 1 : 0));
        out.push_back(static_cast<char>(n & 0xff));
        out.push_back(static_cast<char>(n >> 8));
        out.push_back(static_cast<char>(~n & 0xff));
        out.push_back(static_cast<char>((~n >> 8) & 0xff));
        out.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    put32(out, static_cast<uint32_t>(
                   adler32(1, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uInt>(raw.size()))));
    return out;
}

inline std::string encode_png(const Image& image)
{
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put32(header, static_cast<uint32_t>(image.width));
    put32(header, static_cast<uint32_t>(image.height));
    header.push_back(8);                                        // bit depth
    header.push_back(static_cast<char>(image.channels == 1 ? 0 : 6));  // grey or RGBA
    header.append(3, '\0');                                     // deflate, no filter method, no interlace
    chunk(out, "IHDR", header);
    std::string raw;
    const size_t row = static_cast<size_t>(image.width) * static_cast<size_t>(image.channels);
    for (int y = 0; y < image.height; ++y) {
        raw.push_back('\0');  // no filter
        raw.append(reinterpret_cast<const char*>(image.pixels.data() + row * static_cast<size_t>(y)), row);
    }
    chunk(out, "IDAT", stored_zlib(raw));
    chunk(out, "IEND", std::string());
    return out;
}

// Coverage of a shape given as an inside test on the unit square of each
// pixel, sampled 8 × 8 times.
typedef std::function<bool(double x, double y)> Shape;

inline double coverage(const Shape& inside, int px, int py)
{
    int hits = 0;
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i)
            hits += inside(px + (i + 0.5) / 8.0, py + (j + 0.5) / 8.0) ? 1 : 0;
    return hits / 64.0;
}

inline uint8_t byte_of(double v)
{
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

inline Image grey(const std::string& name, int w, int h, const std::function<double(int, int)>& value)
{
    Image image{name, w, h, 1, std::vector<uint8_t>(static_cast<size_t>(w) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.pixels[static_cast<size_t>(y) * w + x] = byte_of(value(x, y));
    return image;
}

inline Image rgba(const std::string& name, int w, int h, const std::function<void(int, int, double*)>& value)
{
    Image image{name, w, h, 4, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double c[4] = {0, 0, 0, 0};
            value(x, y, c);
            for (int k = 0; k < 4; ++k)
                image.pixels[(static_cast<size_t>(y) * w + x) * 4 + k] = byte_of(c[k]);
        }
    return image;
}

inline std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace png_image
