// Tests of the data files that ship beside the program, as the build leaves them in the program folder:
// the resource archive resources.zrc with its pictures, and the default skin Shadow4 (its description
// with the files it includes, every file it names, its pictures, element and colour names, and scripts).
#include "core/Util.h"
#include "data/LuaState.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Reads the shipped files from disk and checks their content without starting the program. Small
// readers turn bytes into zip entries, decoded pictures and sound samples, while SkinDescription
// walks the skin's XML once and collects both what it names and what it defines. DefaultSkin keeps
// that one result for all the skin tests, which compare the two sides: files against the folder,
// names against definitions, actions against the functions the scripts leave in a Lua state. The
// Lua headers are plain C, so they need C linkage here or the linker would look for C++ names.
extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

namespace
{
// One frame for each day of the longest month.
constexpr int DAYS_IN_TRAY_STRIP = 31;
// Ends the recursion when files include each other in a circle: includes are followed 16 levels
// deep, and a deeper one is noted but not opened.
constexpr int MAX_INCLUDE_DEPTH = 16;

wxString ResourceArchive() { return Test::ProgramDir() + wxS("resources/resources.zrc"); }
wxString SkinFolder() { return Test::ProgramDir() + wxS("skins/Shadow4/"); }

// Has to run before any PNG is decoded, since wxImage reads only formats with a registered
// handler. The check makes repeated calls harmless, and wxImage owns the handler once it is added.
void EnsurePngHandler()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
}

/// The entries of a zip archive by name, with their bytes.
std::map<wxString, std::string> ReadZip(const wxString& path)
{
    std::map<wxString, std::string> entries;
    wxFFileInputStream file(path);
    // An archive that cannot be opened gives an empty map, so the tests have to check that an
    // entry is there before they call at(), which throws for a missing key.
    if (!file.IsOk()) return entries;
    wxZipInputStream zip(file);
    // GetNextEntry passes ownership of the entry to the caller, returns null after the last one,
    // and moves the stream on to that entry's data. The bytes must therefore be read before the
    // next call.
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry()))
    {
        std::string bytes;
        char chunk[4096];
        while (zip.Read(chunk, sizeof(chunk)).LastRead() > 0) bytes.append(chunk, zip.LastRead());
        // The Unix form keeps forward slashes in the names on every platform, so keys such as
        // res/trayicon.png match. If a name occurs twice, the later entry replaces the earlier
        // one.
        entries[entry->GetName(wxPATH_UNIX)] = bytes;
    }
    return entries;
}

// A failed decode is not reported here: the returned image is simply not IsOk, which callers check
// before they touch its pixels.
wxImage DecodePng(const std::string& bytes)
{
    EnsurePngHandler();
    // The stream reads straight from bytes without copying them, so the string has to outlive it.
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxImage image;
    image.LoadFile(in, wxBITMAP_TYPE_PNG);
    return image;
}

/// Whether any pixel of the rectangle can be seen.
bool HasVisiblePixel(const wxImage& image, const wxRect& rect)
{
    // GetBottom and GetRight name the last row and column inside the rectangle, hence the + 1. An
    // image without an alpha channel counts as visible at its first pixel.
    for (int y = rect.y; y < rect.GetBottom() + 1; ++y)
        for (int x = rect.x; x < rect.GetRight() + 1; ++x)
            if (!image.HasAlpha() || image.GetAlpha(x, y) > 0) return true;
    return false;
}

