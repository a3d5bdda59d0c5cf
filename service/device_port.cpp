/*
 * Turns the port's callback-based Submit into a blocking call that returns the job's result.
 */
#include "service/device_port.h"

#include <future>

namespace kx::service {

JobResult RunJob(DevicePort& port, std::uint32_t ip, Job job, ChangeSource source) {
    // Shared, so the promise stays alive for a callback that may run on another thread after
    // Submit returns.
    auto promise = std::make_shared<std::promise<JobResult>>();
    std::future<JobResult> result = promise->get_future();
    port.Submit(ip, std::move(job), source,
                [promise](const JobResult& r) { promise->set_value(r); });
    return result.get();
}

} // namespace kx::service
