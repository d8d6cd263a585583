// Where the tests keep their files: a folder inside the build folder (SPARKVALE_TEST_TEMP), so
// nothing a test makes, nor what a test process that ends before its clean-up leaves, lands in the
// system's temporary folder. Every name is made unique by mkdtemp or mkstemps, so tests running
// side by side never share a file.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#ifndef SPARKVALE_TEST_TEMP
#error "the build names the tests' temporary folder"
#endif

// A new private folder "<prefix>_XXXXXX"; empty when it cannot be made.
inline std::string Test_MakeTempDir(const std::string& prefix) {
    std::error_code ec;
    std::filesystem::create_directories(SPARKVALE_TEST_TEMP, ec);
    std::string templ = std::string(SPARKVALE_TEST_TEMP) + "/" + prefix + "_XXXXXX";
    return mkdtemp(templ.data()) ? templ : std::string();
}

// A new empty file "<prefix>_XXXXXX<suffix>"; empty when it cannot be made.
inline std::string Test_MakeTempFile(const std::string& prefix, const std::string& suffix = "") {
    std::error_code ec;
    std::filesystem::create_directories(SPARKVALE_TEST_TEMP, ec);
    std::string templ = std::string(SPARKVALE_TEST_TEMP) + "/" + prefix + "_XXXXXX" + suffix;
    const int fd = mkstemps(templ.data(), static_cast<int>(suffix.size()));
    if (fd < 0) return std::string();
    close(fd);
    return templ;
}

// A private folder removed with everything in it when the object goes.
class Temp_Dir {
  public:
    explicit Temp_Dir(const std::string& prefix = "sparkvale") : dir_(Test_MakeTempDir(prefix)) {}
    ~Temp_Dir() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    Temp_Dir(const Temp_Dir&) = delete;
    Temp_Dir& operator=(const Temp_Dir&) = delete;

    bool Made() const { return !dir_.empty(); }
    const std::string& Dir() const { return dir_; }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  private:
    std::string dir_;
};
