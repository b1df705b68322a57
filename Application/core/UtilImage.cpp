// Application core: the image operations every skin drawing step goes through (cropping, mirroring,
// colour adjustment, blending with scaling, rotating, screen grabs). They work straight on the RGB
// bytes and the alpha plane of wxImage, with integer blending (shifts by 8 instead of division by 255).
#include "core/Util.h"
#include "core/ColourAdjustment.h"
#include "core/PictureSize.h"
#include "platform/ScreenPixels.h"

#include <wx/colour.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
/// dst + ((src - dst) x alpha >> 8) for each colour channel (an arithmetic shift: rounds toward minus
/// infinity).
inline void MixColour(const unsigned char* src, int srcAlpha, unsigned char* dst)
{
    for (int c = 0; c < 3; ++c) dst[c] = static_cast<unsigned char>(dst[c] + (((src[c] - dst[c]) * srcAlpha) >> 8));
}

/// Alpha of a mixed pixel when drawing unscaled: d + s - d x s.
inline int OverAlpha(int d, int s) { return std::min(255, d + s - ((d * s) >> 8)); }
/// Alpha of a mixed pixel when drawing scaled: the larger of the two plus their product.
inline int ScaledAlpha(int d, int s) { return std::min(255, std::max(d, s) + ((d * s) >> 8)); }

/// The blending rules: a partly transparent source mixes into a visible destination (alpha by the given
/// rule); an opaque source, or any source over a fully transparent destination, replaces it; a fully
/// transparent source over a visible destination leaves it.
template <int (*MixedAlpha)(int, int)>
inline void Blend(const unsigned char* src, int srcAlpha, unsigned char* dst, unsigned char* dstAlpha)
{
    const int d = *dstAlpha;
    if (srcAlpha > 0 && srcAlpha < 255 && d > 0)
    {
        MixColour(src, srcAlpha, dst);
        *dstAlpha = static_cast<unsigned char>(MixedAlpha(d, srcAlpha));
    }
    else if (srcAlpha == 255 || d == 0)
    {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        *dstAlpha = static_cast<unsigned char>(srcAlpha);
    }
}
constexpr auto BlendOver = Blend<OverAlpha>;
constexpr auto BlendScaled = Blend<ScaledAlpha>;

/// The mixing arithmetic of BlendOver whatever the alpha values (interpolated rotation).
inline void BlendMix(const unsigned char* src, int srcAlpha, unsigned char* dst, unsigned char* dstAlpha)
{
    MixColour(src, srcAlpha, dst);
    *dstAlpha = static_cast<unsigned char>(OverAlpha(*dstAlpha, srcAlpha));
}

/// A weighted sum of byte values truncated to a byte. The weights of a sample add up to 1 only up to
/// floating-point dust, so a sum meant to be a whole number (an opaque or uniform area) may come out a
/// hair below it; the tolerance keeps such a sum whole instead of losing one step.
inline unsigned char ToByte(double value)
{
    return static_cast<unsigned char>(std::clamp(static_cast<int>(value + 1e-9), 0, 255));
}

bool HasPixels(const wxImage& image) { return image.IsOk() && image.GetWidth() > 0 && image.GetHeight() > 0; }

/// Images the pixel functions may read and write: pixels and an alpha plane.
bool IsDrawable(const wxImage& image) { return HasPixels(image) && image.HasAlpha(); }

/// A new image of the size with an alpha plane, or an empty one when the size is not positive.
std::unique_ptr<wxImage> NewImageWithAlpha(int width, int height)
{
    auto image = std::make_unique<wxImage>();
    if (width <= 0 || height <= 0 || !image->Create(width, height, false)) return image;
    image->SetAlpha();
    return image;
}

bool LiesInside(const wxRect& area, int width, int height)
{
    return area.x >= 0 && area.y >= 0 && area.x + area.width <= width && area.y + area.height <= height;
}

/// Pointers to the start of every row of an image's RGB data and alpha plane.
struct RowTable
{
    explicit RowTable(const wxImage& image)
    {
        const int width = image.GetWidth(), height = image.GetHeight();
        rgb.resize(height);
        alpha.resize(height);
        for (int y = 0; y < height; ++y)
        {
            rgb[y] = image.GetData() + static_cast<size_t>(y) * width * 3;
            alpha[y] = image.GetAlpha() + static_cast<size_t>(y) * width;
        }
    }
    std::vector<const unsigned char*> rgb;
    std::vector<const unsigned char*> alpha;
};

