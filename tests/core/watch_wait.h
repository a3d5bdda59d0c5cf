#pragma once
// Waiting, in watch tests, for what devices and the watch do on their own rhythm.
#include <chrono>
#include <functional>
#include <thread>

#include "link/commands.h"
#include "link/frame.h"
#include "sim/multiviewer.h"

namespace kx::test {

// Polls until `done` holds; false when it does not within `limit`.
inline bool Eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Read-all requests the device has received, answered or not.
inline int ReadsReceived(const sim::SimDevice& device) {
    int reads = 0;
    for (const auto& request : device.ReceivedRequests())
        reads += request.at(frame::kOffCommand) == CMD_READ_ALL;
    return reads;
}

} // namespace kx::test
