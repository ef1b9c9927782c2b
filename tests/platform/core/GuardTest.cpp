/*
 * Checks that the guard functions turn an exception into a false result and one message box with
 * the error number. A hook collects the box texts, so the tests run without a user and can compare
 * the texts in order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Core.h"

namespace {

// Records every message box instead of showing it.
class MessageRecorder {
 public:
  MessageRecorder() {
    // The hook captures this, so it must not outlive the recorder; the destructor puts the former
    // hook back.
    m_old = SetMessageBoxHook([this](const CString& text, const CString&, UINT) {
      m_texts.push_back(text.GetString());
      return IDOK;
    });
  }
  ~MessageRecorder() { SetMessageBoxHook(m_old); }
  std::vector<std::string> m_texts;

 private:
  MessageBoxHook m_old;
};

}  // namespace

TEST(Guard, ShowsTheErrorNumberAndGoesOn) {
  MessageRecorder boxes;
  EXPECT_TRUE(RunGuarded(402, [] {}));
  EXPECT_FALSE(RunGuarded(402, [] { CWordArray a; a.GetAt(3); }));
  EXPECT_FALSE(RunGuarded(760, [] { throw CArchiveException(CArchiveException::endOfFile); }));
  EXPECT_FALSE(RunGuarded(1, [] { throw 5; }));
  ASSERT_EQ(boxes.m_texts.size(), 3u);
  EXPECT_EQ(boxes.m_texts[0], "Error 402");
  EXPECT_EQ(boxes.m_texts[1], "Error 760");
  EXPECT_EQ(boxes.m_texts[2], "Error 1");
}

TEST(Guard, NamesTheStepReached) {
  MessageRecorder boxes;
  int step = 0;
  // The step variable is handed over beside the lambda that changes it, so the message shows its
  // value at the throw, 3, and not the 0 it had at the call.
  EXPECT_FALSE(RunGuardedSteps(280, " - Step ", step, [&] {
    step = 3;
    throw CException("x");
  }));
  step = 0;
  EXPECT_FALSE(RunGuardedSteps(1049, " - Step: ", step, [&] {
    step = 12;
    throw CException("x");
  }));
  ASSERT_EQ(boxes.m_texts.size(), 2u);
  EXPECT_EQ(boxes.m_texts[0], "Error 280 - Step 3");
  EXPECT_EQ(boxes.m_texts[1], "Error 1049 - Step: 12");
}
