#include "shell/Tavrel6App.h"

CTavrel6App theApp;

CTavrel6App::CTavrel6App() : CWinApp("Vinacle") {}

CTavrel6App::~CTavrel6App() = default;

BOOL CTavrel6App::InitInstance() { return FALSE; }

int CTavrel6App::ExitInstance() { return CWinApp::ExitInstance(); }
