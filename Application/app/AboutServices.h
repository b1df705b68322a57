// Composition root: what the about box is given: the loaded plug-ins, the update server, and its version
// requests, which run on the program's download thread (the same transfer as every other download).
#pragma once

#include "dialogs/DialogAbout.h"

class CSorvandine;

/// The about box's services as the application has them now.
CAboutServices MakeAboutServices(const CSorvandine& app);

/// Starts a download of url on its own thread; done runs on the GUI thread with the reply (received only
/// for an HTTP success). Null when the thread cannot start.
std::unique_ptr<CVersionRequest> StartVersionRequest(const wxString& url, CAboutServices::ReplyHandler done);
