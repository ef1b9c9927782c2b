// The CD player's disc list, cdplayer.ini: a disc's section name and the
// artist, title and track titles of its entry.
#pragma once

#include "disc/FreedbRecord.h"
#include "platform/Core.h"

// The disc id of a table of contents (0 for one that CCDReader::GetTrackCount
// finds unusable), and its section name "[id]" in upper-case hex.
DWORD CDPlayerDiscId(const BYTE* toc);
CString CDPlayerSection(const BYTE* toc);

// Reads the disc's entry from the file's text into record (artist, title and
// the track titles of the keys 0=, 1=, ... in that order); FALSE when the
// section is not there.
BOOL ReadCDPlayerEntry(const CString& text, const CString& section, CFreedbRecord& record);

// Reads the whole file; FALSE when it cannot be read or is unreasonably large.
BOOL LoadCDPlayerFile(const CString& path, CString& text);
