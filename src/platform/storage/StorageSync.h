// Keeping the data folder when the program goes away. On the desktop the file system does;
// in the browser the folder is IndexedDB mounted in memory, written back after each save
// (and by the page when it is hidden or left).
#pragma once

namespace platform {

class StorageSync {
  public:
    /// A save changed files of the data folder.
    static void Changed();
};

} // namespace platform
