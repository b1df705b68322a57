// Application core: how many pixels a picture file's decoder would make, read from the file's headers
// alone. A picture of a few kilobytes can claim billions of pixels; the program looks before it decodes.
#pragma once

#include <wx/gdicmn.h>

#include <cstddef>
#include <cstdint>

/// The pixels the toolkit's decoder of that kind (PNG, JPEG, GIF, BMP, ICO, CUR, TIFF, TGA, PNM, PCX, XPM,
/// IFF) would make of the bytes: width times height, summed over every picture the decoder reads (all
/// frames of a GIF, every icon of an ICO or CUR). False when the kind is another one or its headers cannot
/// be read: such bytes are not for decoding.
bool PicturePixels(const unsigned char* data, size_t size, wxBitmapType type, uint64_t& pixels);
