#include "runner/gfx/software_blit.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// AVX2 steps are compiled for that target function by function and taken only where the
// processor has it; the rest of the game keeps to the baseline instruction set.
#define BLIT_AVX2 1
#include <immintrin.h>
#endif

namespace runner {

namespace {

// Picture alpha over the surface, as the renderer's unmodulated blend rounds it: each channel
// (s * a >> 8) + (d * (255 - a) >> 8), the alpha channel taking s = 255.
inline std::uint32_t blendPixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    const std::uint32_t na = 255 - a;
    auto ch = [&](int shift) {
        return (((s >> shift & 255) * a >> 8) + ((d >> shift & 255) * na >> 8)) << shift;
    };
    return (((255 * a) >> 8) + ((d >> 24) * na >> 8)) << 24 | ch(16) | ch(8) | ch(0);
}

#if defined(__SSE2__)
// The same four pixels at a time, each byte in a 16-bit lane: every product of two bytes fits one.
inline void blendFourPixels(const std::uint32_t* src, std::uint32_t* dst) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    const __m128i alphaFull = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    // Two pixels' lanes: the alpha lane blends 255 in place of the picture's alpha.
    const auto lanes = [&](__m128i s, __m128i d) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
        const __m128i own = _mm_srli_epi16(_mm_mullo_epi16(_mm_or_si128(s, alphaFull), a), 8);
        return _mm_add_epi16(own, _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, a)), 8));
    };
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(dst),
        _mm_packus_epi16(lanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                         lanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero))));
}
#endif

// With colour or alpha modulation the renderer modulates, premultiplies, then blends, each
// step dividing by 255. (Where SSE2 is, the blends below take these steps four pixels at a time.)
[[maybe_unused]] inline std::uint32_t blendModulated(std::uint32_t s, std::uint32_t d, BlitMod m) {
    std::uint32_t sr = s >> 16 & 255, sg = s >> 8 & 255, sb = s & 255, sa = s >> 24;
    sr = sr * m.r / 255;
    sg = sg * m.g / 255;
    sb = sb * m.b / 255;
    sa = sa * m.a / 255;
    if (sa < 255) {
        sr = sr * sa / 255;
        sg = sg * sa / 255;
        sb = sb * sa / 255;
    }
    const std::uint32_t na = 255 - sa;
    const std::uint32_t dr = sr + na * (d >> 16 & 255) / 255;
    const std::uint32_t dg = sg + na * (d >> 8 & 255) / 255;
    const std::uint32_t db = sb + na * (d & 255) / 255;
    const std::uint32_t da = sa + na * (d >> 24) / 255;
    return da << 24 | dr << 16 | dg << 8 | db;
}

#if defined(__SSE2__)
// The same steps four pixels at a time, each byte in a 16-bit lane, x / 255 rounded down being
// (x * 0x8081) >> 23 for every product of two bytes (0 to 255 * 255).
inline __m128i divide255(__m128i x) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Two pixels' lanes (blue, green, red, alpha each): the colour `own` plus the lanes of `d`
// times `keep` / 255.
inline __m128i overLanes(__m128i own, __m128i d, __m128i keep) {
    return _mm_add_epi16(own, divide255(_mm_mullo_epi16(d, keep)));
}

// Four pixels of `dst`, each half (two pixels in 16-bit lanes) replaced by lanes(half, 0 or 1).
template <typename Lanes>
inline void fourPixels(std::uint32_t* dst, const Lanes& lanes) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = lanes(_mm_unpacklo_epi8(d, zero), 0);
    const __m128i hi = lanes(_mm_unpackhi_epi8(d, zero), 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(lo, hi));
}
#endif

#if defined(BLIT_AVX2)
// The same steps eight pixels at a time: each 128-bit half of a register holds what the
// four-pixel steps hold, and unpacking and packing work within the halves.
[[gnu::target("avx2")]] inline __m256i divide255x8(__m256i x) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))),
                             7);
}

// Four pixels' lanes of the picture (`p`) over four of the surface (`d`).
[[gnu::target("avx2")]] inline __m256i modulatedLanes8(__m256i p, __m256i d, __m256i mod) {
    const __m256i alphaFull =
        _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    // Each pixel's alpha lane copied to all four of its lanes.
    const __m256i spread = _mm256_set_epi8(15, 14, 15, 14, 15, 14, 15, 14, 7, 6, 7, 6, 7, 6, 7, 6,
                                           15, 14, 15, 14, 15, 14, 15, 14, 7, 6, 7, 6, 7, 6, 7, 6);
    p = divide255x8(_mm256_mullo_epi16(p, mod));
    const __m256i a = _mm256_shuffle_epi8(p, spread);
    p = divide255x8(_mm256_mullo_epi16(p, _mm256_max_epi16(a, alphaFull)));
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return _mm256_add_epi16(p, divide255x8(_mm256_mullo_epi16(d, keep)));
}

