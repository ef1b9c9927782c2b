// Entry point: the platform runs the application object's start-up and loop.
#include "shell/Tavrel6App.h"

int main(int argc, char** argv) {
  (void)&theApp;
  return AfxWinMain(argc, argv);
}
