// Track names of MP3 files on a data disc: from the file name and from the
// ID3 tag's artist and title.
#pragma once

#include "platform/Core.h"

// From a file's path: the name without folder and extension, "_" as blanks,
// dashes tidied, each word capitalised. A UTF-8 name becomes Windows-1252.
CString Mp3TrackName(const CString& path);

// From the tag: "artist-title", either part alone when the other is empty,
// tidied as a name; "" when the tag gives neither.
CString Mp3TagName(const CString& artist, const CString& title);
CString CleanMp3TagName(const CString& name);