/// Checks a tray strip: 31 equal frames side by side, each showing something, no two alike (frame n
/// shows day n).
void ExpectTrayStrip(const wxImage& strip, const wxString& what)
{
    // The ASSERT macros below leave only this function, so a calling test goes on after a failure.
    // The trace adds the strip's name to each message.
    SCOPED_TRACE(what.ToStdString());
    ASSERT_TRUE(strip.IsOk());
    ASSERT_EQ(strip.GetWidth() % DAYS_IN_TRAY_STRIP, 0) << "width " << strip.GetWidth();
    // A strip 496 pixels wide, for example, gives frames of 16 pixels; one of 500 has already
    // failed the check above, with 4 pixels left over.
    const int width = strip.GetWidth() / DAYS_IN_TRAY_STRIP;
    ASSERT_GT(width, 0);
    ASSERT_LT(strip.GetHeight(), strip.GetWidth()) << "frames lie side by side only in a strip wider than high";
    // Holds the raw pixels of the frames seen so far; an insert that adds nothing reveals a
    // repeated picture.
    std::set<std::string> frames;
    for (int day = 1; day <= DAYS_IN_TRAY_STRIP; ++day)
    {
        // Days count from 1 and pixels from 0: with 16-pixel frames, day 1 starts at x = 0 and day
        // 31 at x = 480.
        const wxRect rect((day - 1) * width, 0, width, strip.GetHeight());
        EXPECT_TRUE(HasVisiblePixel(strip, rect)) << "frame " << day << " is empty";
        const wxImage frame = strip.GetSubImage(rect);
        std::string pixels(reinterpret_cast<const char*>(frame.GetData()), width * strip.GetHeight() * 3);
        // wxImage keeps alpha apart from the three colour bytes of a pixel. Without it, frames
        // that differ only in their transparency would be taken for equal.
        if (frame.HasAlpha()) pixels.append(reinterpret_cast<const char*>(frame.GetAlpha()), width * strip.GetHeight());
        EXPECT_TRUE(frames.insert(pixels).second) << "frame " << day << " repeats an earlier frame";
    }
}

/// Whether a path a skin names stays inside the skin's folder: relative, and no ".." climbs above it.
bool StaysInsideSkin(const wxString& path)
{
    // Backslashes and colons are refused outright, which covers Windows separators, drive letters
    // and URL schemes on every platform.
    if (path.empty() || path.StartsWith(wxS("/")) || path.Contains(wxS("\\")) || path.Contains(wxS(":"))) return false;
    int depth = 0;
    for (const wxString& part : wxSplit(path, '/', 0))
    {
        if (part == wxS(".."))
            --depth;
        else if (!part.empty() && part != wxS("."))
            ++depth;
        // The depth is tested after each part and not just at the end: ../a/b would finish at 1
        // but is refused at its first part. img/../../x.png goes 1, 0, -1 and is refused, while
        // a/../b.png goes 1, 0, 1 and passes.
        if (depth < 0) return false;
    }
    return true;
}

// Names are compared without regard to case, and text or comment nodes never match.
bool NameIs(const wxXmlNode* node, const char* name)
{
    return node->GetType() == wxXML_ELEMENT_NODE && node->GetName().IsSameAs(wxString::FromAscii(name), false);
}

/// A file the description names: which node names it, and the path as written.
struct FileReference
{
    // The first word is the kind of reference; for pictures the element's id follows after a
    // space. The tests cut it at that space.
    wxString what;
    // Stored before any check, so it may lead outside the skin or to no file.
    wxString path;
};

/// A drawing element of the skin.
struct Element
{
    wxString kind; ///< node name, lower case
    wxString file;
    // The attribute's text, empty when it is missing; the picture test then counts one frame.
    wxString frames;
    // For a bitmap font, its length is the number of cells in the picture.
    wxString alphabet;
};

/// The default skin's description read as the program reads it: skin.xml with the files it includes
/// spliced in where they stand, walked depth-first; recognised nodes count at any depth.
class SkinDescription
{
public:
    explicit SkinDescription(const wxString& folder) : m_Folder(folder)
    {
        wxLogNull quiet; // a broken file is reported by the checks, not by the toolkit's popups
        m_Ok = m_Main.Load(folder + wxS("skin.xml"), wxS("UTF-8"));
        if (m_Ok && m_Main.GetRoot()) Walk(m_Main.GetRoot(), 0);
    }

