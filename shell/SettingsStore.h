// Loading and storing the settings record at start-up and shut-down, and the
// one-time import of an older release's machine settings.
#pragma once

#include "platform/Core.h"
#include "platform/system/MachineSettings.h"
#include "shell/Settings.h"

// Start-up: reads dataFolder + "/settings.ini" into settings and clears
// bNoSettings; when the file is missing, sets bNoSettings, gives the image
// browser's start folder its value (the shared folder, or else the program
// folder, followed by "/Backgrounds"), and, when the older release's machine
// key "SOFTWARE\Vinacle" exists in machineFile, clears bNoSettings again and
// imports it. "Error 1140" on failure.
void LoadSettings(CSettings& settings, BYTE& bNoSettings, const CString& dataFolder, const CString& sharedFolder,
                  const CString& programFolder, const char* machineFile = MachineSettingsPath());

// Copies each value of the older release present in the key into settings,
// each brought into the range the program writes. "Error 1090" on failure.
void ImportRegistrySettings(CSettings& settings, const CMachineKey& key);

// Shut-down: writes settings.ini safely (a temporary file renamed over the
// old one); when it cannot be created, creates the data folder and tries
// once more. A file that still cannot be created is skipped without a
// message; a failed write shows "Error 1105" and leaves the old file. TRUE
// when the new file is in place.
BOOL StoreSettings(const CSettings& settings, const CString& dataFolder);

// The shared folder named by the machine key "Software\Vinacle" (value
// "Directory"), "" when there is none. "Error 1211" on failure.
CString GetSharedFolder(const char* machineFile = MachineSettingsPath());