// ---- Colour adjustment ----------------------------------------------------------------------------

/// A ColourAdjustment made ready to apply to many pixels.
struct PixelAdjuster
{
    explicit PixelAdjuster(const ColourAdjustment& change)
        : hue(change.hue), saturation(std::clamp(change.saturation, -1.0, 1.0)),
          value(std::clamp(change.value, -1.0, 1.0)), brightness(std::clamp(change.brightness, -1.0, 1.0)),
          contrast(std::clamp(change.contrast, -1.0, 1.0)),
          hsv(change.hue != 0 || change.saturation != 0 || change.value != 0),
          levels(change.brightness != 0 || change.contrast != 0)
    {
    }
    bool Changes() const { return hsv || levels; }
    void Apply(unsigned char* rgb) const;

    double hue, saturation, value, brightness, contrast;
    bool hsv, levels;
};

void RgbToHsv(const unsigned char* rgb, double& h, double& s, double& v)
{
    const double r = rgb[0] / 255.0, g = rgb[1] / 255.0, b = rgb[2] / 255.0;
    const double maximum = std::max({r, g, b}), minimum = std::min({r, g, b});
    const double delta = maximum - minimum;
    v = maximum;
    if (delta == 0)
    {
        h = 0;
        s = 0;
        return;
    }
    if (maximum == r)
        h = (g - b) / delta;
    else if (maximum == g)
        h = 2.0 + (b - r) / delta;
    else
        h = 4.0 + (r - g) / delta;
    h /= 6.0;
    if (h < 0) h += 1.0;
    s = delta / maximum;
}

/// Hue is taken modulo 1, so a hue of exactly 1 (or one shifted out of range) is the same colour as
/// hue - floor(hue).
void HsvToRgb(double h, double s, double v, unsigned char* rgb)
{
    double r = v, g = v, b = v;
    if (s != 0)
    {
        const double sector = (h - std::floor(h)) * 6.0;
        const int i = static_cast<int>(std::floor(sector));
        const double f = sector - i;
        const double p = v * (1.0 - s), q = v * (1.0 - s * f), t = v * (1.0 - s * (1.0 - f));
        switch (i % 6)
        {
        case 0:
            r = v;
            g = t;
            b = p;
            break;
        case 1:
            r = q;
            g = v;
            b = p;
            break;
        case 2:
            r = p;
            g = v;
            b = t;
            break;
        case 3:
            r = p;
            g = q;
            b = v;
            break;
        case 4:
            r = t;
            g = p;
            b = v;
            break;
        default:
            r = v;
            g = p;
            b = q;
            break;
        }
    }
    rgb[0] = static_cast<unsigned char>(std::lround(r * 255.0));
    rgb[1] = static_cast<unsigned char>(std::lround(g * 255.0));
    rgb[2] = static_cast<unsigned char>(std::lround(b * 255.0));
}

void PixelAdjuster::Apply(unsigned char* rgb) const
{
    if (hsv)
    {
        double h, s, v;
        RgbToHsv(rgb, h, s, v);
        h += hue;
        if (h > 1)
            h -= 1;
        else if (h < 0)
            h += 1;
        s = (saturation < 0) ? s * (saturation + 1) : s + saturation * (1 - s);
        v = (value < 0) ? v * (value + 1) : v + value * (1 - v);
        HsvToRgb(h, s, v, rgb);
    }
    if (levels)
    {
        for (int c = 0; c < 3; ++c)
        {
            // Contrast first; brightness works on the unclamped contrast result.
            const int c1 = static_cast<int>((rgb[c] - 128) * contrast + rgb[c]);
            const int c2 = (brightness < 0) ? static_cast<int>((brightness + 1) * c1)
                                            : static_cast<int>(brightness * (255 - c1) + c1);
            rgb[c] = static_cast<unsigned char>(std::clamp(c2, 0, 255));
        }
    }
}

// ---- Drawing ------------------------------------------------------------------------------------

struct DrawJob
{
    const wxImage& source;
    const wxRect& sourceArea;
    wxImage& destination;
    const wxRect& destinationArea;
};

