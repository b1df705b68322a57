// Test support: skins built to hang or crash a reader that believes them: includes that fan out, a
// strip cut into billions of frames, items nested ten thousand deep, a picture tiled over millions of
// pixels, a description that unpacks to hundreds of megabytes, a picture that claims 400 megapixels.
#pragma once

#include "skin/SkinXMLTestSupport.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <zlib.h>

#include <cstdint>
#include <string>

namespace SkinTest
{
/// A window the hostile parts go into, with a picture of its own so it always has something to draw.
inline std::string HostileWindow(const std::string& items, const std::string& elements = std::string())
{
    return SkinXml("<elements><bitmap id=\"Back\" file=\"back.png\"/>" + elements +
                   "</elements><window id=\"Main\" default=\"1\" w=\"200\" h=\"100\"><image element=\"Back\"/>" +
                   items + "</window>");
}

/// 13 files of about 1 KB, each including the next one four times: read as written, 16.7 million reads.
inline Files IncludeFanOut()
{
    Files files = {{"skin.xml", SkinXml("<include file=\"f0.xml\"/><elements><bitmap id=\"Back\" file=\"back.png\"/>"
                                        "</elements><window id=\"Main\" default=\"1\" w=\"200\" h=\"100\">"
                                        "<image element=\"Back\"/></window>")}};
    for (int i = 0; i < 13; ++i)
    {
        std::string body = "<skin><!--" + std::string(900, 'x') + "-->";
        if (i < 12)
            for (int k = 0; k < 4; ++k) body += "<include file=\"f" + std::to_string(i + 1) + ".xml\"/>";
        body += "</skin>";
        files.emplace_back("f" + std::to_string(i) + ".xml", body);
    }
    return files;
}

/// A strip of 24 by 8 pixels the skin cuts into two billion frames, drawn at one of them.
inline std::string HugeFrameCount()
{
    return HostileWindow("<image element=\"Strip\" frame=\"5\" x=\"10\" y=\"10\"/>",
                         "<bitmap id=\"Strip\" file=\"strip.png\" frames=\"2000000000\"/>");
}

/// Groups nested depth deep inside the window, a picture at the bottom.
inline std::string DeepGroups(int depth)
{
    std::string items;
    items.reserve(static_cast<size_t>(depth) * 16 + 64);
    for (int i = 0; i < depth; ++i) items += "<group x=\"0\">";
    items += "<image element=\"Back\"/>";
    for (int i = 0; i < depth; ++i) items += "</group>";
    return HostileWindow(items);
}

/// Nodes nested depth deep, of no kind the reader knows.
inline std::string DeepNodes(int depth)
{
    std::string nodes;
    nodes.reserve(static_cast<size_t>(depth) * 8);
    for (int i = 0; i < depth; ++i) nodes += "<a>";
    for (int i = 0; i < depth; ++i) nodes += "</a>";
    return SkinXml("<window id=\"Main\" default=\"1\" w=\"200\" h=\"100\"/>" + nodes);
}

/// count sibling nodes in the window.
inline std::string ManyNodes(int count)
{
    std::string nodes;
    for (int i = 0; i < count; ++i) nodes += "<a/>";
    return HostileWindow(nodes);
}

/// A picture tiled over 2,000,000 by 2,000,000 pixels of a 200 by 100 window.
inline std::string HugeTile()
{
    return HostileWindow(
        "<image element=\"Tile\" scaling=\"TILE\" x=\"0\" y=\"0\" w=\"2000000\" h=\"2000000\"/>"
        "<image element=\"Tile\" scaling=\"TILE\" margins=\"1,1,1,1\" x=\"-1000000\" y=\"-5\" w=\"2000000\" h=\"90\"/>",
        "<bitmap id=\"Tile\" file=\"tile.png\"/>");
}

/// A PNG of width by height pixels, one bit each, all black: a few kilobytes for hundreds of megapixels.
inline std::string HugePng(uint32_t width, uint32_t height)
{
    auto be32 = [](uint32_t value)
    {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    };
    auto chunk = [&](const std::string& type, const std::string& data)
    {
        const std::string body = type + data;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        return be32(static_cast<uint32_t>(data.size())) + body + be32(static_cast<uint32_t>(crc));
    };
    // Rows of a filter byte and (width + 7) / 8 zero bytes, compressed as they go.
    const std::string row(1 + (width + 7) / 8, '\0');
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::string compressed;
    char out[65536];
    for (uint32_t y = 0; y <= height; ++y)
    {
        const bool last = y == height;
        stream.next_in = last ? nullptr : reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do
        {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(out, sizeof out - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    const std::string header = be32(width) + be32(height) + std::string("\x01\x00\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", compressed) + chunk("IEND", "");
}

/// A skin archive whose skin.xml (a window, then a comment) unpacks to megabytes MB from a few hundred KB.
inline void WriteExpandingArchive(const wxString& path, size_t megabytes, const Files& others)
{
    wxFFileOutputStream file(path);
    wxZipOutputStream zip(file, 9);
    zip.PutNextEntry(wxS("skin.xml"));
    const std::string head = "<skin version=\"1\"><window id=\"Main\" default=\"1\" w=\"200\" h=\"100\"/><!--";
    zip.Write(head.data(), head.size());
    const std::string spaces(1024 * 1024, ' ');
    for (size_t i = 0; i < megabytes; ++i) zip.Write(spaces.data(), spaces.size());
    const std::string tail = "--></skin>";
    zip.Write(tail.data(), tail.size());
    for (const auto& entry : others)
    {
        zip.PutNextEntry(wxString::FromUTF8(entry.first));
        zip.Write(entry.second.data(), entry.second.size());
    }
    zip.Close();
    file.Close();
}
} // namespace SkinTest
