// One list of records kept between runs as "<object name>.json" in the data folder. Saves
// replace the file whole and crash-safely, keeping the previous good file as ".bak"; a file
// that does not parse is moved aside (never deleted) and the backup is tried before the
// list counts as missing.
#pragma once
#include "core/JsonHelper.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class RecordFile {
  public:
    /// `name` is the owner's scene object name; it must be a plain file name.
    explicit RecordFile(std::string_view name);

    const std::string& path() const { return path_; }
    bool Exists() const;

    /// Writes JsonHelper::ToJson(infor) as the whole file. False when the new text could not
    /// be written: the previous file stays as it was and the text waits in platform::SaveQueue,
    /// which writes it when the disk allows and gives it to Load meanwhile.
    template <typename Range> bool Save(const Range& infor) { return SaveText(JsonHelper::ToJson(infor)); }
    /// The same for a list that changes many times a second: written by the end of a frame
    /// within platform::SaveQueue::kDeferLimit, or sooner by any Save, a scene change, pause
    /// or quit; Load sees it at once.
    template <typename Range> void SaveSoon(const Range& infor) { SaveSoonText(JsonHelper::ToJson(infor)); }

    /// Replaces infor[i] with record i of the file for as many records as both hold; records
    /// past the file's count keep their values, records past the list's end are dropped.
    /// False when there is nothing usable to load (the owner's first-run path): no file, or
    /// a damaged file without a usable backup (one error line).
    template <typename T> bool Load(std::span<T> infor) {
        return LoadText([&](const std::string& text, std::string& why) {
            std::vector<T> tempInfor;
            if (!JsonHelper::TryFromJson(text, tempInfor, &why)) return false;
            for (size_t i = 0; i < tempInfor.size() && i < infor.size(); ++i)
                infor[i] = std::move(tempInfor[i]);
            return true;
        });
    }
    template <typename T> bool Load(std::vector<T>& infor) { return Load(std::span<T>(infor)); }

    /// Removes the file and its backup.
    bool Delete();

  private:
    using Accept = std::function<bool(const std::string& text, std::string& why)>;
    bool SaveText(const std::string& text);
    void SaveSoonText(const std::string& text);
    bool LoadText(const Accept& accept);
    bool RestoreFromBackup(const Accept& accept, std::string& why);
    bool Usable() const;

    std::string name_;
    std::string path_;
};
