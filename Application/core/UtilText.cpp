// Application core: CUtil's text helpers: skin keywords, lists, numbers and colours in their stored
// forms, names and paths, GUID text, the UTF-8 reader, hot-key labels, links and the script stack dump.
#include "core/Util.h"
#include "core/Log.h"
#include "core/MessageFunnel.h"
#include "platform/Desktop.h"
#include "platform/SystemRandom.h"
#include "platform/Process.h"
#include "core/TextLink.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>

extern "C"
{
#include <lua.h>
}

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace
{
struct Keyword
{
    const char* text;
    int value;
};

// The tables' texts are what skins store; the values are those of core/SkinKeywords.h.
const Keyword ALIGN_KEYWORDS[] = {
    {"TOP-LEFT", 1},      {"TOP-CENTER", 2},    {"TOP-RIGHT", 4},       {"CENTER-LEFT", 16},    {"CENTER", 32},
    {"CENTER-RIGHT", 64}, {"BOTTOM-LEFT", 256}, {"BOTTOM-CENTER", 512}, {"BOTTOM-RIGHT", 1024},
};
const Keyword SCALING_KEYWORDS[] = {{"NONE", 0}, {"STRETCH", 1}, {"UNIFORM", 2}, {"TILE", 3}};
const Keyword EFFECT_KEYWORDS[] = {{"NORMAL", 0}, {"SHADOW", 1}, {"BORDER", 2}};

/// Whether the text is the keyword, ignoring case. Keywords are ASCII: an ASCII text is compared in place
/// (layouts read these words for every list row), any other text as the toolkit compares ignoring case.
bool IsKeyword(const wxString& text, const char* keyword)
{
    const size_t length = strlen(keyword);
    if (text.length() != length) return false;
    for (size_t i = 0; i < length; ++i)
    {
        const wxUniChar c = text[i];
        if (!c.IsAscii()) return text.IsSameAs(wxString::FromAscii(keyword), false);
        if (tolower(static_cast<unsigned char>(static_cast<char>(c))) !=
            tolower(static_cast<unsigned char>(keyword[i])))
            return false;
    }
    return true;
}

template <size_t N> bool FindValue(const Keyword (&table)[N], const wxString& text, int& value)
{
    for (const Keyword& keyword : table)
        if (IsKeyword(text, keyword.text))
        {
            value = keyword.value;
            return true;
        }
    return false;
}

template <size_t N> bool FindText(const Keyword (&table)[N], int value, wxString& text)
{
    for (const Keyword& keyword : table)
        if (keyword.value == value)
        {
            text = wxString::FromAscii(keyword.text);
            return true;
        }
    return false;
}

/// The value of the leading sign and digits after leading white space; 0 when there are none.
int LeadingInt(const wxString& text)
{
    return static_cast<int>(std::wcstol(static_cast<const wchar_t*>(text.wc_str()), nullptr, 10));
}

/// strtod over the whole text in the C library's current locale; false when it stops early.
bool ConvertDouble(const wxString& text, double& value)
{
    const std::string narrow = text.ToStdString();
    char* end = nullptr;
    value = std::strtod(narrow.c_str(), &end);
    return end && *end == '\0';
}

/// A URI scheme ("http" of "http://..."), lower-cased; empty when the text has none. One letter
/// before the colon counts as no scheme (a drive letter, not a protocol).
wxString SchemeOf(const wxString& target)
{
    const int colon = target.Find(':');
    if (colon < 2) return wxEmptyString;
    for (int i = 0; i < colon; ++i)
    {
        const wxUniChar c = target[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other)) return wxEmptyString;
    }
    return target.Left(colon).Lower();
}
/// Whether opening the file would start a program rather than show a document: a desktop entry, or a
/// regular file the user may execute. Links come from calendars others write, so these are never opened.
bool IsLaunchable(const wxFileName& file)
{
    if (file.GetExt().Lower() == wxS("desktop")) return true;
    return wxFileName::FileExists(file.GetFullPath()) && file.IsFileExecutable();
}
} // namespace

wxString CUtil::FlagText(const wxString& text) { return StringToInt(text) != 0 ? wxS("1") : wxS("0"); }

int CUtil::StringToAlign(const wxString& text)
{
    int value;
    if (FindValue(ALIGN_KEYWORDS, text, value)) return value;
    LogWarning(wxS("Unknown align: %s"), text);
    return 1;
}

wxString CUtil::AlignToString(int align)
{
    wxString text;
    if (!FindText(ALIGN_KEYWORDS, align, text)) LogWarning(wxS("Unknown align: %i"), align);
    return text;
}

int CUtil::StringToScaling(const wxString& text)
{
    int value;
    if (FindValue(SCALING_KEYWORDS, text, value)) return value;
    LogWarning(wxS("Unknown scaling: %s"), text);
    return 0;
}

wxString CUtil::ScalingToString(int scaling)
{
    wxString text;
    if (!FindText(SCALING_KEYWORDS, scaling, text)) LogWarning(wxS("Unknown scaling: %i"), scaling);
    return text;
}

