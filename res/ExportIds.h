// Resource ids of the template dialogs, the New Document dialog, the
// alignment wizard and the export dialog.
#pragma once

#include "platform/system/Types.h"

constexpr UINT IDD_NEW_DOCUMENT = 280;
constexpr UINT IDD_CHANGE_TEMPLATE = 282;
constexpr UINT IDD_ALIGN_WIZARD = 390;
constexpr UINT IDD_EXPORT_IMAGE = 440;

// Registers the templates above (called from RegisterProgramResources).
void RegisterExportDialogs();