/// Equal sizes: pixel by pixel with the over rule. Clipping skips rows outside either image and
/// columns left of either image, and ends a row at either image's right edge.
void DrawUnscaled(const DrawJob& job, bool clip)
{
    const int srcWidth = job.source.GetWidth(), srcHeight = job.source.GetHeight();
    const int dstWidth = job.destination.GetWidth(), dstHeight = job.destination.GetHeight();
    const unsigned char* srcRGB = job.source.GetData();
    const unsigned char* srcAlpha = job.source.GetAlpha();
    unsigned char* dstRGB = job.destination.GetData();
    unsigned char* dstAlpha = job.destination.GetAlpha();
    const wxRect& sa = job.sourceArea;
    const wxRect& da = job.destinationArea;

    for (int row = 0; row < sa.height; ++row)
    {
        const int sy = sa.y + row, dy = da.y + row;
        if (clip && (sy < 0 || sy >= srcHeight || dy < 0 || dy >= dstHeight)) continue;
        int first = 0, end = sa.width;
        if (clip)
        {
            first = std::max({0, -sa.x, -da.x});
            end = std::min({sa.width, srcWidth - sa.x, dstWidth - da.x});
            if (first >= end) continue;
        }
        const size_t srcIndex = static_cast<size_t>(sy) * srcWidth + sa.x + first;
        const size_t dstIndex = static_cast<size_t>(dy) * dstWidth + da.x + first;
        const unsigned char* s = srcRGB + srcIndex * 3;
        const unsigned char* sAlpha = srcAlpha + srcIndex;
        unsigned char* d = dstRGB + dstIndex * 3;
        unsigned char* dAlpha = dstAlpha + dstIndex;
        for (int col = first; col < end; ++col, s += 3, ++sAlpha, d += 3, ++dAlpha) BlendOver(s, *sAlpha, d, dAlpha);
    }
}

/// The rows [firstRow, endRow) and columns [firstCol, endCol) of the destination area whose pixels lie
/// inside the destination image.
struct VisiblePart
{
    explicit VisiblePart(const DrawJob& job)
    {
        const wxRect& da = job.destinationArea;
        firstRow = std::max(0, -da.y);
        endRow = std::min(da.height, job.destination.GetHeight() - da.y);
        firstCol = std::max(0, -da.x);
        endCol = std::min(da.width, job.destination.GetWidth() - da.x);
    }
    int firstRow, endRow, firstCol, endCol;
};

/// Scaling with the nearest source pixel; samples outside the source image are skipped.
void DrawNearest(const DrawJob& job)
{
    const int srcWidth = job.source.GetWidth(), srcHeight = job.source.GetHeight();
    const int dstWidth = job.destination.GetWidth();
    const wxRect& sa = job.sourceArea;
    const wxRect& da = job.destinationArea;
    const RowTable rows(job.source);
    unsigned char* dstRGB = job.destination.GetData();
    unsigned char* dstAlpha = job.destination.GetAlpha();

    const VisiblePart part(job);
    for (int i = part.firstRow; i < part.endRow; ++i)
    {
        const int sy = static_cast<int>(static_cast<long long>(i) * sa.height / da.height) + sa.y;
        if (sy < 0 || sy >= srcHeight) continue;
        const size_t dstRow = static_cast<size_t>(da.y + i) * dstWidth;
        for (int j = part.firstCol; j < part.endCol; ++j)
        {
            const int sx = static_cast<int>(static_cast<long long>(j) * sa.width / da.width) + sa.x;
            if (sx < 0 || sx >= srcWidth) continue;
            const size_t dst = dstRow + da.x + j;
            BlendScaled(rows.rgb[sy] + sx * 3, rows.alpha[sy][sx], dstRGB + dst * 3, dstAlpha + dst);
        }
    }
}

/// Fixed-point weights of the bicubic filter: the four of a sample add up to exactly 1 << WEIGHT_BITS, so
/// an opaque or uniform area keeps its value exactly.
constexpr int WEIGHT_BITS = 14;
/// Fraction bits kept between the two passes: a filtered row value is at most 255 << ROW_BITS, and four
/// of them times the weights stay within 32 bits.
constexpr int ROW_BITS = 7;
constexpr int RESULT_SHIFT = WEIGHT_BITS * 2 - ROW_BITS;
/// Colour rounds half up; alpha truncates, after a hair that absorbs the rounding of the first pass.
constexpr int32_t COLOUR_BIAS = 1 << (RESULT_SHIFT - 1);
constexpr int32_t ALPHA_SLACK = 1 << (RESULT_SHIFT - 8);