    // Tells only whether skin.xml itself was loaded; included files that cannot be read are listed
    // in Errors.
    bool Ok() const { return m_Ok; }
    const wxXmlDocument& Main() const { return m_Main; }
    const std::vector<wxString>& Errors() const { return m_Errors; }
    const std::vector<FileReference>& Files() const { return m_Files; }
    const std::vector<const wxXmlNode*>& Windows() const { return m_Windows; }
    const std::map<wxString, Element>& Elements() const { return m_Elements; }
    const std::set<wxString>& Colours() const { return m_Colours; }
    const std::set<wxString>& Variables() const { return m_Variables; }
    const std::vector<std::pair<wxString, wxString>>& Uses(const char* kind) const
    {
        // Lets the method return a reference for a kind that was never recorded, without adding a
        // key to the map.
        static const std::vector<std::pair<wxString, wxString>> none;
        auto found = m_Uses.find(kind);
        return found == m_Uses.end() ? none : found->second;
    }
    // Returns null when the description has no such node, and the last one when it has several.
    // The node belongs to a document held by this object.
    const wxXmlNode* Node(const char* name) const
    {
        auto found = m_Single.find(name);
        return found == m_Single.end() ? nullptr : found->second;
    }

private:
    // Handles the node and all its later siblings, recording each before going down into its
    // children. The depth counts nested includes, not nested nodes, so it is passed on unchanged
    // to children.
    void Walk(const wxXmlNode* node, int depth)
    {
        for (; node; node = node->GetNext())
        {
            if (node->GetType() != wxXML_ELEMENT_NODE) continue;
            Record(node);
            if (NameIs(node, "include"))
                Include(node, depth);
            else
                Walk(node->GetChildren(), depth);
        }
    }

    void Include(const wxXmlNode* node, int depth)
    {
        const wxString file = node->GetAttribute(wxS("file"));
        // Noted before the path is checked, so that a path which is refused below still reaches
        // the test of the named files.
        m_Files.push_back({wxS("include"), file});
        if (depth >= MAX_INCLUDE_DEPTH || !StaysInsideSkin(file)) return;
        auto doc = std::make_unique<wxXmlDocument>();
        wxLogNull quiet;
        if (!wxFileName::FileExists(m_Folder + file) || !doc->Load(m_Folder + file, wxS("UTF-8")) || !doc->GetRoot())
        {
            m_Errors.push_back(wxS("included file cannot be read: ") + file);
            return;
        }
        // The included file's root is recorded like any other node, as if it stood where the
        // include does.
        Walk(doc->GetRoot(), depth + 1);
        // The document must be kept, because m_Windows and m_Single point to nodes inside it.
        // Moving the unique_ptr leaves the nodes where they are.
        m_Included.push_back(std::move(doc));
    }

    // Collects what a node uses from its attributes, and what it defines from its direct children
    // when it is one of the container nodes. The container is matched by name alone, wherever it
    // stands.
    void Record(const wxXmlNode* node)
    {
        for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
        {
            const wxString name = a->GetName();
            const wxString value = a->GetValue();
            if (name == wxS("element")) m_Uses["element"].push_back({node->GetName(), value});
            if (name == wxS("color") || name == wxS("effectcolor") || name == wxS("linkcolor"))
                m_Uses["colour"].push_back({node->GetName(), value});
            // Matching the ending takes in every attribute whose name ends in action, whatever
            // stands before it.
            if (name.EndsWith(wxS("action"))) m_Uses["action"].push_back({node->GetName(), value});
            // Splitting at the percent signs puts the variable names at the odd places: %a%+%b%
            // gives an empty piece, a, +, b and an empty piece. The last piece is never taken as a
            // name because no sign closes it, so 50% yields none.
            const wxArrayString pieces = wxSplit(value, '%', 0);
            for (size_t i = 1; pieces.size() >= 3 && i + 1 < pieces.size(); i += 2)
                m_Uses["variable"].push_back({node->GetName(), pieces[i]});
        }
        if (NameIs(node, "window")) m_Windows.push_back(node);
        for (const char* single : {"tooltip", "alarm", "trayicon"})
            if (NameIs(node, single)) m_Single[single] = node;
        // The content of this node is a file path only directly below info, so a screenshot node
        // elsewhere is not taken for one.
        if (NameIs(node, "screenshot") && node->GetParent() && NameIs(node->GetParent(), "info"))
            m_Files.push_back({wxS("screenshot"), node->GetNodeContent()});
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        {
            if (child->GetType() != wxXML_ELEMENT_NODE) continue;
            const wxString id = child->GetAttribute(wxS("id"));
            if (NameIs(node, "elements"))
            {
                // The kind is lowered so that the tests can compare it directly with bitmap or
                // bitmapfont.
                Element element{child->GetName().Lower(), child->GetAttribute(wxS("file")),
                                child->GetAttribute(wxS("frames")), child->GetAttribute(wxS("alphabet"))};
                // An element may do without a picture; the picture test passes over those.
                if (!element.file.empty()) m_Files.push_back({wxS("bitmap ") + id, element.file});
                // emplace keeps the first definition of an id and reports the second as an error.
                if (!m_Elements.emplace(id, element).second) m_Errors.push_back(wxS("element defined twice: ") + id);
            }
            if (NameIs(node, "colors") && NameIs(child, "color")) m_Colours.insert(id);
            if (NameIs(node, "scripts")) m_Files.push_back({wxS("script"), child->GetAttribute(wxS("file"))});
            if (NameIs(node, "variables")) m_Variables.insert(child->GetAttribute(wxS("name")));
        }
    }

