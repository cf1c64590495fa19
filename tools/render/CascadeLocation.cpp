/*
 * Returns the first of two build-time cascade paths that is a regular file right now, or an empty
 * string.
 */
#include "tools/render/CascadeLocation.h"

#include <filesystem>
#include <system_error>

namespace render {

std::string DefaultCascadeFile()
{
    for (const char* candidate : {ZEV_SOURCE_CASCADE_FILE, ZEV_SYSTEM_CASCADE_FILE}) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
    }
    return {};
}

}  // namespace render
