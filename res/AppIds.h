// Resource ids of the application shell: the About box.
#pragma once

#include "platform/Core.h"

constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDC_ABOUT_VERSION = 1119;
constexpr UINT IDC_ABOUT_NOTICE = 1120;
constexpr UINT IDC_ABOUT_THANKS = 1121;
constexpr UINT IDC_ABOUT_WEBSITE = 1126;

void RegisterAppDialogs();
