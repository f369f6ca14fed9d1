#include "runner/gfx/software_blit.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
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

inline std::uint32_t runLength(std::uint32_t run) {
    return run & (BlitImage::kOpaqueRun - 1);
}

// The rectangle (x, y, w, h) clipped to the target; false when nothing is left.
bool clip(const BlitTarget& t, int& x, int& y, int& w, int& h, int& cutX, int& cutY) {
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
            const bool opaque = a == 255;
            int end = x + 1;
            while (end < width && end - x < 0x7fff && (row[end] >> 24) != 0 &&
                   ((row[end] >> 24) == 255) == opaque) {
                ++end;
            }
            runs.push_back(static_cast<std::uint32_t>(x) << 16 |
                           static_cast<std::uint32_t>(end - x) | (opaque ? kOpaqueRun : 0));
            x = end;
        }
        rowStart.push_back(static_cast<std::uint32_t>(runs.size()));
    }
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

// The visible runs of one row of a picture that fall into [from, to) of that row.
inline void blendRow(const std::uint32_t* src, std::uint32_t* dst, const std::uint32_t* k,
                     const std::uint32_t* end, int from, int to, BlitMod mod, bool tinted) {
    if (tinted) {
        // From the first visible pixel to the last, in one go.
        if (k == end || static_cast<int>(*k >> 16) >= to) return;
        const int a = std::max<int>(static_cast<int>(*k >> 16), from);
        const std::uint32_t last = end[-1];
        const int b = std::min<int>(static_cast<int>((last >> 16) + runLength(last)), to);
        if (b > a) blendModulatedSpan(src + a, dst + a, b - a, mod);
        return;
    }
    for (; k < end && static_cast<int>(*k >> 16) < to; ++k) {
        const std::uint32_t run = *k;
        const int a = std::max<int>(static_cast<int>(run >> 16), from);
        const int b = std::min<int>(static_cast<int>((run >> 16) + runLength(run)), to);
        if (run & BlitImage::kOpaqueRun) {
            std::memcpy(dst + a, src + a, static_cast<std::size_t>(b - a) * 4);
        } else {
            for (int x = a; x < b; ++x) dst[x] = blendPixel(src[x], dst[x]);
        }
    }
}

}  // namespace

void blitBlend(const BlitTarget& t, const BlitImage& image, int sx, int sy, int w, int h, int dx,
               int dy, BlitMod mod) {
    int cutX = 0, cutY = 0;
    if (!clip(t, dx, dy, w, h, cutX, cutY)) return;
    sx += cutX;
    sy += cutY;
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
        blendRow(src, dst, first, end, sx, sx + w, mod, image.tintedBlend || !mod.none());
    }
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

}  // namespace runner
