// Resource, control, command, message and timer ids of the Images panel,
// its gallery and the image search dialog.
#pragma once

#include "platform/window/Messages.h"

constexpr UINT IDD_IMAGE_SEARCH = 381;
// The search dialog's controls.
constexpr UINT IDC_SEARCH_TREE = 14145;
constexpr UINT IDC_SEARCH_FILE_TYPES = 65535;
constexpr UINT IDC_SEARCH_FILTER = 1095;
constexpr UINT IDC_SEARCH_SUBFOLDERS = 1111;
constexpr UINT IDC_SEARCH_DEFAULT = 1112;
constexpr UINT IDC_SEARCH_CLOSE = 1097;
// The Images panel: its "Image Search" button and the search request.
constexpr UINT ID_IMAGE_SEARCH = 1099;
constexpr UINT WM_IMAGE_SEARCH_REQUEST = WM_USER + 76;  // 1100
constexpr UINT IDW_IMAGE_BAR = 1057;
// Timers of the search dialog.
constexpr UINT_PTR IDT_SEARCH_PROGRESS = 1103;
constexpr UINT_PTR IDT_SEARCH_STOPPING = 1102;

void RegisterGalleryDialogs();
