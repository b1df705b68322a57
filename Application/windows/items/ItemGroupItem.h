// Skin items: CItemGroupItem, one row of a list item: a group of the row template's children plus the
// row's own content, a line of icons followed by laid-out text with links in the layers the list gives it,
// or a background picture stretched over the row (separator rows). Owns its layers, text runs, links and
// background.
#pragma once

#include "windows/items/ItemGroup.h"
#include "skin/Appearance.h"

#include <wx/datetime.h>
#include <wx/variant.h>

#include <functional>
#include <memory>

class CElementFont;

class CItemGroupItem : public CItemGroup
{
public:
    CItemGroupItem(CSkin* skin, CWindowContainer* window);
    /// Copies the row with deep copies of its layers, runs and links and a clone of its background; the
    /// copy starts without date and data.
    CItemGroupItem(const CItemGroupItem& other);
    ~CItemGroupItem() override;

    std::unique_ptr<CItem> Clone() const override;
    /// Places the background (when there is one) inside the row's padding and measures it, then creates the
    /// children.
    void Create() override;
    /// Measures the row at the parent width (once per text) and gives it that width, then lays out the
    /// children.
    int ResolveX(int parentWidth, CItem* previous) override;
    int ResolveY(int parentHeight, CItem* previous) override;
    void SetRect(const wxSize& parentSize) override;
    void Move(const wxPoint& offset) override;
    /// Link hover states and the cursor, then the children.
    EventResult OnMouseMove(wxMouseEvent& event) override;
    /// Presses a link under the mouse, else the children's handling.
    EventResult OnLeftDown(wxMouseEvent& event) override;
    /// Opens a pressed link under the mouse, else the children's handling.
    EventResult OnLeftUp(wxMouseEvent& event) override;
    /// "text" gives the row's text (read only: scripts see what a row shows); the other keys are the item's.
    wxString Get(const wxString& key) override;

    /// Stores the text and drops the runs, links and measured size (redone at the next layout); the same
    /// text again keeps them (a reused row is not measured anew).
    void SetText(const wxString& text);
    const wxString& GetText() const { return m_Text; }
    /// Stores the date and gives it to every time item among the children.
    void SetDate(const wxDateTime& date);
    const wxDateTime& GetDate() const { return m_Date; }
    void SetUID(const wxString& uid) { m_UID = uid; }
    const wxString& GetUID() const { return m_UID; }
    /// Which occurrence of its item the row shows, for the list's reuse of rows (invalid: the item).
    void SetOccurrence(const wxDateTime& occurrence) { m_Occurrence = occurrence; }
    const wxDateTime& GetOccurrence() const { return m_Occurrence; }
    void SetData(const wxVariant& data) { m_Data = data; }
    const wxVariant& GetData() const { return m_Data; }
    /// The index of the list template the row was made from; -1 for a template itself or a separator row.
    void SetTemplateIndex(int index) { m_TemplateIndex = index; }
    int GetTemplateIndex() const { return m_TemplateIndex; }
    void SetMultiline(bool multiline) { m_Multiline = multiline; }
    bool IsMultiline() const { return m_Multiline; }
    /// Takes the layers over, replacing the old ones.
    void SetAppearances(CAppearanceCopies appearances);
    const CAppearanceCopies& GetAppearances() const { return m_Appearances; }
    /// Takes the background item over, replacing the old one.
    void SetBackground(std::unique_ptr<CItem> background);
    CItem* GetBackground() const { return m_Background.get(); }

    /// The first layer with a background, else the last layer whose element is a font; null for none.
    CAppearance* GetTextLayer() const;
    /// GetTextLayer of a row with the layers (and a background or not).
    static CAppearance* TextLayerOf(CSkin* skin, const CAppearanceCopies& layers, bool background);
    /// The row's rectangle inset by the text layer's padding; empty without a text layer.
    wxRect GetTextRect() const;
    /// The text layer's horizontal (left + right) and vertical (top + bottom) padding; 0 without one.
    wxSize GetTextPadding() const;
    /// Lays the icons and the text out for the width; returns their size (and stores the runs and links).
    wxSize Measure(int width);
    /// The measured size of icons and text (or the background's size); (0, 0) before measuring.
    wxSize GetMeasuredSize() const { return wxSize(m_MeasuredWidth, m_MeasuredHeight); }
    /// Draws the icons and the text (or the background) onto the target; returns what the text covered.
    wxRect DrawRow(wxImage& target);
    /// Draws the laid-out text in the text layer; logs at info level when that layer has no font.
    wxRect DrawItem(wxImage& target);
    const CTextRun* GetTextRuns() const { return m_TextRuns.get(); }
    const CTextLinks& GetLinks() const { return m_Links; }

private:
    /// The font of a layer's element, or null.
    CElementFont* FontOf(const CAppearance* layer) const;
    /// The link under a point (layout coordinates), or null.
    CTextLink* LinkAt(const wxPoint& point) const;
    void SetCursor(bool hand);

    bool m_Multiline = true;
    int m_TemplateIndex = -1;
    wxString m_UID;
    wxString m_Text;
    std::unique_ptr<CTextRun> m_TextRuns;
    CTextLinks m_Links;
    int m_MeasuredWidth = 0;
    int m_MeasuredHeight = 0;
    std::unique_ptr<CItem> m_Background;
    CAppearanceCopies m_Appearances;
    wxDateTime m_Date;
    wxDateTime m_Occurrence;
    wxVariant m_Data;
};
