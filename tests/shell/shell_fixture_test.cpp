// The shell tests' private program folders: each is gone when its test ends, also when a derived
// fixture's TearDown forgets to call the one it overrides.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/folder_fixture.h"

namespace {
// A fixture whose TearDown does its own clean-up only, as a hurried one might.
class Forgetful_Folder : public Folder_Test {
  public:
    void SetUp() override { Folder_Test::SetUp(); }
    void TearDown() override {}
    void TestBody() override {}
    using Folder_Test::Write;
    const std::string& Folder() const { return dir; }
};
} // namespace

TEST(Folder_Fixture, ItsFolderGoesEvenWhenADerivedTearDownSkipsItsOwn) {
    std::string folder;
    {
        Forgetful_Folder test;
        test.SetUp();
        folder = test.Folder();
        ASSERT_TRUE(std::filesystem::is_directory(folder));
        test.Write("kv_config.txt", "PLAYER0=Ann\r\n");
        test.TearDown();
    }
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}