/// The four source rows (or columns) a bicubic sample reads, clamped to the image, and their weights.
struct Taps
{
    int index[4];
    int32_t weight[4];
};

/// The taps of destination pixel i of a scaling from length source to length destination that starts at
/// source position start. The position start + i x source / destination is taken as a whole part and an
/// exact fraction, so a part of a scaling that starts on its pattern gets the same taps as the whole.
/// The whole part is floored: left of or above the image (a source area that starts there) the four
/// taps must stay on the spline's support.
Taps BicubicTaps(int start, int64_t i, int source, int destination, int imageLength)
{
    const int64_t scaled = i * source;
    int64_t whole = scaled / destination, rest = scaled % destination;
    if (rest < 0)
    {
        rest += destination;
        --whole;
    }
    const double fraction = static_cast<double>(rest) / destination;
    Taps taps;
    int32_t total = 0;
    int largest = 0;
    for (int m = -1; m <= 2; ++m)
    {
        taps.index[m + 1] = static_cast<int>(std::clamp<int64_t>(start + whole + m, 0, imageLength - 1));
        taps.weight[m + 1] = static_cast<int32_t>(std::lround(CUtil::BSplineWeight(m - fraction) * (1 << WEIGHT_BITS)));
        total += taps.weight[m + 1];
        if (taps.weight[m + 1] > taps.weight[largest]) largest = m + 1;
    }
    taps.weight[largest] += (1 << WEIGHT_BITS) - total;
    return taps;
}