    // Must end in a slash, since file names are appended to it directly.
    wxString m_Folder;
    bool m_Ok = false;
    wxXmlDocument m_Main;
    // Owns the included documents for as long as the node pointers below are in use.
    std::vector<std::unique_ptr<wxXmlDocument>> m_Included;
    std::vector<wxString> m_Errors;
    std::vector<FileReference> m_Files;
    std::vector<const wxXmlNode*> m_Windows;
    std::map<wxString, Element> m_Elements;
    std::set<wxString> m_Colours;
    std::set<wxString> m_Variables;
    // Maps a kind (element, colour, action, variable) to pairs of the using node's name and the
    // value used.
    std::map<std::string, std::vector<std::pair<wxString, wxString>>> m_Uses;
    std::map<std::string, const wxXmlNode*> m_Single;
};

// Built on the first call and shared by the tests of this process, including a failed load, so
// tests check Ok or the node they need first.
const SkinDescription& DefaultSkin()
{
    static const SkinDescription skin(SkinFolder());
    return skin;
}

/// Whether a node or any node below it has the name.
bool Holds(const wxXmlNode* node, const char* name)
{
    // The search starts with the children, so the name of the node passed in does not count.
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (NameIs(child, name) || Holds(child, name)) return true;
    return false;
}
} // namespace

TEST(ResourceArchive, HoldsTheTrayStripAndATransparentPicture)
{
    const auto entries = ReadZip(ResourceArchive());
    ASSERT_EQ(entries.count(wxS("res/trayicon.png")), 1u) << "in " << ResourceArchive();
    ASSERT_EQ(entries.count(wxS("res/transparent.png")), 1u);

    ExpectTrayStrip(DecodePng(entries.at(wxS("res/trayicon.png"))), wxS("resources.zrc"));

    const wxImage transparent = DecodePng(entries.at(wxS("res/transparent.png")));
    ASSERT_TRUE(transparent.IsOk());
    // Needed before the next check, because HasVisiblePixel calls every pixel of an image without
    // alpha visible.
    ASSERT_TRUE(transparent.HasAlpha());
    EXPECT_FALSE(HasVisiblePixel(transparent, wxRect(transparent.GetSize())));
}