[[gnu::target("avx2")]] inline __m256i modulatedPixels8(__m256i s, __m256i d, __m256i mod) {
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(
        modulatedLanes8(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), mod),
        modulatedLanes8(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), mod));
}

// Eight ones then eight zeros: from 8 - k on, the mask of the first k of eight pixels.
constexpr std::int32_t kFirstOfEight[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};

// The mask of the first k (1 to 8) of eight pixels.
[[gnu::target("avx2")]] inline __m256i firstOf(int k) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kFirstOfEight + 8 - k));
}

// Eight pixels of a picture at a time through `pixels` (the picture's, the surface's), over the
// surface's own or over those at `under`, loaded and stored whole or under a mask (the others
// read as 0 and are left alone).
template <typename Pixels>
struct Step8 {
    Pixels pixels;
    [[gnu::target("avx2")]] void eight(const std::uint32_t* src, const std::uint32_t* under,
                                       std::uint32_t* dst) const {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), pixels(s, d));
    }
    [[gnu::target("avx2")]] void masked(const std::uint32_t* src, const std::uint32_t* under,
                                        std::uint32_t* dst, __m256i mask) const {
        const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src), mask);
        const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(under), mask);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), mask, pixels(s, d));
    }
    // A span over the surface's own pixels.
    [[gnu::target("avx2")]] void operator()(const std::uint32_t* src, std::uint32_t* dst,
                                            int n) const {
        int i = 0;
        for (; i + 8 <= n; i += 8) eight(src + i, dst + i, dst + i);
        if (i < n) masked(src + i, dst + i, dst + i, firstOf(n - i));
    }
};

// A picture modulated by one draw's colour and alpha and blended.
struct ModulatedPixels8 {
    __m256i mod;
    [[gnu::target("avx2")]] explicit ModulatedPixels8(BlitMod m)
        : mod(_mm256_set1_epi64x(static_cast<long long>(std::uint64_t{m.a} << 48 |
                                                        std::uint64_t{m.r} << 32 |
                                                        std::uint64_t{m.g} << 16 | m.b))) {}
    [[gnu::target("avx2")]] __m256i operator()(__m256i s, __m256i d) const {
        return modulatedPixels8(s, d, mod);
    }
};

bool hasAvx2() {
    __builtin_cpu_init();  // in case this runs before the library's own start-up
    return __builtin_cpu_supports("avx2");
}

// Whether the processor has AVX2, asked once; tests may turn it off to test the SSE2 steps.
bool avx2Blends = hasAvx2();
#endif

// A span of a picture modulated and blended over `dst`: its transparent pixels leave `dst` as
// it is (nothing times 255 / 255), so a row's span is taken whole.
void blendModulatedSpan(const std::uint32_t* src, std::uint32_t* dst, int n, BlitMod m) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    const __m128i mod = _mm_set_epi16(m.a, m.r, m.g, m.b, m.a, m.r, m.g, m.b);
    const __m128i alphaFull = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    // Two pixels' lanes of the picture over two of the surface.
    const auto lanes = [&](__m128i p, __m128i d) {
        p = divide255(_mm_mullo_epi16(p, mod));
        // Premultiplied: the colour lanes times the pixel's alpha / 255, alpha times 255 / 255.
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, 0xff), 0xff);
        const __m128i by = _mm_max_epi16(a, alphaFull);  // no alpha is above 255
        p = divide255(_mm_mullo_epi16(p, by));
        return overLanes(p, d, _mm_sub_epi16(full, a));
    };
    const auto four = [&](__m128i s, __m128i d) {
        return _mm_packus_epi16(lanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                lanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), four(s, d));
    }
    // The last one to three pixels through the same steps, loaded and stored in place.
    const auto load = [&](const std::uint32_t* at) {
        const auto one = [](const std::uint32_t* p) {
            return _mm_cvtsi32_si128(static_cast<int>(*p));
        };
        if (n - i == 1) return one(at);
        const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
        return n - i == 2 ? two : _mm_unpacklo_epi64(two, one(at + 2));
    };
    if (i < n) {
        const __m128i out = four(load(src + i), load(dst + i));
        if (n - i == 1) {
            dst[i] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(out));
        } else {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i), out);
            if (n - i == 3) {
                dst[i + 2] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(out, 8)));
            }
        }
    }