/// Scaling with the cubic B-spline over 4 x 4 source pixels, read from the whole source image, in fixed
/// point. The filter is separable: each source row the samples read is first filtered across the columns
/// (once, however many destination rows read it), then each destination row is the weighted sum of four
/// such rows. Blended onto the destination with the scaled rule, or, with replace, put there as they are
/// (what the blending does onto fully transparent pixels).
__attribute__((target_clones("avx2", "default"))) void DrawBicubic(const DrawJob& job, bool replace)
{
    const int srcWidth = job.source.GetWidth(), srcHeight = job.source.GetHeight();
    const int dstWidth = job.destination.GetWidth();
    const wxRect& sa = job.sourceArea;
    const wxRect& da = job.destinationArea;
    unsigned char* dstRGB = job.destination.GetData();
    unsigned char* dstAlpha = job.destination.GetAlpha();

    const VisiblePart part(job);
    if (part.firstCol >= part.endCol || part.firstRow >= part.endRow) return;
    const int columnCount = part.endCol - part.firstCol;
    std::vector<Taps> columns(columnCount);
    for (int j = part.firstCol; j < part.endCol; ++j)
        columns[j - part.firstCol] = BicubicTaps(sa.x, j, sa.width, da.width, srcWidth);
    // The source columns the samples read (the taps only move right from one column to the next).
    const int firstColumn = columns.front().index[0], columnSpan = columns.back().index[3] - firstColumn + 1;
    for (Taps& taps : columns)
        for (int& index : taps.index) index -= firstColumn;

    // The four source rows a destination row reads are consecutive (clamped at the edges), so four slots
    // hold every filtered row that is still needed: row y lives in slot y % 4. A row holds four channels
    // (red, green, blue, alpha) per pixel.
    const size_t rowLength = static_cast<size_t>(columnCount) * 4;
    std::vector<int16_t> slots(rowLength * 4);
    int slotRow[4] = {-1, -1, -1, -1};
    typedef int32_t Pixel __attribute__((vector_size(16)));
    std::vector<Pixel> sourceRow(static_cast<size_t>(columnSpan));
    auto filteredRow = [&](int y) -> const int16_t*
    {
        int16_t* out = slots.data() + static_cast<size_t>(y & 3) * rowLength;
        if (slotRow[y & 3] == y) return out;
        slotRow[y & 3] = y;
        const size_t first = static_cast<size_t>(y) * srcWidth + firstColumn;
        const unsigned char* rgb = job.source.GetData() + first * 3;
        const unsigned char* alpha = job.source.GetAlpha() + first;
        for (int x = 0; x < columnSpan; ++x) sourceRow[x] = Pixel{rgb[x * 3], rgb[x * 3 + 1], rgb[x * 3 + 2], alpha[x]};
        const Pixel* from = sourceRow.data();
        const Pixel half = {1 << (WEIGHT_BITS - ROW_BITS - 1), 1 << (WEIGHT_BITS - ROW_BITS - 1),
                            1 << (WEIGHT_BITS - ROW_BITS - 1), 1 << (WEIGHT_BITS - ROW_BITS - 1)};
        for (int j = 0; j < columnCount; ++j)
        {
            const Taps& taps = columns[j];
            const Pixel sum = (taps.weight[0] * from[taps.index[0]] + taps.weight[1] * from[taps.index[1]] +
                               taps.weight[2] * from[taps.index[2]] + taps.weight[3] * from[taps.index[3]] + half) >>
                              (WEIGHT_BITS - ROW_BITS);
            int16_t* to = out + static_cast<size_t>(j) * 4;
            to[0] = static_cast<int16_t>(sum[0]);
            to[1] = static_cast<int16_t>(sum[1]);
            to[2] = static_cast<int16_t>(sum[2]);
            to[3] = static_cast<int16_t>(sum[3]);
        }
        return out;
    };

    std::vector<int32_t> bias(rowLength);
    for (size_t k = 0; k < rowLength; ++k) bias[k] = (k & 3) == 3 ? ALPHA_SLACK : COLOUR_BIAS;
    std::vector<uint8_t> values(rowLength);
    for (int i = part.firstRow; i < part.endRow; ++i)
    {
        const Taps taps = BicubicTaps(sa.y, i, sa.height, da.height, srcHeight);
        const int16_t* r0 = filteredRow(taps.index[0]);
        const int16_t* r1 = filteredRow(taps.index[1]);
        const int16_t* r2 = filteredRow(taps.index[2]);
        const int16_t* r3 = filteredRow(taps.index[3]);
        const int32_t w0 = taps.weight[0], w1 = taps.weight[1], w2 = taps.weight[2], w3 = taps.weight[3];
        // The weights are not negative and add up to 1: every value lies in 0 .. 255.
        uint8_t* value = values.data();
        for (size_t k = 0; k < rowLength; ++k)
            value[k] =
                static_cast<uint8_t>((w0 * r0[k] + w1 * r1[k] + w2 * r2[k] + w3 * r3[k] + bias[k]) >> RESULT_SHIFT);
        const size_t dstRow = static_cast<size_t>(da.y + i) * dstWidth + da.x + part.firstCol;
        unsigned char* rgb = dstRGB + dstRow * 3;
        unsigned char* alpha = dstAlpha + dstRow;
        if (replace)
        {
            for (int j = 0; j < columnCount; ++j)
            {
                rgb[j * 3] = value[j * 4];
                rgb[j * 3 + 1] = value[j * 4 + 1];
                rgb[j * 3 + 2] = value[j * 4 + 2];
                alpha[j] = value[j * 4 + 3];
            }
            continue;
        }
        for (int j = 0; j < columnCount; ++j) BlendScaled(value + j * 4, value[j * 4 + 3], rgb + j * 3, alpha + j);
    }
}

// ---- Rotation -----------------------------------------------------------------------------------

/// The source pixels around a point for interpolation: floor and ceil inside the image, else the
/// nearest pixel (rounded half away from zero) on both sides.
void InterpolationPair(double position, int imageLength, int& low, int& high)
{
    if (position > 0 && position < imageLength - 1)
    {
        low = static_cast<int>(std::floor(position));
        high = static_cast<int>(std::ceil(position));
    }
    else
        low = high = static_cast<int>(std::round(position));
}

