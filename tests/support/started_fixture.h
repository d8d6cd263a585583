// The whole start-up in a private program folder, headless, ready for main-loop passes.
#pragma once
#include "support/folder_fixture.h"

class Started_Test : public Folder_Test {
  protected:
    void SetUp() override;
    // Runs one main-loop pass with these keys pressed (and released after the pass).
    void Pass_With_Keys(std::initializer_list<int> keys);
};
