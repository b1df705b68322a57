// Skin model: CColor's keys and its adjusted value.
#include "skin/Color.h"

#include "core/Log.h"
#include "core/Util.h"

namespace
{
wxString FormatDouble(double value) { return wxString::Format(wxS("%f"), value); }
} // namespace

CColor::CColor(const wxString& name) : m_Name(name), m_Base(0, 0, 0, 255) { Update(); }

void CColor::Set(const wxString& key, const wxString& value)
{
    if (key.CmpNoCase(wxS("color")) == 0)
        m_Base = CUtil::StringToColour(value);
    else if (key.CmpNoCase(wxS("hue")) == 0)
        m_Hue = CUtil::StringToDouble(value);
    else if (key.CmpNoCase(wxS("saturation")) == 0)
        m_Saturation = CUtil::StringToDouble(value);
    else if (key.CmpNoCase(wxS("value")) == 0)
        m_Value = CUtil::StringToDouble(value);
    else if (key.CmpNoCase(wxS("brightness")) == 0)
        m_Brightness = CUtil::StringToDouble(value);
    else if (key.CmpNoCase(wxS("contrast")) == 0)
        m_Contrast = CUtil::StringToDouble(value);
    else
    {
        LogWarning(wxS("CColor::Set(): Unknown field: %s"), key);
        return;
    }
    Update();
}

wxString CColor::Get(const wxString& key) const
{
    if (key.CmpNoCase(wxS("color")) == 0) return CUtil::ColourToString(m_Adjusted);
    if (key.CmpNoCase(wxS("hue")) == 0) return FormatDouble(m_Hue);
    if (key.CmpNoCase(wxS("saturation")) == 0) return FormatDouble(m_Saturation);
    if (key.CmpNoCase(wxS("value")) == 0) return FormatDouble(m_Value);
    if (key.CmpNoCase(wxS("brightness")) == 0) return FormatDouble(m_Brightness);
    if (key.CmpNoCase(wxS("contrast")) == 0) return FormatDouble(m_Contrast);
    LogWarning(wxS("CColor::Get(): Unknown field: %s"), key);
    return wxEmptyString;
}

void CColor::Update()
{
    m_Adjusted = CUtil::AdjustColour(m_Base, m_Hue, m_Saturation, m_Value, m_Brightness, m_Contrast);
}

void CColor::SetAdjustment(double hue, double saturation, double value, double brightness, double contrast)
{
    m_Hue = hue;
    m_Saturation = saturation;
    m_Value = value;
    m_Brightness = brightness;
    m_Contrast = contrast;
}
