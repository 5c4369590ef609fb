#include "platform/storage/StorageSync.h"

namespace platform {

void StorageSync::Changed() {} // written files are the disk's already

} // namespace platform
