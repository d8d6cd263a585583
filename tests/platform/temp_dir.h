// A private folder under the system's temporary directory, made unique by mkdtemp and removed
// with everything in it when the object goes, so tests running side by side never share a file.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class Temp_Dir {
public:
    explicit Temp_Dir(const std::string& prefix = "sparkvale") {
        std::string templ = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
        if (mkdtemp(templ.data())) dir_ = templ;
    }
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
