/*
 * Keeps one record list as text on disk, with a backup to fall back on. Saves go through
 * SaveQueue, either at once or deferred. Loading tries the text still in the queue, then the file,
 * then the backup, and hands each candidate to an `accept` callback that parses it and fills the
 * caller's list. A path that could not be formed stays empty, and saving, loading and deleting
 * then refuse.
 */
#include "core/RecordFile.h"

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/storage/SaveQueue.h"

using platform::Files;
using platform::Log;

// The path is worked out only here, so the data folder must be open before the object is
// constructed.
RecordFile::RecordFile(std::string_view name) : name_(name) {
    if (platform::DataFolder::isOpen() && platform::DataFolder::IsPlainName(name))
        path_ = platform::DataFolder::File(name_ + ".json");
}

bool RecordFile::Usable() const {
    if (!path_.empty()) return true;
    if (!platform::DataFolder::isOpen())
        Log::Errorf("record file \"{}\": the data folder is not open", name_);
    else
        Log::Errorf("record file \"{}\": not a plain file name", name_);
    return false;
}

bool RecordFile::Exists() const {
    // Also true for a first save that is still in the queue and has no file yet.
    return !path_.empty() && (Files::Exists(path_) || platform::SaveQueue::Waiting(path_));
}

bool RecordFile::SaveText(const std::string& text) {
    if (!Usable()) return false;
    // A failed save waits in the queue (which says so once) and lands when the disk allows.
    return platform::SaveQueue::Write(path_, text);
}

void RecordFile::SaveSoonText(const std::string& text) {
    if (Usable()) platform::SaveQueue::Defer(path_, text);
}

bool RecordFile::Delete() {
    if (!Usable()) return false;
    // Comes first, or a queued text could be written after the delete and bring the file back.
    platform::SaveQueue::Forget(path_);
    return Files::Delete(path_) && Files::Delete(Files::BackupPath(path_));
}

bool RecordFile::RestoreFromBackup(const Accept& accept, std::string& why) {
    const std::string bak = Files::BackupPath(path_);
    if (!Files::Exists(bak)) {
        why = "no backup";
        return false;
    }
    std::string reason;
    auto text = Files::Read(bak, &reason, platform::JsonText::kMaxRecordBytes);
    if (text && accept(*text, reason)) {
        // Put the list back under its own name; the backup stays as it is.
        std::string writeWhy;
        // The list was already filled by `accept`, so a failed rewrite still counts as restored
        // and only changes the message.
        if (!Files::WriteAtomic(path_, *text, &writeWhy))
            why = "restored from " + bak + " but not rewritten (" + writeWhy + ")";
        else
            why = "restored from " + bak;
        return true;
    }
    std::string aside = Files::MoveAside(bak);
    why = "the backup is damaged too (" + reason + "), " +
          (aside.empty() ? "and cannot be moved aside" : "kept as " + aside);
    return false;
}

bool RecordFile::LoadText(const Accept& accept) {
    if (!Usable()) return false;
    // A save still waiting for the disk is newer than the file.
    if (const std::string* waiting = platform::SaveQueue::Waiting(path_)) {
        std::string why;
        if (accept(*waiting, why)) return true;
    }
    const std::string bak = Files::BackupPath(path_);
    if (!Files::Exists(path_)) {
        if (!Files::Exists(bak)) return false; // a first run
        std::string why;
        bool restored = RestoreFromBackup(accept, why);
        Log::Errorf("record file {} is missing; {}{}", path_, why,
                    restored ? "" : "; starting from first-run values");
        return restored;
    }
    std::string why;
    auto text = Files::Read(path_, &why, platform::JsonText::kMaxRecordBytes);
    if (text && accept(*text, why)) return true;
    // Gives the log a plainer reason than the parser's own message for empty text.
    if (text && text->empty()) why = "empty file";

    // Must come before the restore, which writes to the same path and would replace the damaged
    // copy.
    std::string aside = Files::MoveAside(path_);
    std::string kept = aside.empty() ? "cannot be moved aside" : "kept as " + aside;
    std::string backup;
    bool restored = RestoreFromBackup(accept, backup);
    Log::Errorf("record file {} is damaged ({}); {}; {}{}", path_, why, kept, backup,
                restored ? "" : "; starting from first-run values");
    return restored;
}