int CUtil::StringToEffect(const wxString& text)
{
    int value;
    if (FindValue(EFFECT_KEYWORDS, text, value)) return value;
    LogWarning(wxS("Unknown effect: %s"), text);
    return 0;
}

wxString CUtil::EffectToString(int effect)
{
    wxString text;
    if (!FindText(EFFECT_KEYWORDS, effect, text)) LogWarning(wxS("Unknown effect: %i"), effect);
    return text;
}

int CUtil::StringToInt(const wxString& text) { return LeadingInt(text); }

wxArrayInt CUtil::StringToIntArray(const wxString& text)
{
    wxArrayInt values;
    if (text.empty()) return values;
    size_t start = 0;
    for (;;)
    {
        values.Add(LeadingInt(text.Mid(start)));
        const size_t comma = text.find(',', start);
        if (comma == wxString::npos) break;
        start = comma + 1;
    }
    return values;
}

wxString CUtil::IntArrayToString(const wxArrayInt& values)
{
    wxString text;
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (i) text += wxS(",");
        text += wxString::Format(wxS("%i"), values[i]);
    }
    return text;
}

wxArrayString CUtil::StringToArray(const wxString& text, const wxString& delimiters)
{
    wxArrayString pieces;
    wxString piece;
    for (wxUniChar c : text)
    {
        if (delimiters.Find(c) != wxNOT_FOUND)
        {
            if (!piece.empty()) pieces.Add(piece);
            piece.clear();
        }
        else
            piece += c;
    }
    if (!piece.empty()) pieces.Add(piece);
    return pieces;
}

wxString CUtil::ArrayToString(const wxArrayString& items)
{
    wxString text;
    for (const wxString& item : items)
    {
        if (!text.empty()) text += wxS(";");
        text += item;
    }
    return text;
}

wxColour CUtil::StringToColour(const wxString& text)
{
    wxArrayInt values = StringToIntArray(text);
    while (values.size() < 4) values.Add(255);
    auto byte = [](int value) { return static_cast<unsigned char>(value & 0xFF); };
    return wxColour(byte(values[0]), byte(values[1]), byte(values[2]), byte(values[3]));
}

wxString CUtil::ColourToString(const wxColour& colour)
{
    return wxString::Format(wxS("%i,%i,%i,%i"), colour.Red(), colour.Green(), colour.Blue(), colour.Alpha());
}

double CUtil::StringToDouble(wxString text)
{
    double value;
    if (ConvertDouble(text, value)) return value;
    // Skins write a decimal point; a locale with a decimal comma reads it after this swap.
    text.Replace(wxS("."), wxS(","));
    ConvertDouble(text, value);
    return value;
}

void CUtil::SplitNameNumber(const wxString& name, wxString& base, int* number)
{
    const wxString whole = name; // base may be the same object as name
    const int dot = whole.Find('.', true);
    if (dot != wxNOT_FOUND)
    {
        const wxString digits = whole.Mid(dot + 1);
        bool allDigits = !digits.empty();
        for (wxUniChar c : digits)
            if (c < '0' || c > '9') allDigits = false;
        if (allDigits)
        {
            base = whole.Left(dot);
            if (number)
            {
                long value = 0;
                digits.ToLong(&value);
                *number = static_cast<int>(value);
            }
            return;
        }
    }
    base = whole;
    if (number) *number = 0;
}

int CUtil::CompareNamesWithoutNumber(const wxString& first, const wxString& second)
{
    wxString firstBase, secondBase;
    SplitNameNumber(first, firstBase, nullptr);
    SplitNameNumber(second, secondBase, nullptr);
    return firstBase.CmpNoCase(secondBase);
}

wxString CUtil::EscapeSlashes(wxString text)
{
    text.Replace(wxS("/"), wxS("_#FS#_"));
    return text;
}

wxString CUtil::UnescapeSlashes(wxString text)
{
    text.Replace(wxS("_#FS#_"), wxS("/"));
    return text;
}

wxString CUtil::EscapeFileName(wxString fileName)
{
    fileName.Replace(wxS("%"), wxS("%25"));
    fileName.Replace(wxS("#"), wxS("%23"));
    return fileName;
}

wxBitmapType CUtil::GetImageType(const wxString& fileName)
{
    const wxString name = fileName.Lower();
    if (name.EndsWith(wxS("png"))) return wxBITMAP_TYPE_PNG;
    if (name.EndsWith(wxS("jpg")) || name.EndsWith(wxS("jpeg"))) return wxBITMAP_TYPE_JPEG;
    if (name.EndsWith(wxS("bmp"))) return wxBITMAP_TYPE_BMP;
    if (name.EndsWith(wxS("ico"))) return wxBITMAP_TYPE_ICO;
    return wxBITMAP_TYPE_ANY;
}

wxString CUtil::ShortenForLog(const wxString& text, size_t maxLength)
{
    if (text.length() <= maxLength) return text;
    return text.Left(maxLength) +
           wxString::Format(wxS("... (%lu characters)"), static_cast<unsigned long>(text.length()));
}

