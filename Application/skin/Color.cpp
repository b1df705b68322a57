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
    else if (double* field = m_Adjustment.Field(key))
        *field = CUtil::StringToDouble(value);
    else
    {
        LogWarning(wxS("CColor::Set(): Unknown field: %s"), key);
        return;
    }
    Update();
}

wxString CColor::Get(const wxString& key) const
{
    // With an adjustment in force this text differs from what Set stored, so writing it back
    // through Set makes the adjusted colour the new base and adjusts it a second time.
    if (key.CmpNoCase(wxS("color")) == 0) return CUtil::ColourToString(m_Adjusted);
    if (const double* field = m_Adjustment.Field(key)) return FormatDouble(*field);
    LogWarning(wxS("CColor::Get(): Unknown field: %s"), key);
    return wxEmptyString;
}

// Starts from m_Base each time, not from the previous m_Adjusted, so repeated calls do not pile
// the adjustment up.
void CColor::Update() { m_Adjusted = CUtil::AdjustColour(m_Base, m_Adjustment); }

void CColor::SetAdjustment(const ColourAdjustment& adjustment) { m_Adjustment = adjustment; }
