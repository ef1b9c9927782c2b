// Frees the application object's shared drawing objects (the interface
// fonts and image lists the dialog tests load) after the last test, while
// the drawing platform is still there.
#include <gtest/gtest.h>

#include "shell/Tavrel6App.h"

namespace {
class AppResources : public ::testing::Environment {
 public:
  void TearDown() override { theApp.FreeSharedResources(); }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new AppResources);
}  // namespace