wxString CUtil::CreateGUID()
{
    unsigned char bytes[16];
    // A GUID only has to be unique: the clock bytes of a failed kernel source serve as well.
    Platform::RandomBytes(bytes, sizeof bytes);
    // The bytes are a GUID structure in memory: its third field (bytes 6-7, little-endian) carries the
    // version 4 in its top nibble, the first byte of the fourth field the variant bits 10.
    bytes[7] = static_cast<unsigned char>((bytes[7] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    return wxString::Format(wxS("{%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x}"), bytes[0],
                            bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9],
                            bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
}

wxString CUtil::FromUTF8(const char* bytes)
{
    if (!bytes) return wxEmptyString;
    // Most texts read from calendars (UIDs, dates, names) are ASCII, which UTF-8 leaves as it is: they are
    // widened in one pass, without the checking converter.
    const auto* units = reinterpret_cast<const unsigned char*>(bytes);
    size_t length = 0;
    while (units[length] && units[length] < 0x80) ++length;
    if (!units[length])
    {
        constexpr size_t SHORT_TEXT = 128; // widened on the stack, then copied once
        if (length > SHORT_TEXT) return wxString::FromAscii(bytes, length);
        wchar_t wide[SHORT_TEXT];
        std::copy(units, units + length, wide);
        return wxString(wide, length);
    }
    wxString text = wxString::FromUTF8(bytes);
    if (text.empty() && *bytes) text = wxString(bytes, wxCSConv(wxFONTENCODING_CP1252));
    return text;
}

wxString CUtil::GetHotkeyLabel(const wxString& function)
{
    wxString label = function;
    label.Replace(wxS("Hotkey_"), wxEmptyString);
    label.Replace(wxS("_"), wxS(" "));
    return wxGetTranslation(label);
}

wxString CUtil::GetLinkOpenTarget(const wxString& target)
{
    if (target.empty()) return wxEmptyString;
    const wxString scheme = SchemeOf(target);
    if (scheme.empty())
    {
        // A local path: absolute and as a file URI, so the opener never reads it as an option.
        wxFileName file(target);
        file.MakeAbsolute();
        return IsLaunchable(file) ? wxString() : wxFileName::FileNameToURL(file);
    }
    if (scheme == wxS("file")) return IsLaunchable(wxFileName::URLToFileName(target)) ? wxString() : target;
    if (scheme == wxS("http") || scheme == wxS("https") || scheme == wxS("mailto")) return target;
    return wxEmptyString;
}

void CUtil::OpenLink(const CTextLink* link)
{
    if (!link) return;
    const wxString& target = link->target;
    if (!target.Contains(wxS("://")) && !wxFileName::FileExists(target))
    {
        const wxString folder = wxFileName(target).GetPath(wxPATH_GET_VOLUME);
        if (!folder.empty() && wxFileName::DirExists(folder) &&
            CMessageFunnel::AskYesNo(_("Do you want to create the file?"),
                                     wxString::Format(_("The file does not exist:\n%s"), target)) == wxID_YES)
        {
            {
                wxLogNull quiet;
                wxFFile created(target, wxS("w"));
            }
            if (!wxFileName::FileExists(target))
            {
                wxFileName full(target);
                full.MakeAbsolute();
                CMessageFunnel::ShowError(wxString::Format(_("Unable to create the file \"%s\"."), full.GetFullPath()),
                                          _("The folder does not have write permissions."));
                return;
            }
        }
    }
    const wxString uri = GetLinkOpenTarget(target);
    if (uri.empty())
    {
        LogWarning(wxS("Not opening the link \"%s\": only web, mail and file links are opened."), target);
        return;
    }
    Platform::OpenWithDesktop(uri);
}

void CUtil::DumpLuaStack(lua_State* L)
{
    const int top = lua_gettop(L);
    LogDebug(wxS("Stack size: %i"), top);
    for (int i = 1; i <= top; ++i)
    {
        const int index = i - top - 1;
        switch (lua_type(L, i))
        {
        case LUA_TBOOLEAN:
            LogDebug(wxS("%i - Boolean: %s"), index, lua_toboolean(L, i) ? wxS("true") : wxS("false"));
            break;
        case LUA_TNUMBER: LogDebug(wxS("%i - Number: %g"), index, static_cast<double>(lua_tonumber(L, i))); break;
        case LUA_TSTRING: LogDebug(wxS("%i - String: %s"), index, FromUTF8(lua_tostring(L, i))); break;
        default: LogDebug(wxS("%i - Unknown: %s"), index, wxString::FromAscii(lua_typename(L, lua_type(L, i)))); break;
        }
    }
}

bool CUtil::IsNear(int value, int target, int tolerance)
{
    const long long offset = static_cast<long long>(value) - target + tolerance;
    return offset >= 0 && offset <= 2LL * tolerance;
}

wxString CUtil::EscapeHtml(const wxString& text)
{
    wxString escaped;
    escaped.reserve(text.length());
    for (const wxUniChar c : text)
    {
        switch (c.GetValue())
        {
        case '&': escaped += wxS("&amp;"); break;
        case '<': escaped += wxS("&lt;"); break;
        case '>': escaped += wxS("&gt;"); break;
        case '"': escaped += wxS("&quot;"); break;
        case '\'': escaped += wxS("&#39;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}
