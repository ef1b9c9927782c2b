// Entry point. Until the main window exists, the program only reports what it is.
#include <cstdio>

int main() {
  std::puts("Vinacle: the label designer's main window is not built yet.");
  return 0;
}