#else
    for (int i = 0; i < n; ++i) dst[i] = blendModulated(src[i], dst[i], m);
#endif
}

// Copies n pixels. A run a cell wide or narrower takes at most four moves of four pixels (two of
// two under four), the last ones reaching back over pixels already copied where n is not a whole
// number of moves, which copies those again, the same: a call into the C library would cost more
// than the copy.
inline void copyRun(std::uint32_t* dst, const std::uint32_t* src, int n) {
#if defined(__SSE2__)
    if (n <= 16) {
        const auto four = [&](int at) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at)));
        };
        if (n >= 8) {
            four(0);
            four(4);
            four(n - 8);
            four(n - 4);
        } else if (n >= 4) {
            four(0);
            four(n - 4);
        } else if (n >= 2) {
            std::uint64_t first, last;
            std::memcpy(&first, src, 8);
            std::memcpy(&last, src + n - 2, 8);
            std::memcpy(dst, &first, 8);
            std::memcpy(dst + n - 2, &last, 8);
        } else if (n == 1) {
            dst[0] = src[0];
        }
        return;
    }
#endif
    std::memcpy(dst, src, static_cast<std::size_t>(n) * 4);
}

inline std::uint32_t runLength(std::uint32_t run) {
    return run & (BlitImage::kOpaqueRun - 1);
}

// The rectangle (x, y, w, h) clipped to the target; false when nothing is left.
inline bool clip(const BlitTarget& t, int& x, int& y, int& w, int& h, int& cutX, int& cutY) {
    cutX = std::max(0, -x);
    cutY = std::max(0, -y);
    const long right = std::min<long>(static_cast<long>(x) + w, t.width);
    const long bottom = std::min<long>(static_cast<long>(y) + h, t.height);
    x += cutX;
    y += cutY;
    if (right <= x || bottom <= y) return false;
    w = static_cast<int>(right - x);
    h = static_cast<int>(bottom - y);
    return true;
}

}  // namespace

void BlitImage::findRuns() {
    runs.clear();
    rowStart.assign(1, 0);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = argb.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width;) {
            const std::uint32_t a = row[x] >> 24;
            if (a == 0) {
                ++x;
                continue;
            }
            const bool solid = a == 255;
            int end = x + 1;
            while (end < width && end - x < 0x7fff && (row[end] >> 24) != 0 &&
                   ((row[end] >> 24) == 255) == solid) {
                ++end;
            }
            runs.push_back(static_cast<std::uint32_t>(x) << 16 |
                           static_cast<std::uint32_t>(end - x) | (solid ? kOpaqueRun : 0));
            x = end;
        }
        rowStart.push_back(static_cast<std::uint32_t>(runs.size()));
    }
    visibleLeft = width;
    visibleRight = 0;
    visibleTop = height;
    visibleBottom = 0;
    for (int y = 0; y < height; ++y) {
        if (rowStart[y] == rowStart[y + 1]) continue;
        const std::uint32_t first = runs[rowStart[y]], last = runs[rowStart[y + 1] - 1];
        visibleLeft = std::min(visibleLeft, static_cast<int>(first >> 16));
        visibleRight = std::max(visibleRight, static_cast<int>((last >> 16) + runLength(last)));
        visibleTop = std::min(visibleTop, y);
        visibleBottom = y + 1;
    }
    if (visibleRight == 0) visibleLeft = visibleTop = 0;
    solidOrClear = std::all_of(runs.begin(), runs.end(),
                               [](std::uint32_t run) { return (run & kOpaqueRun) != 0; });
    // One opaque run a row, each as wide as the picture.
    opaque = width > 0 && runs.size() == static_cast<std::size_t>(height) &&
             std::all_of(runs.begin(), runs.end(), [this](std::uint32_t run) {
                 return run == (static_cast<std::uint32_t>(width) | kOpaqueRun);
             });
}

