// Application core: the pixels a picture file claims, read from its headers by the rules of each kind.
#include "core/PictureSize.h"

#include <cctype>
#include <cstring>

namespace
{
/// The bytes of a file, read with bounds: every read outside them fails.
class Bytes
{
public:
    // Only borrows the data, which must outlive this object; nothing is copied.
    Bytes(const unsigned char* data, size_t size) : m_Data(data), m_Size(size) {}
    size_t Size() const { return m_Size; }
    // Subtracts instead of adding at and count, so a huge offset taken from a file cannot wrap
    // around and pass. With 12 bytes, at 10 and count 4, the test is 4 <= 2 and fails.
    bool Has(size_t at, size_t count) const { return at <= m_Size && count <= m_Size - at; }
    bool Byte(size_t at, uint32_t& value) const
    {
        if (!Has(at, 1)) return false;
        value = m_Data[at];
        return true;
    }
    // Like the other readers, leaves value untouched on failure, so callers must test the result
    // before using it.
    bool Le16(size_t at, uint32_t& value) const
    {
        if (!Has(at, 2)) return false;
        value = m_Data[at] | (m_Data[at + 1] << 8);
        return true;
    }
    bool Be16(size_t at, uint32_t& value) const
    {
        if (!Has(at, 2)) return false;
        value = (m_Data[at] << 8) | m_Data[at + 1];
        return true;
    }
    bool Le32(size_t at, uint32_t& value) const
    {
        if (!Has(at, 4)) return false;
        // Each byte is widened to unsigned first; as a plain int, a high byte shifted by 24 would
        // reach the sign bit.
        value = static_cast<uint32_t>(m_Data[at]) | (static_cast<uint32_t>(m_Data[at + 1]) << 8) |
                (static_cast<uint32_t>(m_Data[at + 2]) << 16) | (static_cast<uint32_t>(m_Data[at + 3]) << 24);
        return true;
    }
    bool Be32(size_t at, uint32_t& value) const
    {
        if (!Has(at, 4)) return false;
        value = (static_cast<uint32_t>(m_Data[at]) << 24) | (static_cast<uint32_t>(m_Data[at + 1]) << 16) |
                (static_cast<uint32_t>(m_Data[at + 2]) << 8) | static_cast<uint32_t>(m_Data[at + 3]);
        return true;
    }
    bool Starts(size_t at, const char* text) const
    {
        // The length comes from strlen, so a signature passed here cannot contain a zero byte.
        const size_t length = std::strlen(text);
        return Has(at, length) && std::memcmp(m_Data + at, text, length) == 0;
    }
    // Does no bounds check, unlike the readers above.
    const unsigned char* At(size_t at) const { return m_Data + at; }

private:
    const unsigned char* m_Data;
    size_t m_Size;
};

/// A signed 32-bit size as its magnitude (a bitmap stored top-down gives a negative height).
uint64_t Magnitude(uint32_t value)
{
    // Widened to 64 bits before negating, because -2147483648 has no positive counterpart in 32
    // bits.
    const int64_t signedValue = static_cast<int32_t>(value);
    return static_cast<uint64_t>(signedValue < 0 ? -signedValue : signedValue);
}

/// The most frames or icons a file may hold to be decoded: each is a picture of its own.
constexpr uint32_t MAX_PICTURES = 10000;

// The offset lets Icon test a picture embedded in an icon file. The 8-byte signature is followed
// by the chunk's length and its type at 12, then width at 16 and height at 20, both big-endian.
bool Png(const Bytes& b, size_t at, uint64_t& pixels)
{
    uint32_t width, height;
    if (!b.Starts(at, "\x89PNG\r\n\x1a\n") || !b.Starts(at + 12, "IHDR") || !b.Be32(at + 16, width) ||
        !b.Be32(at + 20, height))
        return false;
    // One factor is widened first, otherwise the product would be cut to 32 bits.
    pixels = static_cast<uint64_t>(width) * height;
    return true;
}

// Walks the marker segments until a frame header gives the size. Segments before it, such as
// metadata that may hold a thumbnail, are jumped over by their length, so a size inside them is
// not picked up.
bool Jpeg(const Bytes& b, uint64_t& pixels)
{
    uint32_t marker;
    if (!b.Starts(0, "\xff\xd8")) return false;
    size_t at = 2;
    for (;;)
    {
        // Markers may be preceded by any number of fill bytes.
        uint32_t byte;
        if (!b.Byte(at, byte) || byte != 0xFF) return false;
        while (b.Byte(at, byte) && byte == 0xFF) ++at;
        if (!b.Byte(at, marker)) return false;
        ++at;
        // Restart markers, the start marker and 0x01 stand alone; reading a length after them
        // would misplace the walk.
        if ((marker >= 0xD0 && marker <= 0xD8) || marker == 0x01) continue; // no length
        uint32_t length;
        // The length counts its own two bytes, so less than 2 is malformed. The check also
        // guarantees that the walk moves forward.
        if (!b.Be16(at, length) || length < 2) return false;
        // C4, C8 and CC lie in the frame range but are not frame headers: they stand for Huffman
        // tables, a reserved code and arithmetic coding settings.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
        {
            uint32_t width, height;
            // at is still on the length field: two bytes of length and one of sample precision
            // come first, then height before width.
            if (!b.Be16(at + 3, height) || !b.Be16(at + 5, width)) return false;
            pixels = static_cast<uint64_t>(width) * height;
            return true;
        }
        if (marker == 0xDA || marker == 0xD9) return false; // image data before any frame header
        at += length;
    }
}

/// Skips the data sub-blocks at at; false when they run past the end.
bool SkipSubBlocks(const Bytes& b, size_t& at)
{
    for (;;)
    {
        uint32_t length;
        if (!b.Byte(at, length)) return false;
        // Steps over the length byte and its data, so after the closing zero block at is on the
        // byte behind it. Each pass moves at least one byte, which ends the loop on finite data.
        at += 1 + length;
        if (length == 0) return true;
    }
}

// Adds up the areas of all frames rather than taking the screen size from the header, so the total
// reflects the decoding work of an animation.
bool Gif(const Bytes& b, uint64_t& pixels)
{
    uint32_t flags;
    if ((!b.Starts(0, "GIF87a") && !b.Starts(0, "GIF89a")) || !b.Byte(10, flags)) return false;
    // The signature and screen descriptor take 13 bytes, then an optional colour table of 3 bytes
    // per entry. Flags 0xF7 give 3 << 8 = 768 bytes, so the first block is at 781.
    size_t at = 13 + ((flags & 0x80) ? 3u << ((flags & 7) + 1) : 0);
    uint32_t frames = 0;
    pixels = 0;
    // The decoder reads every frame, each at its own size.
    for (;;)
    {
        uint32_t block;
        if (!b.Byte(at, block)) return frames > 0; // a file cut short keeps the frames before
        if (block == 0x3B) return frames > 0;
        // An extension: the introducer and label bytes are skipped, then its sub-blocks.
        if (block == 0x21)
        {
            at += 2;
            if (!SkipSubBlocks(b, at)) return frames > 0;
            continue;
        }
        // Unknown data ends the walk, and the frames counted so far still stand.
        if (block != 0x2C) return frames > 0;
        uint32_t width, height, local;
        if (!b.Le16(at + 5, width) || !b.Le16(at + 7, height) || !b.Byte(at + 9, local)) return false;
        if (++frames > MAX_PICTURES) return false;
        pixels += static_cast<uint64_t>(width) * height;
        // Passes the 10-byte image descriptor, a local colour table if flagged, and the one byte
        // of LZW code size before the data.
        at += 10 + ((local & 0x80) ? 3u << ((local & 7) + 1) : 0) + 1;
        // The frame is already in the total, so image data cut short still counts.
        if (!SkipSubBlocks(b, at)) return true;
    }
}

/// The size a device-independent bitmap header at at gives (the header of a BMP file after its first 14
/// bytes, or an icon's picture).
bool Dib(const Bytes& b, size_t at, uint64_t& pixels)
{
    uint32_t header, width, height;
    if (!b.Le32(at, header)) return false;
    // The old 12-byte core header stores 16-bit unsigned sizes; the later headers, of 40 bytes or
    // more, store signed 32-bit ones.
    if (header == 12)
    {
        if (!b.Le16(at + 4, width) || !b.Le16(at + 6, height)) return false;
        pixels = static_cast<uint64_t>(width) * height;
        return true;
    }
    if (header < 40 || !b.Le32(at + 4, width) || !b.Le32(at + 8, height)) return false;
    pixels = Magnitude(width) * Magnitude(height);
    return true;
}

bool Bmp(const Bytes& b, uint64_t& pixels) { return b.Starts(0, "BM") && Dib(b, 14, pixels); }

// Sums the pictures of all directory entries; a single unreadable one fails the whole file. Kind 1
// is an icon, 2 a cursor.
bool Icon(const Bytes& b, uint64_t& pixels)
{
    uint32_t reserved, kind, count;
    if (!b.Le16(0, reserved) || !b.Le16(2, kind) || !b.Le16(4, count) || reserved != 0 || (kind != 1 && kind != 2) ||
        count == 0 || count > MAX_PICTURES)
        return false;
    pixels = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        // The directory follows a 6-byte header in 16-byte entries, so entry 2 starts at 38; the
        // picture's file offset is in its last four bytes.
        const size_t entry = 6 + 16 * static_cast<size_t>(i);
        uint32_t offset;
        if (!b.Le32(entry + 12, offset)) return false;
        // The picture's own header counts: the directory's sizes are one byte each.
        uint64_t inner = 0;
        if (!Png(b, offset, inner) && !Dib(b, offset, inner)) return false;
        pixels += inner;
    }
    return true;
}