TEST(ResourceArchive, HoldsTheDialogsPicturesEachInItsOwnColour)
{
    // The message icons are told apart by colour at a glance: each kind's body has its own dominant
    // channel (the warning's amber is red and green over blue), and the corners stay clear.
    enum Hue
    {
        ANY,
        TEAL,  // green and blue over red
        AMBER, // red and green over blue
        RED,   // red over green and blue
        BLUE,  // blue over red
    };
    const struct
    {
        const char* entry;
        wxSize size;
        Hue hue;
    } cases[] = {
        {"res/icon-information.png", wxSize(32, 32), TEAL}, {"res/icon-warning.png", wxSize(32, 32), AMBER},
        {"res/icon-error.png", wxSize(32, 32), RED},        {"res/icon-question.png", wxSize(32, 32), BLUE},
        {"res/icon-program.png", wxSize(48, 48), ANY},      {"res/speaker.png", wxSize(20, 20), ANY},
    };
    const auto entries = ReadZip(ResourceArchive());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        ASSERT_EQ(entries.count(wxString(c.entry)), 1u) << "in " << ResourceArchive();
        const wxImage image = DecodePng(entries.at(wxString(c.entry)));
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetSize(), c.size);
        ASSERT_TRUE(image.HasAlpha());
        EXPECT_EQ(image.GetAlpha(0, 0), 0) << "clear corner";
        EXPECT_TRUE(HasVisiblePixel(image, wxRect(image.GetSize())));
        // Has to come before the colour is sampled: the speaker is only 20 pixels high, so row 26
        // lies outside it.
        if (c.hue == ANY) continue;
        // A point of the body below and left of the glyph.
        const int x = 10, y = 26;
        // A nearly opaque point shows that the sample lies on the icon's body, where its colour
        // means something.
        ASSERT_GT(image.GetAlpha(x, y), 200);
        const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
        // The margins demand a clear lead. For amber, 240,170,30 passes: red is above 30 + 80 and
        // green above 30 + 40.
        switch (c.hue)
        {
        case TEAL: EXPECT_TRUE(g > r + 40 && b > r + 40) << r << "," << g << "," << b; break;
        case AMBER: EXPECT_TRUE(r > b + 80 && g > b + 40) << r << "," << g << "," << b; break;
        case RED: EXPECT_TRUE(r > g + 60 && r > b + 60) << r << "," << g << "," << b; break;
        case BLUE: EXPECT_TRUE(b > r + 60) << r << "," << g << "," << b; break;
        // Never reached because of the continue above; it keeps the switch complete for all values
        // of Hue.
        case ANY: break;
        }
    }
}