BlitImage turnedImage(const BlitImage& image, int quarters, bool mirror) {
    const int w = image.width, h = image.height;
    const int k = (quarters % 4 + 4) % 4;
    BlitImage out;
    out.width = k % 2 ? h : w;
    out.height = k % 2 ? w : h;
    out.argb.resize(image.argb.size());
    for (int j = 0; j < out.height; ++j) {
        for (int i = 0; i < out.width; ++i) {
            // The pixel of the mirrored picture that the turn brings to (i, j).
            int x = i, y = j;
            if (k == 1) {
                x = j;
                y = h - 1 - i;
            } else if (k == 2) {
                x = w - 1 - i;
                y = h - 1 - j;
            } else if (k == 3) {
                x = w - 1 - j;
                y = i;
            }
            if (mirror) x = w - 1 - x;
            out.argb[static_cast<std::size_t>(j) * static_cast<std::size_t>(out.width) +
                     static_cast<std::size_t>(i)] =
                image.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                           static_cast<std::size_t>(x)];
        }
    }
    out.findRuns();
    return out;
}

BlitImage stretchedImage(const BlitImage& image, int w, int h) {
    BlitImage out;
    out.width = w;
    out.height = h;
    out.tintedBlend = true;
    out.argb.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const std::uint32_t stepX =
        (static_cast<std::uint32_t>(image.width) << 16) / static_cast<std::uint32_t>(w);
    const std::uint32_t stepY =
        (static_cast<std::uint32_t>(image.height) << 16) / static_cast<std::uint32_t>(h);
    std::uint32_t y = stepY / 2;
    for (int j = 0; j < h; ++j, y += stepY) {
        const std::uint32_t* src = image.argb.data() + static_cast<std::size_t>(y >> 16) *
                                                           static_cast<std::size_t>(image.width);
        std::uint32_t x = stepX / 2;
        for (int i = 0; i < w; ++i, x += stepX) {
            out.argb[static_cast<std::size_t>(j) * static_cast<std::size_t>(w) +
                     static_cast<std::size_t>(i)] = src[x >> 16];
        }
    }
    out.findRuns();
    return out;
}

