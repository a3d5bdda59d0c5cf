/*
 * Looks up one of WebFiles() by exact path with a linear scan, giving null when none matches.
 */
#include "service/web_files.h"

#include <algorithm>

namespace kx::service {

const WebFile* FindWebFile(std::string_view path) {
    const auto files = WebFiles();
    const auto at =
        std::find_if(files.begin(), files.end(), [&](const WebFile& f) { return f.path == path; });
    return at == files.end() ? nullptr : &*at;
}

} // namespace kx::service
