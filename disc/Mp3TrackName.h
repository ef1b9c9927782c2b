// Track names of MP3 files on a data disc: from the file name and from the
// ID3 tag's artist and title.
#pragma once

#include "platform/Core.h"

// From a file's path: the name without folder and extension, "_" as blanks,
// dashes tidied, each word capitalised. A UTF-8 name becomes Windows-1252.
CString Mp3TrackName(const CString& path);

// From the tag: the artist's text, then, when the tag has a title frame,
// "-" (only after a non-empty artist) and the title's text, tidied as a
// name; "" when the tag gives neither. A title frame with an empty text
// still adds the "-".
CString Mp3TagName(const CString& artist, const CString& title, BOOL hasTitle);
// As above, the title frame taken as present when its text is not empty.
CString Mp3TagName(const CString& artist, const CString& title);
CString CleanMp3TagName(const CString& name);

// The lower- and upper-case forms of a Windows-1252 letter (ASCII, the
// accented letters, the ligature and the letters with caron); any other byte
// is returned as it is.
char LowerAnsi(char c);
char UpperAnsi(char c);
