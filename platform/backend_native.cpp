// The desktop and headless backends' choices where the web backend differs (platform/web).
#include "platform/services.h"

namespace hl {

FileOps backendFileOps() {
    return FileOps::posix();
}

} // namespace hl
