// Calendar data: the host functions the executable exports to plug-ins (C linkage, by these names).
// Plug-ins bind to them when they are loaded; the program calls some of them itself.
#pragma once

extern "C" {
/// Writes the text unchanged to the log: level 1 error, 2 warning, 4 information, 8 verbose, any other
/// value debug. A "%" in the text is an ordinary character. Safe from any thread.
void Sorvandine_Log(int level, const wchar_t* text);
}
