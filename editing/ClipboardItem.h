// The program's own clipboard record ("Vinacle300"): one text or track-list
// item as its record bytes. Reading it takes bytes from any program, so the
// reader accepts only a text or track list and brings it into the shape
// the editing code relies on.
#pragma once

#include <vector>

#include "platform/Core.h"

class CRichChild;

// The record of a text or track-list item, its link flag written as 0.
std::vector<BYTE> WriteClipboardItem(CRichChild* item);
// A new item from record bytes, or null when they hold no whole text or
// track-list record. Never throws.
CRichChild* ReadClipboardItem(const std::vector<BYTE>& bytes);
