// Skin windows: CWindowBase, what every skin window has (id, skin, position, size, state) around its
// native window.
#pragma once

#include "windows/WindowImplWin32.h"

#include <memory>

wxDECLARE_EVENT(wxEVT_DELAYED_REDRAW, wxCommandEvent);

/// Visibility states; values above 1 are used while fading.
enum WindowState
{
    WINDOW_STATE_SHOWN = 0,
    WINDOW_STATE_HIDDEN = 1,
    WINDOW_STATE_EMPTY = 4, ///< hidden because all its content items are empty
};

class CWindowBase : public wxEvtHandler
{
public:
    CWindowBase(const wxString& id, const wxString& skinName);
    /// Destroys the native window.
    ~CWindowBase() override;

    /// Window id; a copy carries a dot and a copy number from 1.
    wxString Id;

    wxString GetSkinName() const { return m_SkinName; }
    /// The stored position.
    wxPoint GetPosition() const { return m_Position; }
    wxSize GetSize() const { return m_Size; }
    int GetState() const { return m_State; }
    /// The native window.
    CWindowImplWin32* GetImpl() const { return m_Impl.get(); }

    /// CUtil::ScaleSize for the window's skin and id (the default value for null).
    static wxSize ScaleSize(int width, int height, const CWindowBase* window, bool inverse);

    /// Draws the window (fully when full). Not built yet: only invalidates the native window, which
    /// draws nothing of the skin.
    virtual void Redraw(bool full, bool refreshBackground);
    /// Moves the native window; with useActual false the stored position becomes (x, y).
    virtual void Move(int x, int y, bool useActual);
    virtual void Show();
    virtual void Hide(bool immediately);

protected:
    std::unique_ptr<CWindowImplWin32> m_Impl;
    wxString m_SkinName;
    wxPoint m_Position;
    wxSize m_Size;
    int m_State = WINDOW_STATE_HIDDEN;
};
