// Task list plug-in: the MD5 digest (RFC 1321) the task service's request signatures are made with.
#pragma once

#include <wx/string.h>

/// The MD5 digest of length bytes at data as 32 upper-case hexadecimal digits, two per byte in digest
/// order. Callers pass UTF-8 bytes and lower the text where the service wants lower case.
wxString MD5Hex(const char* data, int length);
