// Skin items: CItemText, a fixed text (translated, wrapped, with markup and clickable links) drawn with
// one appearance. Owns the runs and links of its last layout. Also the appearance keys the text-like
// items (text, month, year) share.
#pragma once

#include "windows/shell/Item.h"
#include "skin/Appearance.h"

#include <functional>
#include <memory>

class CItemText : public CItem
{
public:
    CItemText(CSkin* skin, CWindowContainer* window);
    /// Copies every key; the copy lays its own runs and links out at its first layout.
    CItemText(const CItemText& other);
    ~CItemText() override;

    std::unique_ptr<CItem> Clone() const override { return std::make_unique<CItemText>(*this); }
    /// The base's Create; the text is laid out again at the next ResolveX.
    void Create() override;
    /// Lays the text out (system fonts) once the parent's width is known, then resolves as the base.
    int ResolveX(int parentWidth, CItem* previous) override;
    wxRect Draw(wxImage& target, bool full) override;

    /// One skin tooltip over each run of a link, showing the link's target.
    void CreateTooltips() override;
    /// Links: hover (state 2, hand cursor), press (state 3) and a release on the pressed link opens it.
    EventResult OnMouseMove(wxMouseEvent& event) override;
    EventResult OnLeftDown(wxMouseEvent& event) override;
    EventResult OnLeftUp(wxMouseEvent& event) override;

    /// "element", "color", "align", "effect", "effectcolor", "text", "lines"; others as the base.
    void Set(const wxString& key, const wxString& value) override;
    wxString Get(const wxString& key) override;

    /// The appearance the node reader fills (link colour, padding and indent have no key of their own).
    CAppearance& GetAppearance() { return m_Appearance; }
    const wxString& GetText() const { return m_Text; }
    /// Size of the laid-out text; (0, 0) before a layout and for bitmap fonts.
    const wxSize& GetTextSize() const { return m_TextSize; }
    const CTextLinks& GetLinks() const { return m_Links; }

    /// The keys every text-like item shares ("element", "color", "align", "effect", "effectcolor"), key
    /// in lower case. false for another key.
    static bool SetAppearanceKey(CAppearance& appearance, const wxString& key, const wxString& value);
    static bool GetAppearanceKey(const CAppearance& appearance, const wxString& key, wxString& value);

private:
    /// The link under the point (layout coordinates), or null; onText tells whether the point is on the text.
    CTextLink* LinkAt(const wxPoint& point, bool& onText) const;
    void SetCursor(bool hand);

    CAppearance m_Appearance;
    wxString m_Text;
    wxSize m_TextSize;
    std::unique_ptr<CTextRun> m_Runs; ///< point into m_Links: dropped first
    CTextLinks m_Links;
    int m_Lines = 0; ///< most lines shown; 0 no limit
};