namespace {

// The visible runs of one row of a picture that fall into [from, to) of that row; a tinted
// one's through `span`.
template <typename Span>
[[gnu::always_inline]] inline void blendRow(const std::uint32_t* src, std::uint32_t* dst,
                                            const std::uint32_t* k, const std::uint32_t* end,
                                            int from, int to, bool tinted, const Span& span) {
    if (tinted) {
        // From the first visible pixel to the last, in one go.
        if (k == end || static_cast<int>(*k >> 16) >= to) return;
        const int a = std::max<int>(static_cast<int>(*k >> 16), from);
        const std::uint32_t last = end[-1];
        const int b = std::min<int>(static_cast<int>((last >> 16) + runLength(last)), to);
        if (b > a) span(src + a, dst + a, b - a);
        return;
    }
    for (; k < end && static_cast<int>(*k >> 16) < to; ++k) {
        const std::uint32_t run = *k;
        const int a = std::max<int>(static_cast<int>(run >> 16), from);
        const int b = std::min<int>(static_cast<int>((run >> 16) + runLength(run)), to);
        if (run & BlitImage::kOpaqueRun) {
            copyRun(dst + a, src + a, b - a);
        } else {
            int x = a;
#if defined(__SSE2__)
            for (; x + 4 <= b; x += 4) blendFourPixels(src + x, dst + x);
#endif
            for (; x < b; ++x) dst[x] = blendPixel(src[x], dst[x]);
        }
    }
}

// The rows of the part (sx, sy, w, h) of `image` drawn at (dx, dy), clipped already.
template <typename Span>
[[gnu::always_inline]] inline void blendRows(const BlitTarget& t, const BlitImage& image, int sx,
                                             int sy, int w, int h, int dx, int dy, bool tinted,
                                             const Span& span) {
    const bool wholeRows = sx == 0 && w == image.width;
    for (int row = 0; row < h; ++row) {
        const int y = sy + row;
        const std::uint32_t* src = image.argb.data() + static_cast<std::size_t>(y) * image.width;
        std::uint32_t* dst = t.pixels + static_cast<std::size_t>(dy + row) * t.pitch - sx + dx;
        const std::uint32_t* first = image.runs.data() + image.rowStart[y];
        const std::uint32_t* end = image.runs.data() + image.rowStart[y + 1];
        // The row's runs are in order: from the first that ends inside the part drawn.
        if (!wholeRows) {
            first = std::partition_point(first, end, [sx](std::uint32_t run) {
                return static_cast<int>((run >> 16) + runLength(run)) <= sx;
            });
        }
        blendRow(src, dst, first, end, sx, sx + w, tinted, span);
    }
}

#if defined(BLIT_AVX2)
// Parts at most this wide (a cell of the game's grid) are blended whole in every row.
constexpr int kNarrowPart = 16;

// Each row of `h` by `step`: eight pixels or the first few under `last`, or eight then eight
// or the first few of the next eight (`Eights` whole steps, then one under `last` if `Tail`),
// over the surface's own pixels or, `Over`, over those at `under`, a row without a visible
// pixel then copied from there.
template <int Eights, bool Tail, bool Over, typename Step>
[[gnu::target("avx2")]] void stepRows(const std::uint32_t* rowStart, const std::uint32_t* src,
                                      std::size_t srcPitch, const std::uint32_t* under,
                                      std::size_t underPitch, std::uint32_t* dst,
                                      std::size_t dstPitch, int w, int h, __m256i last,
                                      const Step& step) {
    for (const std::uint32_t* end = rowStart + h; rowStart != end;
         ++rowStart, src += srcPitch, dst += dstPitch) {
        const std::uint32_t* below = dst;
        if constexpr (Over) {
            below = under;
            under += underPitch;
        }
        if (rowStart[0] == rowStart[1]) {  // nothing visible
            if constexpr (Over) copyRun(dst, below, w);
            continue;
        }
        if constexpr (Eights > 0) step.eight(src, below, dst);
        if constexpr (Eights > 1) step.eight(src + 8, below + 8, dst + 8);
        if constexpr (Tail)
            step.masked(src + 8 * Eights, below + 8 * Eights, dst + 8 * Eights, last);
    }
}

// A part at most 16 pixels wide of a picture drawn at (dx, dy) of the target, clipped already,
// over the target's own pixels or, where `under` is set, over the w x h pixels there (rows
// `underPitch` apart), every pixel of the part's rectangle then written.
struct NarrowPart {
    const BlitTarget& t;
    const BlitImage& image;
    int sx, sy, w, h, dx, dy;
    const std::uint32_t* under;
    std::size_t underPitch;
};

// A narrow part of a picture, each row that has a visible pixel blended across the whole part
// by `step` (eight pixels, or the first few under a mask): every step below leaves a transparent
// pixel of the picture as the surface has it, inside a row's runs or outside them, so these are
// the pixels of blending the row's runs, and one or two steps a row cost less than finding where
// those are. The steps of a row, and the mask of its last, are the same in every row.
template <bool Over, typename Step>
[[gnu::target("avx2")]] void blendNarrowRowsOver(const NarrowPart& p, const Step& step) {
    const int w = p.w;
    const __m256i last = firstOf(w & 7 ? w & 7 : 8);
    const std::uint32_t* rowStart = p.image.rowStart.data() + p.sy;
    const std::uint32_t* src =
        p.image.argb.data() + static_cast<std::size_t>(p.sy) * p.image.width + p.sx;
    std::uint32_t* dst = p.t.pixels + static_cast<std::size_t>(p.dy) * p.t.pitch + p.dx;
    const std::size_t srcPitch = static_cast<std::size_t>(p.image.width);
    const std::size_t dstPitch = static_cast<std::size_t>(p.t.pitch);
    const std::uint32_t* under = p.under;
    const std::size_t underPitch = p.underPitch;
    if (w == 16) {
        stepRows<2, false, Over>(rowStart, src, srcPitch, under, underPitch, dst, dstPitch, w, p.h,
                                 last, step);
    } else if (w > 8) {
        stepRows<1, true, Over>(rowStart, src, srcPitch, under, underPitch, dst, dstPitch, w, p.h,
                                last, step);
    } else if (w == 8) {
        stepRows<1, false, Over>(rowStart, src, srcPitch, under, underPitch, dst, dstPitch, w, p.h,
                                 last, step);
    } else {
        stepRows<0, true, Over>(rowStart, src, srcPitch, under, underPitch, dst, dstPitch, w, p.h,
                                last, step);
    }
}

template <typename Step>
[[gnu::target("avx2")]] void blendNarrowRows(const NarrowPart& p, const Step& step) {
    if (p.under) {
        blendNarrowRowsOver<true>(p, step);
    } else {
        blendNarrowRowsOver<false>(p, step);
    }
}

// The pixels of a picture with see-through ones drawn untinted, as blendRow draws its runs: an
// opaque pixel copied, a transparent one leaving the surface, the others blended as blendPixel
// blends them.
struct PlainPixels8 {
    // Two pixels' lanes of the picture (`p`) over two of the surface (`q`).
    [[gnu::target("avx2")]] static __m256i lanes(__m256i p, __m256i q) {
        const __m256i alphaFull =
            _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
        const __m256i spread =
            _mm256_set_epi8(15, 14, 15, 14, 15, 14, 15, 14, 7, 6, 7, 6, 7, 6, 7, 6, 15, 14, 15, 14,
                            15, 14, 15, 14, 7, 6, 7, 6, 7, 6, 7, 6);
        const __m256i a = _mm256_shuffle_epi8(p, spread);
        const __m256i own =
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_or_si256(p, alphaFull), a), 8);
        const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
        return _mm256_add_epi16(own, _mm256_srli_epi16(_mm256_mullo_epi16(q, keep), 8));
    }
    [[gnu::target("avx2")]] __m256i operator()(__m256i s, __m256i d) const {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i blended = _mm256_packus_epi16(
            lanes(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero)),
            lanes(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero)));
        // The alpha as a signed number: -1 where opaque, 0 where transparent.
        const __m256i alpha = _mm256_srai_epi32(s, 24);
        const __m256i opaque = _mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(-1));
        const __m256i clear = _mm256_cmpeq_epi32(alpha, zero);
        return _mm256_blendv_epi8(_mm256_blendv_epi8(blended, s, opaque), d, clear);
    }
};

