// Skin model: CColor, a named colour of a skin with its hue, saturation, value, brightness and contrast
// adjustment. Items keep colours as names or component texts and resolve them at draw time
// (CSkin::GetColor), so a change shows at the next redraw.
#pragma once

#include "core/ColourAdjustment.h"

#include <wx/colour.h>
#include <wx/string.h>

class CColor
{
public:
    /// Base colour opaque black, no adjustment; the adjusted colour is computed from them at once.
    explicit CColor(const wxString& name);

    /// Sets the value of the key ("color", "hue", "saturation", "value", "brightness", "contrast",
    /// ignoring case) and recomputes the adjusted colour; an unknown key logs a warning only.
    void Set(const wxString& key, const wxString& value);
    /// The value of the key as text; "color" gives the ADJUSTED colour. An unknown key logs a warning
    /// and gives "".
    wxString Get(const wxString& key) const;

    /// Recomputes the adjusted colour from the base colour and the adjustment (alpha kept). The setters
    /// below do not: a reader sets what it has, then calls this once.
    void Update();

    const wxString& GetName() const { return m_Name; }
    /// The colour to draw with: the base colour after the adjustment.
    const wxColour& GetColour() const { return m_Adjusted; }
    const wxColour& GetBaseColour() const { return m_Base; }
    void SetBaseColour(const wxColour& colour) { m_Base = colour; }
    /// Takes the adjustment; the colour drawn with changes at the next Set.
    void SetAdjustment(const ColourAdjustment& adjustment);

private:
    wxString m_Name;
    wxColour m_Base;
    wxColour m_Adjusted;
    ColourAdjustment m_Adjustment;
};