TEST(ResourceArchive, OpensThroughTheVirtualFileSystemAsTheProgramNamesIt)
{
    // The path goes through EscapeFileName before the #zip: part is joined to it. The entry has a
    // leading slash here, unlike the plain entry name in the archive.
    const wxString url = wxS("file:") + CUtil::EscapeFileName(ResourceArchive()) + wxS("#zip:/res/trayicon.png");
    if (!wxFileSystem::HasHandlerForPath(url)) wxFileSystem::AddHandler(new wxArchiveFSHandler);
    wxFileSystem fs;
    std::unique_ptr<wxFSFile> file(fs.OpenFile(url));
    ASSERT_TRUE(file) << url;
    EnsurePngHandler();
    // The stream belongs to file, which therefore has to stay alive while the picture is read.
    wxImage strip(*file->GetStream(), wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(strip.IsOk());
    EXPECT_EQ(strip.GetWidth() % DAYS_IN_TRAY_STRIP, 0);
}

namespace
{
/// A WAV file's format and its samples (16-bit PCM only; others leave the samples empty).
struct Wav
{
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int format = 0; ///< 1: PCM
    // With several channels the samples are interleaved, one for each channel in turn.
    std::vector<int16_t> samples;
};

// Reads a little-endian number of up to four bytes: 10 27 in hex gives 0x2710, or 10000. Bytes
// beyond the end count as zero, so a cut-off file cannot cause a read outside the string.
uint32_t Little(const std::string& bytes, size_t at, size_t size)
{
    uint32_t value = 0;
    for (size_t i = 0; i < size && at + i < bytes.size(); ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

Wav ReadWav(const std::string& bytes)
{
    Wav wav;
    // The header takes 12 bytes: RIFF, a four-byte size, and WAVE. Anything else returns the
    // zeroed fields, which fail the format check in the test.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return wav;
    // Goes from chunk to chunk, skipping unknown ones. Samples are taken only if the fmt chunk
    // came before the data chunk, because its fields decide whether they can be read.
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const std::string id = bytes.substr(at, 4);
        const size_t size = Little(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (id == "fmt ")
        {
            wav.format = static_cast<int>(Little(bytes, body, 2));
            wav.channels = static_cast<int>(Little(bytes, body + 2, 2));
            wav.rate = static_cast<int>(Little(bytes, body + 4, 4));
            // The bytes from 8 to 13 of the chunk hold the byte rate and the block size, which are
            // not needed here.
            wav.bits = static_cast<int>(Little(bytes, body + 14, 2));
        }
        else if (id == "data" && wav.format == 1 && wav.bits == 16)
            for (size_t i = body; i + 1 < body + size && i + 1 < bytes.size(); i += 2)
                wav.samples.push_back(static_cast<int16_t>(Little(bytes, i, 2)));
        // RIFF pads chunks of odd length to an even one: a body of 5 bytes starting at 20 is
        // followed by the next chunk at 26, not 25.
        at = body + size + (size & 1);
    }
    return wav;
}
} // namespace

// The alarm sound DefaultAlarmFile names by default: a short chime that starts and ends softly.
TEST(AlarmSound, IsAShortChimeInTheResourcesFolder)
{
    const std::string bytes = ::Test::ReadFile(::Test::ProgramDir() + wxS("resources/alarm.wav"));
    ASSERT_FALSE(bytes.empty()) << "no resources/alarm.wav in " << ::Test::ProgramDir();
    EXPECT_LT(bytes.size(), 200u * 1024u) << "kept small";
    const Wav wav = ReadWav(bytes);
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.bits, 16);
    ASSERT_GE(wav.channels, 1);
    ASSERT_GT(wav.rate, 0);
    ASSERT_FALSE(wav.samples.empty());
    // A frame is one sample for each channel, so 88200 stereo samples at 44100 Hz make 44100
    // frames, or one second.
    const size_t frames = wav.samples.size() / static_cast<size_t>(wav.channels);
    const double seconds = static_cast<double>(frames) / wav.rate;
    EXPECT_GE(seconds, 0.5);
    EXPECT_LE(seconds, 2.0);
    int peak = 0;
    // Widening to int first allows for -32768, whose absolute value does not fit into 16 bits.
    for (int16_t sample : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    EXPECT_GT(peak, 8000) << "audible";
    EXPECT_LT(peak, 32000) << "not clipped";
    // No click: the first and the last sample are near silence.
    EXPECT_LT(std::abs(static_cast<int>(wav.samples.front())), 1000);
    EXPECT_LT(std::abs(static_cast<int>(wav.samples.back())), 1000);
}

TEST(DefaultSkin, PathCheckRefusesWhatLeavesTheSkin)
{
    // Covers each reason for refusal, and also the paths with dots that must still pass.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"img/panel.png", true},      {"a/../b.png", true},       {"./skin.xml", true},
        {"../other/skin.xml", false}, {"img/../../x.png", false}, {"/etc/passwd", false},
        {"C:/x.png", false},          {"img\\x.png", false},      {"", false},
    };
    for (const auto& [path, inside] : cases) EXPECT_EQ(StaysInsideSkin(wxString::FromUTF8(path)), inside) << path;
}

TEST(DefaultSkin, DescriptionIsASkinOfVersionOneOrMore)
{
    const SkinDescription& skin = DefaultSkin();
    ASSERT_TRUE(skin.Ok()) << "skin.xml is not well-formed in " << SkinFolder();
    // Include errors and double definitions found during the walk are reported in this test; the
    // other skin tests do not look at them.
    for (const wxString& error : skin.Errors()) ADD_FAILURE() << error;
    const wxXmlNode* root = skin.Main().GetRoot();
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->GetName().IsSameAs(wxS("skin"), false));
    // A missing version attribute reads as 0.0 and so fails.
    EXPECT_GE(CUtil::StringToDouble(root->GetAttribute(wxS("version"), wxS("0.0"))), 1.0);

    const wxXmlNode* info = root->GetChildren();
    while (info && !NameIs(info, "info")) info = info->GetNext();
    ASSERT_TRUE(info) << "no info";
    std::map<wxString, wxString> texts;
    for (const wxXmlNode* child = info->GetChildren(); child; child = child->GetNext())
        texts[child->GetName()] = child->GetNodeContent();
    EXPECT_EQ(texts[wxS("author")], wxS("Sorvandine2 team"));
    // operator[] adds an empty text for a field that is missing, so missing and empty fields fail
    // alike.
    for (const char* field : {"version", "comment", "screenshot"}) EXPECT_FALSE(texts[field].empty()) << field;
}

TEST(DefaultSkin, WindowsHaveUniqueIdsAndTheThreeDefaultsHoldTheirItems)
{
    const SkinDescription& skin = DefaultSkin();
    ASSERT_TRUE(skin.Ok());
    std::set<wxString> ids;
    std::map<wxString, const wxXmlNode*> defaults;
    for (const wxXmlNode* window : skin.Windows())
    {
        const wxString id = window->GetAttribute(wxS("id"));
        EXPECT_FALSE(id.empty());
        EXPECT_FALSE(id.Contains(wxS("/"))) << id;
        EXPECT_TRUE(ids.insert(id).second) << "window id twice: " << id;
        // Only the value 1 marks a default window.
        if (window->GetAttribute(wxS("default")) == wxS("1")) defaults[id] = window;
    }
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"Calendar", "calendar"}, {"Event List", "eventlist"}, {"Todo List", "todolist"}};
    // The count also rules out a further default window that the list above does not name.
    ASSERT_EQ(defaults.size(), expected.size());
    for (const auto& [id, item] : expected)
    {
        ASSERT_EQ(defaults.count(id), 1u) << id;
        EXPECT_TRUE(Holds(defaults[id], item)) << id << " has no " << item;
    }
    for (const char* node : {"tooltip", "alarm", "trayicon"}) EXPECT_TRUE(skin.Node(node)) << "no " << node;
}