// Reads the first image directory only. The byte order named by the first two bytes applies to
// every number after them.
bool Tiff(const Bytes& b, uint64_t& pixels)
{
    if (!b.Starts(0, "II") && !b.Starts(0, "MM")) return false;
    const bool little = b.Starts(0, "II");
    auto u16 = [&](size_t at, uint32_t& value) { return little ? b.Le16(at, value) : b.Be16(at, value); };
    auto u32 = [&](size_t at, uint32_t& value) { return little ? b.Le32(at, value) : b.Be32(at, value); };
    uint32_t magic, directory, entries;
    if (!u16(2, magic) || magic != 42 || !u32(4, directory) || !u16(directory, entries)) return false;
    uint64_t width = 0, height = 0;
    for (uint32_t i = 0; i < entries; ++i)
    {
        const size_t entry = directory + 2 + 12 * static_cast<size_t>(i);
        uint32_t tag, type, value;
        if (!u16(entry, tag) || !u16(entry + 2, type)) return false;
        if (tag != 256 && tag != 257) continue;
        // A 16-bit value sits in the first half of the 4-byte field. Big-endian 640 is 02 80 00
        // 00, which read as 32 bits would give 41943040.
        if (type == 3)
        {
            if (!u16(entry + 8, value)) return false;
        }
        else if (type == 4)
        {
            if (!u32(entry + 8, value)) return false;
        }
        else
            return false;
        (tag == 256 ? width : height) = value;
    }
    // Catches a missing tag as well as a stored zero, since both sizes start at 0.
    if (width == 0 || height == 0) return false;
    pixels = width * height;
    return true;
}