// The same for a picture whose pixels are all opaque or transparent: each pixel the picture's or
// the surface's.
struct SolidPixels8 {
    [[gnu::target("avx2")]] __m256i operator()(__m256i s, __m256i d) const {
        return _mm256_blendv_epi8(d, s, _mm256_srai_epi32(s, 24));
    }
};

// x * m / 255 rounded down, for every byte x and multiplier m below 255, is the high half of
// x * (m * 257 + 1); at m = 255 it is x itself.
[[gnu::target("avx2")]] inline __m256i scaleBy(__m256i x, __m256i high, __m256i same) {
    return _mm256_add_epi16(_mm256_mulhi_epu16(x, high), _mm256_and_si256(x, same));
}

// A tinted or faded draw of a picture whose pixels are all opaque or transparent. Each opaque
// pixel modulated, premultiplied and blended as blendModulated does it takes every channel times
// the tint's / 255, then times the draw's alpha / 255, plus the surface's times (255 - alpha) /
// 255, the same three multipliers for the whole draw; a transparent one leaves the surface.
// `Tint` where a colour of the tint is below 255, `Fade` where its alpha is (and above 0: at 0
// nothing is drawn).
template <bool Tint, bool Fade>
struct ModulatedSolidPixels8 {
    // Lanes blue, green, red, alpha, four times: the multipliers' high halves, and all ones
    // where the multiplier is 255.
    __m256i tintHigh, tintSame, fadeHigh, fadeSame, keepHigh;

    static int high(int by) { return by == 255 ? 0 : by * 257 + 1; }
    static int same(int by) { return by == 255 ? 0xffff : 0; }
    [[gnu::target("avx2")]] static __m256i lanes(int b, int g, int r, int a) {
        return _mm256_set1_epi64x(static_cast<long long>(
            std::uint64_t{static_cast<std::uint16_t>(a)} << 48 |
            std::uint64_t{static_cast<std::uint16_t>(r)} << 32 |
            std::uint64_t{static_cast<std::uint16_t>(g)} << 16 | static_cast<std::uint16_t>(b)));
    }

    [[gnu::target("avx2")]] explicit ModulatedSolidPixels8(BlitMod m)
        // The tint's alpha takes the picture's 255 to the draw's alpha.
        : tintHigh(lanes(high(m.b), high(m.g), high(m.r), high(m.a))),
          tintSame(lanes(same(m.b), same(m.g), same(m.r), same(m.a))),
          // Premultiplied: the colours times that alpha / 255, the alpha kept. Without a tint,
          // the colours (times 255 / 255) and the alpha both take one step of the alpha.
          fadeHigh(Tint ? lanes(high(m.a), high(m.a), high(m.a), 0)
                        : _mm256_set1_epi16(static_cast<short>(high(m.a)))),
          fadeSame(lanes(0, 0, 0, 0xffff)),
          keepHigh(_mm256_set1_epi16(static_cast<short>(high(255 - m.a)))) {}