/// One rotated destination point with four-pixel interpolation; nothing when it falls outside the source.
void PutInterpolated(const RowTable& rows, int width, int height, double sx, double sy, unsigned char* dst,
                     unsigned char* dstAlpha)
{
    if (!(sx > -0.25 && sx < width - 0.75 && sy > -0.25 && sy < height - 0.75)) return;
    int x0, x1, y0, y1;
    InterpolationPair(sx, width, x0, x1);
    InterpolationPair(sy, height, y0, y1);
    const int xs[4] = {x0, x1, x1, x0};
    const int ys[4] = {y0, y0, y1, y1};
    double distance[4];
    for (int k = 0; k < 4; ++k)
    {
        distance[k] = (sx - xs[k]) * (sx - xs[k]) + (sy - ys[k]) * (sy - ys[k]);
        if (distance[k] < 1e-10)
        {
            BlendOver(rows.rgb[ys[k]] + xs[k] * 3, rows.alpha[ys[k]][xs[k]], dst, dstAlpha);
            return;
        }
    }
    double total = 0, sum[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k)
    {
        const double weight = 1.0 / distance[k];
        const unsigned char* rgb = rows.rgb[ys[k]] + xs[k] * 3;
        sum[0] += weight * rgb[0];
        sum[1] += weight * rgb[1];
        sum[2] += weight * rgb[2];
        sum[3] += weight * rows.alpha[ys[k]][xs[k]];
        total += weight;
    }
    const unsigned char sample[3] = {ToByte(sum[0] / total), ToByte(sum[1] / total), ToByte(sum[2] / total)};
    BlendMix(sample, ToByte(sum[3] / total), dst, dstAlpha);
}
} // namespace

std::unique_ptr<wxImage> CUtil::CropImage(const wxRect& area, const wxImage& source)
{
    wxCHECK_MSG(!HasPixels(source) || source.HasAlpha(), std::make_unique<wxImage>(), "image without alpha plane");
    if (!HasPixels(source) || !LiesInside(area, source.GetWidth(), source.GetHeight()))
        return std::make_unique<wxImage>();
    std::unique_ptr<wxImage> image = NewImageWithAlpha(area.width, area.height);
    if (!image->IsOk()) return image;

    const int srcWidth = source.GetWidth();
    for (int row = 0; row < area.height; ++row)
    {
        const size_t src = static_cast<size_t>(area.y + row) * srcWidth + area.x;
        const size_t dst = static_cast<size_t>(row) * area.width;
        std::memcpy(image->GetData() + dst * 3, source.GetData() + src * 3, static_cast<size_t>(area.width) * 3);
        std::memcpy(image->GetAlpha() + dst, source.GetAlpha() + src, area.width);
    }
    return image;
}

std::unique_ptr<wxImage> CUtil::MirrorImage(bool horizontally, const wxImage& source)
{
    if (!IsDrawable(source))
    {
        wxCHECK_MSG(!HasPixels(source), std::make_unique<wxImage>(), "image without alpha plane");
        return std::make_unique<wxImage>();
    }
    const int width = source.GetWidth(), height = source.GetHeight();
    std::unique_ptr<wxImage> image = NewImageWithAlpha(width, height);
    if (!image->IsOk()) return image;

    const RowTable rows(source);
    for (int row = 0; row < height; ++row)
    {
        unsigned char* dstRGB = image->GetData() + static_cast<size_t>(row) * width * 3;
        unsigned char* dstAlpha = image->GetAlpha() + static_cast<size_t>(row) * width;
        if (horizontally)
        {
            for (int col = 0; col < width; ++col)
            {
                const int from = width - 1 - col;
                std::memcpy(dstRGB + col * 3, rows.rgb[row] + from * 3, 3);
                dstAlpha[col] = rows.alpha[row][from];
            }
        }
        else
        {
            std::memcpy(dstRGB, rows.rgb[height - 1 - row], static_cast<size_t>(width) * 3);
            std::memcpy(dstAlpha, rows.alpha[height - 1 - row], width);
        }
    }
    return image;
}

wxImage CUtil::CopyImage(const wxImage& source)
{
    if (!HasPixels(source)) return wxImage();
    const size_t pixels = static_cast<size_t>(source.GetWidth()) * source.GetHeight();
    // The image frees both buffers with free().
    auto* rgb = static_cast<unsigned char*>(std::malloc(pixels * 3));
    if (!rgb) return wxImage();
    std::memcpy(rgb, source.GetData(), pixels * 3);
    if (!source.HasAlpha()) return wxImage(source.GetWidth(), source.GetHeight(), rgb, false);
    auto* alpha = static_cast<unsigned char*>(std::malloc(pixels));
    if (!alpha)
    {
        std::free(rgb);
        return wxImage();
    }
    std::memcpy(alpha, source.GetAlpha(), pixels);
    return wxImage(source.GetWidth(), source.GetHeight(), rgb, alpha, false);
}

