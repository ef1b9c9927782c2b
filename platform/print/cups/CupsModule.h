// The CUPS print system is a loadable module of its own, which a process loads
// the first time it asks for its print system (PrintSystem.cpp): a process
// that never prints never loads libcups and the libraries it brings (TLS,
// Kerberos, service discovery).
#pragma once

#include "platform/print/PrintSystem.h"

// The module's one entry: its print system, which lives as long as the process.
extern "C" __attribute__((visibility("default"))) CPrintSystem* VinacleCupsPrintSystem();
using CupsPrintSystemEntry = decltype(&VinacleCupsPrintSystem);
inline constexpr char kCupsPrintSystemEntry[] = "VinacleCupsPrintSystem";