// The format has no signature at its start, so whatever holds 16 bytes is accepted; the caller's
// type alone decides that this is the right reader.
bool Tga(const Bytes& b, uint64_t& pixels)
{
    uint32_t width, height;
    if (!b.Le16(12, width) || !b.Le16(14, height)) return false;
    pixels = static_cast<uint64_t>(width) * height;
    return true;
}

/// A decimal number of a text header at at, after blanks (and, where comments may stand, "#" lines).
bool Decimal(const Bytes& b, size_t& at, bool comments, uint64_t& value)
{
    uint32_t byte;
    for (;;)
    {
        if (!b.Byte(at, byte)) return false;
        if (std::isspace(static_cast<int>(byte)))
            ++at;
        else if (comments && byte == '#')
            while (b.Byte(at, byte) && byte != '\n') ++at;
        else
            break;
    }
    value = 0;
    int digits = 0;
    while (b.Byte(at, byte) && std::isdigit(static_cast<int>(byte)))
    {
        // Nine digits at most keep each number below 10^9, so the product of two fits in 64 bits.
        if (++digits > 9) return false;
        value = value * 10 + (byte - '0');
        ++at;
    }
    return digits > 0;
}

// Accepts "P1" to "P6". For "P6 # note", a new line and "640 480", the comment is skipped and the
// result is 307200.
bool Pnm(const Bytes& b, uint64_t& pixels)
{
    uint32_t kind;
    if (!b.Starts(0, "P") || !b.Byte(1, kind) || kind < '1' || kind > '6') return false;
    size_t at = 2;
    uint64_t width, height;
    if (!Decimal(b, at, true, width) || !Decimal(b, at, true, height)) return false;
    pixels = width * height;
    return true;
}

