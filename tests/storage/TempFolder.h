// A fresh folder per test, removed afterwards; the data folder points into it.
#pragma once
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

class TempFolder {
  public:
    TempFolder() {
        // mkdtemp replaces the trailing X characters in place, so it needs a writable string, not
        // a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "cs-storage-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        platform::DataFolder::Open(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        // This overload reports failure through ec instead of throwing, since an exception leaving
        // a destructor ends the process.
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time, possibly while the other is still using
    // it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    std::string Read(const std::string& name) const {
        // An unreadable file yields this marker, so comparisons fail with a visible reason.
        return platform::Files::Read(File(name)).value_or("<missing>");
    }
    /// A plain write, for planting damaged files.
    void Plant(const std::string& name, const std::string& text) const {
        std::ofstream(File(name), std::ios::binary | std::ios::trunc) << text;
    }
    bool Has(const std::string& name) const { return std::filesystem::exists(File(name)); }

  private:
    std::string path_;
};
