// Skin model: CColor, a named colour of a skin with its hue, saturation, value, brightness and contrast
// adjustment. Items keep colours as names or component texts and resolve them at draw time
// (CSkin::GetColor), so a change shows at the next redraw.
#pragma once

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
    void SetAdjustment(double hue, double saturation, double value, double brightness, double contrast);

private:
    wxString m_Name;
    wxColour m_Base;
    wxColour m_Adjusted;
    double m_Hue = 0, m_Saturation = 0, m_Value = 0, m_Brightness = 0, m_Contrast = 0;
};
