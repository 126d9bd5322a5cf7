// Look-ups in the view's texture cache beside a plain hash map holding the
// same entries. Each frame asks the cache once for every text and image the
// page shows; a page shows a few dozen (a busy one a few hundred), so the
// cases are 16, 64 and 256 entries, each looked up once per iteration in a
// shuffled order. The cache compares keys field by field in insertion
// order; the baseline hashes the digest into std::unordered_map and
// compares the same fields once found. Kind-1 entries keep their image and
// make no texture, so no OpenGL context is needed.
#include <QImage>

#include <array>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_halves.h"
#include "ui/view/texture_cache.h"

namespace {

struct DigestHash {
    size_t operator()(const std::array<unsigned char, 16>& d) const
    {
        size_t h;
        std::memcpy(&h, d.data(), sizeof h);
        return h;
    }
};

std::array<unsigned char, 16> digest_of(const TextureCacheEntry& e)
{
    std::array<unsigned char, 16> d;
    std::memcpy(d.data(), e.digest, 16);
    return d;
}

// The fields the cache compares besides the digest.
bool same_fields(const TextureCacheEntry& a, const TextureCacheEntry& b)
{
    return a.kind == b.kind && a.flags == b.flags && a.extra1 == b.extra1 && a.extra2 == b.extra2 &&
           (b.width == 0 || a.width == b.width) && (b.height == 0 || a.height == b.height);
}

void BM_TextureCacheFind(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TextureCache cache;
    std::unordered_map<std::array<unsigned char, 16>, TextureCacheEntry*, DigestHash> map;
    std::vector<TextureCacheEntry> keys;
    const QImage image(4, 4, QImage::Format_ARGB32);
    for (int i = 0; i < count; ++i) {
        TextureCacheEntry key(1);
        const std::string text = "text " + std::to_string(i);
        cacheKeyDigest(text.c_str(), key.digest);
        key.flags = i % 3;
        TextureCacheEntry* entry = cache.addCacheEntry(image, key, false, false);
        if (!entry) {
            state.SkipWithError("the cache refused an entry");
            return;
        }
        map.emplace(digest_of(key), entry);
        keys.push_back(key);
    }
    // A fixed shuffle, the same in every run.
    uint32_t seed = 12345;
    for (int i = count - 1; i > 0; --i) {
        seed = seed * 1103515245u + 12345u;
        std::swap(keys[i], keys[(seed >> 16) % static_cast<uint32_t>(i + 1)]);
    }
    long found = 0;
    const HalfTotals totals = run_halves(
        state, [] {},
        [&] {
            for (const TextureCacheEntry& key : keys)
                found += cache.findCacheEntry(key) != nullptr;
        },
        [&] {
            for (const TextureCacheEntry& key : keys) {
                auto it = map.find(digest_of(key));
                if (it != map.end() && same_fields(*it->second, key)) {
                    it->second->age = 0;
                    ++found;
                }
            }
        });
    benchmark::DoNotOptimize(found);
    if (found != 2 * count * static_cast<long>(state.iterations()))
        state.SkipWithError("a look-up missed its entry");
    report_halves(state, totals);
}

}  // namespace

BENCHMARK(BM_TextureCacheFind)->Arg(16)->Arg(64)->Arg(256)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
