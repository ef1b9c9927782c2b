// The application object's shared drawing objects for the dialog tests:
// made once before the first test, freed after the last one while the
// drawing platform is still there.
#include <gtest/gtest.h>

#include "platform/window/WndPrivate.h"
#include "shell/Tavrel6App.h"

namespace {
class AppResources : public ::testing::Environment {
 public:
  void SetUp() override {
    AfxEnsureGuiApp();
    theApp.LoadImageLists();
    theApp.CreateUIFonts();
  }
  void TearDown() override { theApp.FreeSharedResources(); }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new AppResources);
}  // namespace