// The header stores the corners of the picture, both inclusive: xMin 0 and xMax 639 make 640
// columns. Reversed corners are refused first because the unsigned subtraction would wrap.
bool Pcx(const Bytes& b, uint64_t& pixels)
{
    uint32_t magic, xMin, yMin, xMax, yMax;
    if (!b.Byte(0, magic) || magic != 0x0A || !b.Le16(4, xMin) || !b.Le16(6, yMin) || !b.Le16(8, xMax) ||
        !b.Le16(10, yMax) || xMax < xMin || yMax < yMin)
        return false;
    pixels = static_cast<uint64_t>(xMax - xMin + 1) * (yMax - yMin + 1);
    return true;
}

bool Xpm(const Bytes& b, uint64_t& pixels)
{
    // The first string of the picture's array: "width height colours characters-per-pixel".
    const void* quote = std::memchr(b.At(0), '"', b.Size());
    if (!quote) return false;
    size_t at = static_cast<size_t>(static_cast<const unsigned char*>(quote) - b.At(0)) + 1;
    uint64_t width, height;
    if (!Decimal(b, at, false, width) || !Decimal(b, at, false, height)) return false;
    pixels = width * height;
    return true;
}

bool Iff(const Bytes& b, uint64_t& pixels)
{
    if (!b.Starts(0, "FORM")) return false;
    // Chunks start after "FORM", the 4-byte size and the 4-byte form type.
    for (size_t at = 12; b.Has(at, 8);)
    {
        uint32_t length;
        if (!b.Be32(at + 4, length)) return false;
        if (b.Starts(at, "BMHD"))
        {
            uint32_t width, height;
            if (!b.Be16(at + 8, width) || !b.Be16(at + 10, height)) return false;
            pixels = static_cast<uint64_t>(width) * height;
            return true;
        }
        // Chunk data is padded to an even length: a length of 5 advances by 8 + 5 + 1 = 14.
        at += 8 + static_cast<size_t>(length) + (length & 1);
    }
    return false;
}
} // namespace

// Chooses the reader by the type the caller states, not by looking at the data, and decodes no
// picture. pixels has meaning only when the result is true, as a reader that gives up may leave a
// partial sum. For GIF files and icons it is the total over all pictures in the file, not the size
// of one.
bool PicturePixels(const unsigned char* data, size_t size, wxBitmapType type, uint64_t& pixels)
{
    const Bytes bytes(data, size);
    pixels = 0;
    switch (type)
    {
    case wxBITMAP_TYPE_PNG: return Png(bytes, 0, pixels);
    case wxBITMAP_TYPE_JPEG: return Jpeg(bytes, pixels);
    case wxBITMAP_TYPE_GIF: return Gif(bytes, pixels);
    case wxBITMAP_TYPE_BMP: return Bmp(bytes, pixels);
    case wxBITMAP_TYPE_ICO:
    case wxBITMAP_TYPE_CUR: return Icon(bytes, pixels);
    case wxBITMAP_TYPE_TIFF: return Tiff(bytes, pixels);
    case wxBITMAP_TYPE_TGA: return Tga(bytes, pixels);
    case wxBITMAP_TYPE_PNM: return Pnm(bytes, pixels);
    case wxBITMAP_TYPE_PCX: return Pcx(bytes, pixels);
    case wxBITMAP_TYPE_XPM: return Xpm(bytes, pixels);
    case wxBITMAP_TYPE_IFF: return Iff(bytes, pixels);
    // A type without a reader here is reported as unreadable, with pixels at 0.
    default: return false;
    }
}