wxImage CUtil::CreateImage(int width, int height, unsigned char alpha)
{
    wxImage image;
    if (width <= 0 || height <= 0 || !image.Create(width, height, true)) return image;
    image.SetAlpha();
    std::memset(image.GetAlpha(), alpha, static_cast<size_t>(width) * height);
    return image;
}

wxImage CUtil::GrabScreen(const wxRect& area)
{
    wxImage image = Platform::ReadScreenPixels(area);
    if (!image.IsOk()) return image;
    image.SetAlpha();
    std::memset(image.GetAlpha(), 255, static_cast<size_t>(image.GetWidth()) * image.GetHeight());
    return image;
}

void CUtil::MultiplyAlpha(double factor, wxImage& image)
{
    if (!HasPixels(image)) return;
    wxCHECK_RET(image.HasAlpha(), "image without alpha plane");
    unsigned char* alpha = image.GetAlpha();
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < pixels; ++i)
        alpha[i] = static_cast<unsigned char>(std::clamp(factor * alpha[i], 0.0, 255.0));
}

void CUtil::AdjustImage(wxImage& image, const ColourAdjustment& change)
{
    const PixelAdjuster adjustment(change);
    if (!HasPixels(image) || !adjustment.Changes()) return;
    unsigned char* rgb = image.GetData();
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < pixels; ++i, rgb += 3) adjustment.Apply(rgb);
}

wxColour CUtil::AdjustColour(const wxColour& colour, const ColourAdjustment& change)
{
    unsigned char rgb[3] = {colour.Red(), colour.Green(), colour.Blue()};
    PixelAdjuster(change).Apply(rgb);
    return wxColour(rgb[0], rgb[1], rgb[2], colour.Alpha());
}

void CUtil::DrawImage(const wxImage& source, const wxRect& sourceArea, wxImage& destination,
                      const wxRect& destinationArea, int quality)
{
    if (sourceArea.width <= 0 || sourceArea.height <= 0 || destinationArea.width < 1 || destinationArea.height < 1)
        return;
    if (!HasPixels(source) || !HasPixels(destination)) return;
    wxCHECK_RET(source.HasAlpha() && destination.HasAlpha(), "image without alpha plane");

    const DrawJob job{source, sourceArea, destination, destinationArea};
    if (sourceArea.GetSize() == destinationArea.GetSize())
    {
        const bool clip = !LiesInside(sourceArea, source.GetWidth(), source.GetHeight()) ||
                          !LiesInside(destinationArea, destination.GetWidth(), destination.GetHeight());
        DrawUnscaled(job, clip);
    }
    else if (quality == 1)
        DrawBicubic(job, false);
    else
        DrawNearest(job);
}

void CUtil::ScaleImage(const wxImage& source, const wxRect& sourceArea, wxImage& destination,
                       const wxRect& destinationArea)
{
    if (sourceArea.width <= 0 || sourceArea.height <= 0 || destinationArea.width < 1 || destinationArea.height < 1)
        return;
    if (!HasPixels(source) || !HasPixels(destination)) return;
    wxCHECK_RET(source.HasAlpha() && destination.HasAlpha(), "image without alpha plane");
    DrawBicubic(DrawJob{source, sourceArea, destination, destinationArea}, true);
}