    // Two pixels' lanes of the picture (`p`) over two of the surface (`q`).
    [[gnu::target("avx2")]] __m256i twoPixels(__m256i p, __m256i q) const {
        if constexpr (!Fade) {
            return scaleBy(p, tintHigh, tintSame);
        } else if constexpr (!Tint) {
            return _mm256_add_epi16(_mm256_mulhi_epu16(p, fadeHigh),
                                    _mm256_mulhi_epu16(q, keepHigh));
        } else {
            return _mm256_add_epi16(scaleBy(scaleBy(p, tintHigh, tintSame), fadeHigh, fadeSame),
                                    _mm256_mulhi_epu16(q, keepHigh));
        }
    }

    [[gnu::target("avx2")]] __m256i operator()(__m256i s, __m256i d) const {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i out = _mm256_packus_epi16(
            twoPixels(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero)),
            twoPixels(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero)));
        return _mm256_blendv_epi8(d, out, _mm256_srai_epi32(s, 24));
    }
};

template <bool Tint, bool Fade>
[[gnu::target("avx2")]] void blendNarrowSolid(const NarrowPart& p, BlitMod mod) {
    blendNarrowRows(
        p, Step8<ModulatedSolidPixels8<Tint, Fade>>{ModulatedSolidPixels8<Tint, Fade>(mod)});
}

// A tinted or faded draw of a narrow part eight pixels at a time, the draw's constants set up
// once.
[[gnu::target("avx2")]] void blendTintedNarrowAvx2(const NarrowPart& p, BlitMod mod) {
    if (!p.image.solidOrClear) {
        blendNarrowRows(p, Step8<ModulatedPixels8>{ModulatedPixels8(mod)});
        return;
    }
    const bool tint = (mod.r & mod.g & mod.b) != 255, fade = mod.a != 255;
    if (mod.a == 0) {
        // Every pixel leaves the surface as it is.
        if (p.under) copyPixels(p.t, p.dx, p.dy, p.w, p.h, p.under, p.underPitch);
    } else if (!fade) {
        if (tint) {
            blendNarrowSolid<true, false>(p, mod);
        } else {
            blendNarrowRows(p, Step8<SolidPixels8>{});
        }
    } else if (tint) {
        blendNarrowSolid<true, true>(p, mod);
    } else {
        blendNarrowSolid<false, true>(p, mod);
    }
}

// A tinted or faded draw wider than that, eight pixels at a time by the row's runs.
[[gnu::target("avx2")]] void blendTintedWideAvx2(const BlitTarget& t, const BlitImage& image,
                                                 int sx, int sy, int w, int h, int dx, int dy,
                                                 BlitMod mod) {
    blendRows(t, image, sx, sy, w, h, dx, dy, true, Step8<ModulatedPixels8>{ModulatedPixels8(mod)});
}

// An untinted draw of a narrow part with see-through pixels, eight pixels at a time.
[[gnu::target("avx2")]] void blendPlainNarrowAvx2(const NarrowPart& p) {
    if (p.image.solidOrClear) {
        blendNarrowRows(p, Step8<SolidPixels8>{});
    } else {
        blendNarrowRows(p, Step8<PlainPixels8>{});
    }
}

// Any draw of a narrow part, eight pixels at a time.
[[gnu::target("avx2")]] void blendNarrowAvx2(const NarrowPart& p, bool tinted, BlitMod mod) {
    if (tinted) {
        blendTintedNarrowAvx2(p, mod);
    } else {
        blendPlainNarrowAvx2(p);
    }
}
#endif

}  // namespace

void blitBlend(const BlitTarget& t, const BlitImage& image, int sx, int sy, int w, int h, int dx,
               int dy, BlitMod mod) {
    // Only the part's visible pixels: the rest leave the surface as it is.
    const int left = std::max(sx, image.visibleLeft), top = std::max(sy, image.visibleTop);
    const int right = std::min(sx + w, image.visibleRight);
    const int bottom = std::min(sy + h, image.visibleBottom);
    if (right <= left || bottom <= top) return;
    dx += left - sx;
    dy += top - sy;
    sx = left;
    sy = top;
    w = right - left;
    h = bottom - top;
    int cutX = 0, cutY = 0;
    if (!clip(t, dx, dy, w, h, cutX, cutY)) return;
    sx += cutX;
    sy += cutY;
    const bool tinted = image.tintedBlend || !mod.none();
    if (!tinted && image.opaque) {
        // Every pixel over the surface is the picture's own: the part is copied, row by row.
        copyPixels(t, dx, dy, w, h,
                   image.argb.data() + static_cast<std::size_t>(sy) * image.width + sx,
                   static_cast<std::size_t>(image.width));
        return;
    }
#if defined(BLIT_AVX2)
    if (avx2Blends) {
        if (w <= kNarrowPart) {
            blendNarrowAvx2({t, image, sx, sy, w, h, dx, dy, nullptr, 0}, tinted, mod);
            return;
        }
        if (tinted) {
            blendTintedWideAvx2(t, image, sx, sy, w, h, dx, dy, mod);
            return;
        }
    }
#endif
    blendRows(t, image, sx, sy, w, h, dx, dy, tinted,
              [mod](const std::uint32_t* src, std::uint32_t* dst, int n) {
                  blendModulatedSpan(src, dst, n, mod);
              });
}