TEST(DefaultSkin, EveryFileItNamesIsInsideTheSkinFolder)
{
    const SkinDescription& skin = DefaultSkin();
    ASSERT_TRUE(skin.Ok());
    std::set<wxString> kinds;
    for (const FileReference& file : skin.Files())
    {
        kinds.insert(file.what.BeforeFirst(' '));
        EXPECT_TRUE(StaysInsideSkin(file.path)) << file.what << ": " << file.path;
        EXPECT_TRUE(wxFileName::FileExists(SkinFolder() + file.path)) << file.what << ": " << file.path;
    }
    // Comparing the whole set ensures that each kind of reference was found at least once;
    // otherwise the loop could pass without having checked anything.
    EXPECT_EQ(kinds, (std::set<wxString>{wxS("include"), wxS("bitmap"), wxS("script"), wxS("screenshot")}));
}

TEST(DefaultSkin, PicturesDecodeAndDivideIntoTheirFrames)
{
    const SkinDescription& skin = DefaultSkin();
    ASSERT_TRUE(skin.Ok());
    EnsurePngHandler();
    for (const auto& [id, element] : skin.Elements())
    {
        if (element.file.empty()) continue;
        SCOPED_TRACE(id.ToStdString());
        wxLogNull quiet;
        const wxImage image(SkinFolder() + element.file, wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk()) << element.file;
        EXPECT_TRUE(image.HasAlpha()) << element.file;
        // Strips are cut along their longer side; a bitmap font into as many cells as its alphabet.
        const long cells =
            element.kind == wxS("bitmapfont") ? long(element.alphabet.length()) : std::max(1L, wxAtol(element.frames));
        // Only a bitmap font can reach zero here, since the frame count is raised to at least 1
        // for the other kinds. The check also protects the division below.
        ASSERT_GT(cells, 0) << "a bitmap font needs an alphabet";
        const int length = image.GetHeight() < image.GetWidth() ? image.GetWidth() : image.GetHeight();
        // A font picture 120 pixels wide with an alphabet of 10 characters gives cells of 12
        // pixels; with 11 characters, 10 pixels would be left over and the check fails.
        EXPECT_EQ(length % cells, 0) << element.file << " into " << cells;
    }
}