wxRect CUtil::RotateImage(double angle, const wxImage& source, const wxPoint& centre, wxImage& destination,
                          const wxPoint& position, int quality)
{
    const int width = source.GetWidth(), height = source.GetHeight();
    const double cosA = std::cos(angle), sinA = std::sin(angle);
    const double cx = centre.x, cy = centre.y;

    // Bounding box of the rotated source corners.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    const double corners[4][2] = {{0, 0}, {double(width), 0}, {0, double(height)}, {double(width), double(height)}};
    for (int k = 0; k < 4; ++k)
    {
        const double x = cx + (corners[k][0] - cx) * cosA - (corners[k][1] - cy) * sinA;
        const double y = cy + (corners[k][0] - cx) * sinA + (corners[k][1] - cy) * cosA;
        minX = k ? std::min(minX, x) : x;
        maxX = k ? std::max(maxX, x) : x;
        minY = k ? std::min(minY, y) : y;
        maxY = k ? std::max(maxY, y) : y;
    }
    const int left = static_cast<int>(std::floor(minX)), top = static_cast<int>(std::floor(minY));
    const int right = static_cast<int>(std::ceil(maxX)), bottom = static_cast<int>(std::ceil(maxY));
    const int ox = position.x - centre.x, oy = position.y - centre.y;
    const wxRect covered(left + ox, top + oy, right - left + 1, bottom - top + 1);

    if (!HasPixels(source) || !HasPixels(destination)) return covered;
    wxCHECK_MSG(source.HasAlpha() && destination.HasAlpha(), covered, "image without alpha plane");

    const RowTable rows(source);
    const int dstWidth = destination.GetWidth(), dstHeight = destination.GetHeight();
    unsigned char* dstRGB = destination.GetData();
    unsigned char* dstAlpha = destination.GetAlpha();
    for (int Y = std::max(top, -oy); Y <= bottom && Y + oy < dstHeight; ++Y)
    {
        for (int X = std::max(left, -ox); X <= right && X + ox < dstWidth; ++X)
        {
            // Inverse rotation: where in the source this destination point comes from.
            const double sx = cx + (X - cx) * cosA + (Y - cy) * sinA;
            const double sy = cy - (X - cx) * sinA + (Y - cy) * cosA;
            const size_t dst = static_cast<size_t>(Y + oy) * dstWidth + X + ox;
            if (quality == 1)
            {
                PutInterpolated(rows, width, height, sx, sy, dstRGB + dst * 3, dstAlpha + dst);
                continue;
            }
            const long px = std::lround(sx), py = std::lround(sy);
            if (px >= 0 && px < width && py >= 0 && py < height)
                BlendOver(rows.rgb[py] + px * 3, rows.alpha[py][px], dstRGB + dst * 3, dstAlpha + dst);
        }
    }
    return covered;
}

void CUtil::BlendPixel(const unsigned char* sourceRGB, const unsigned char* sourceAlpha, unsigned char* destinationRGB,
                       unsigned char* destinationAlpha)
{
    BlendOver(sourceRGB, *sourceAlpha, destinationRGB, destinationAlpha);
}

double CUtil::BSplineWeight(double x)
{
    // All five knots: without the last term the weight would turn negative beyond +2.
    auto p = [](double t) { return t > 0 ? t * t * t : 0.0; };
    return (p(x + 2) - 4 * p(x + 1) + 6 * p(x) - 4 * p(x - 1) + p(x - 2)) / 6;
}

bool CUtil::DecodePicture(wxInputStream& stream, wxBitmapType type, size_t maxBytes, wxImage& image, wxString& why)
{
    image = wxImage();
    std::string bytes;
    char chunk[65536];
    for (;;)
    {
        stream.Read(chunk, sizeof chunk);
        const size_t read = stream.LastRead();
        if (read == 0) break;
        if (bytes.size() + read > maxBytes)
        {
            why = wxString::Format(wxS("the file is larger than %lu MB"),
                                   static_cast<unsigned long>(maxBytes / (1024 * 1024)));
            return false;
        }
        bytes.append(chunk, read);
    }
    // The kind the toolkit would decode the bytes as: the one given, or the first that recognises them.
    wxMemoryInputStream memory(bytes.data(), bytes.size());
    wxImageHandler* handler = nullptr;
    if (type != wxBITMAP_TYPE_ANY)
        handler = wxImage::FindHandler(type);
    else
        for (wxObjectList::compatibility_iterator node = wxImage::GetHandlers().GetFirst(); node && !handler;
             node = node->GetNext())
        {
            auto* candidate = static_cast<wxImageHandler*>(node->GetData());
            if (candidate->CanRead(memory)) handler = candidate;
        }
    if (!handler)
    {
        why = wxS("it is no picture of a known kind");
        return false;
    }
    uint64_t pixels = 0;
    if (!PicturePixels(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), handler->GetType(), pixels))
    {
        why = wxS("its size cannot be read from its headers");
        return false;
    }
    if (pixels > MAX_PICTURE_PIXELS)
    {
        why = wxString::Format(wxS("it has %llu pixels, more than the %llu a picture may have"),
                               static_cast<unsigned long long>(pixels),
                               static_cast<unsigned long long>(MAX_PICTURE_PIXELS));
        return false;
    }
    memory.SeekI(0);
    if (!image.LoadFile(memory, handler->GetType()) || !image.IsOk())
    {
        image = wxImage();
        why = wxS("it does not decode");
        return false;
    }
    return true;
}
