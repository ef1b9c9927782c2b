// Entry point: the platform runs the application object's start-up and loop.
#include "shell/Tavrel6App.h"

int main(int argc, char** argv) {
  // Touching the application object links it in from the program's library.
  theApp.m_nCmdShow = SW_SHOWNORMAL;
  return AfxWinMain(argc, argv);
}
