// The known folders of the desktop (XDG) and the program's own folder.
#pragma once

#include "platform/strings/String.h"

enum class KnownFolder {
  Documents,  // the user's documents folder
  Pictures,   // the user's pictures folder
  LocalData,  // the user's local data folder (the program adds "/Vinacle")
  Program,    // the installed data folder (share/vinacle): Backgrounds, default designs, the web shortcut
};

// The folder without a trailing "/"; "" when the desktop knows none.
// create makes a missing folder (as the local data lookup asks).
CString AfxGetKnownFolder(KnownFolder folder, bool create = false);
// Replaces the program folder (tests, or a build tree run in place).
void AfxSetProgramFolder(const char* folder);
// The program folder for a running program's file: a "share/vinacle"
// folder beside it that holds the default designs (a build tree run in
// place), else
// "../share/vinacle" beside it (an installed tree moved elsewhere), else the
// installed data folder.
CString AfxFindProgramFolder(const char* programPath);
// Makes a folder and every missing folder above it; TRUE when it exists
// afterwards. On failure reason (when given) names the folder that could
// not be made and the system's text for why.
BOOL AfxCreateFolderPath(const char* path, CString* reason = nullptr);
// The system's text for an error number ("No such file or directory").
CString AfxErrorText(int osError);
