// A private program folder for each test: SPARKVALE_DATA_DIR points the game's files there, and the
// progress tables start from zero as they do in a fresh process.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

class Folder_Test : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The folder goes with the fixture too, so a derived TearDown that skips this one leaves none.
    ~Folder_Test() override;
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    std::string Read(const std::string& name) const;
    void Write(const std::string& name, const std::string& bytes) const;
    long Size(const std::string& name) const;
    // The little-endian int32 at a byte offset of a file.
    int Int_At(const std::string& name, long offset) const;
    float Float_At(const std::string& name, long offset) const;
    static void Clear_Progress();
    // Runs `body` as an unprivileged user when the tests run as root, so file permissions bite;
    // the folder is opened to that user for the time being.
    void As_Plain_User(const std::function<void()>& body) const;
    // Makes a folder one that nobody but its owner may write, the plain user not being it (its
    // files stay writable); Writable_Again gives its owner the folder back.
    static void Make_Read_Only(const std::string& folder);
    static void Writable_Again(const std::string& folder);
    std::string dir;

  private:
    void Remove_Folder();
};