TEST(DefaultSkin, TrayIconNamesAStripOfThirtyOneDays)
{
    const SkinDescription& skin = DefaultSkin();
    // Also covers a description that could not be loaded, because Node then returns null.
    ASSERT_TRUE(skin.Node("trayicon"));
    const wxString name = skin.Node("trayicon")->GetAttribute(wxS("element"));
    ASSERT_EQ(skin.Elements().count(name), 1u) << name;
    const Element& element = skin.Elements().at(name);
    EXPECT_EQ(element.kind, wxS("bitmap"));
    EXPECT_EQ(element.frames, wxS("31"));
    EnsurePngHandler();
    wxLogNull quiet;
    ExpectTrayStrip(wxImage(SkinFolder() + element.file, wxBITMAP_TYPE_PNG), element.file);
}

TEST(DefaultSkin, NamesOnlyElementsColoursAndVariablesItDefines)
{
    const SkinDescription& skin = DefaultSkin();
    ASSERT_TRUE(skin.Ok());
    // Without this and the two checks like it below, a walk that recorded nothing would pass.
    ASSERT_FALSE(skin.Uses("element").empty());
    for (const auto& [node, name] : skin.Uses("element"))
        EXPECT_EQ(skin.Elements().count(name), 1u) << node << " names the element " << name;
    ASSERT_FALSE(skin.Uses("colour").empty());
    for (const auto& [node, value] : skin.Uses("colour"))
    {
        // A colour name of the skin, or three or four numbers.
        const wxArrayString parts = wxSplit(value, ',', 0);
        bool numbers = parts.size() == 3 || parts.size() == 4;
        // Trim changes the string it is called on, so it works on a copy. Both ends are trimmed,
        // which allows spaces after the commas.
        for (const wxString& part : parts) numbers = numbers && wxString(part).Trim(false).Trim().IsNumber();
        EXPECT_TRUE(skin.Colours().count(value) || numbers) << node << " names the colour " << value;
    }
    ASSERT_FALSE(skin.Uses("variable").empty());
    for (const auto& [node, name] : skin.Uses("variable"))
        EXPECT_EQ(skin.Variables().count(name), 1u) << node << " refers to the variable " << name;
}

TEST(DefaultSkin, ScriptsAreSourceAndDefineEveryActionOfTheButtons)
{
    const SkinDescription& skin = DefaultSkin();
    ASSERT_TRUE(skin.Ok());
    // lua_close as the deleter also frees the state when an ASSERT leaves the test early.
    std::unique_ptr<lua_State, void (*)(lua_State*)> state(Lua_CreateState(), lua_close);
    ASSERT_TRUE(state);
    lua_State* L = state.get();
    size_t scripts = 0;
    // The scripts run in the order the description names them and in one shared state, so a later
    // one can use what an earlier one defined.
    for (const FileReference& file : skin.Files())
    {
        if (file.what != wxS("script")) continue;
        ++scripts;
        // Loading leaves the compiled script on the stack for lua_pcall, which removes it and runs
        // it. If either fails, the error text lies on top instead.
        ASSERT_EQ(Lua_LoadTextFile(L, SkinFolder() + file.path), 0) << lua_tostring(L, -1);
        ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
    }
    EXPECT_GT(scripts, 0u);
    ASSERT_FALSE(skin.Uses("action").empty());
    for (const auto& [node, action] : skin.Uses("action"))
    {
        // An action is a call such as Name(1); the part before the bracket has to be a global
        // function. It is only looked up, never run.
        const wxString name = action.BeforeFirst('(').Trim();
        ASSERT_TRUE(action.Contains(wxS("("))) << action;
        lua_getglobal(L, name.utf8_str());
        EXPECT_TRUE(lua_isfunction(L, -1)) << node << " runs " << action << ", which no script defines";
        // Takes the looked-up value off again, so the stack does not grow with each action.
        lua_pop(L, 1);
    }
}
