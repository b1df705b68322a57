// Application core: owning pointers to toolkit windows, released the toolkit's way.
#pragma once

#include <wx/window.h>

#include <memory>

/// Destroys a toolkit window with Destroy(): a top-level window is deleted once the events already
/// queued for it have been handled, so no pending event reaches a freed window.
struct CWindowDestroyer
{
    void operator()(wxWindow* window) const
    {
        if (window) window->Destroy();
    }
};

/// The owner of one toolkit window.
template <typename T> using WindowPtr = std::unique_ptr<T, CWindowDestroyer>;