void blitBlendOver(const BlitTarget& t, const BlitImage& image, int sx, int sy, int w, int h,
                   int dx, int dy, BlitMod mod, const std::uint32_t* under,
                   std::size_t underPitch) {
    const bool tinted = image.tintedBlend || !mod.none();
    const std::uint32_t* own = image.argb.data() + static_cast<std::size_t>(sy) * image.width + sx;
    if (!tinted && image.opaque) {
        copyPixels(t, dx, dy, w, h, own, static_cast<std::size_t>(image.width));
        return;
    }
#if defined(BLIT_AVX2)
    // A narrow part's steps read the pixels under it from `under` and write its every pixel.
    if (avx2Blends && w <= kNarrowPart && w > 0 && h > 0) {
        blendNarrowAvx2({t, image, sx, sy, w, h, dx, dy, under, underPitch}, tinted, mod);
        return;
    }
#endif
    copyPixels(t, dx, dy, w, h, under, underPitch);
    blitBlend(t, image, sx, sy, w, h, dx, dy, mod);
}

void copyPixels(const BlitTarget& t, int x, int y, int w, int h, const std::uint32_t* from,
                std::size_t fromPitch) {
    const std::size_t pitch = static_cast<std::size_t>(t.pitch);
    std::uint32_t* to =
        t.pixels + static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x);
    for (int row = 0; row < h; ++row, to += pitch, from += fromPitch) copyRun(to, from, w);
}

void fillBlend(const BlitTarget& t, int x, int y, int w, int h, std::uint8_t r, std::uint8_t g,
               std::uint8_t b, std::uint8_t a) {
    int cutX = 0, cutY = 0;
    if (a == 0 || !clip(t, x, y, w, h, cutX, cutY)) return;
    // Premultiplied colour over the surface, each product divided by 255.
    const std::uint32_t na = 255u - a;
    const std::uint32_t pr = r * a / 255u, pg = g * a / 255u, pb = b * a / 255u;
    std::uint32_t* first = t.pixels + static_cast<std::size_t>(y) * t.pitch + x;
    if (a == 255) {
        // One row filled, the others copied from it.
        std::fill(first, first + w, 0xff000000u | pr << 16 | pg << 8 | pb);
        for (int row = 1; row < h; ++row) {
            std::memcpy(first + static_cast<std::size_t>(row) * t.pitch, first,
                        static_cast<std::size_t>(w) * 4);
        }
        return;
    }
#if defined(__SSE2__)
    const __m128i own = _mm_unpacklo_epi8(
        _mm_set1_epi32(static_cast<int>(std::uint32_t{a} << 24 | pr << 16 | pg << 8 | pb)),
        _mm_setzero_si128());
    const __m128i keep = _mm_set1_epi16(static_cast<short>(na));
    const auto lanes = [&](__m128i d, int) { return overLanes(own, d, keep); };
#endif
    for (int row = 0; row < h; ++row) {
        std::uint32_t* dst = first + static_cast<std::size_t>(row) * t.pitch;
        int i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= w; i += 4) fourPixels(dst + i, lanes);
#endif
        for (; i < w; ++i) {
            const std::uint32_t d = dst[i];
            dst[i] = (a + na * (d >> 24) / 255) << 24 | (pr + na * (d >> 16 & 255) / 255) << 16 |
                     (pg + na * (d >> 8 & 255) / 255) << 8 | (pb + na * (d & 255) / 255);
        }
    }
}

void useSse2BlendsForTests(bool on) {
#if defined(BLIT_AVX2)
    avx2Blends = !on && hasAvx2();
#else
    (void)on;
#endif
}

}  // namespace runner
