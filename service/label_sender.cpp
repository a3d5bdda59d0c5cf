/*
 * Runs one background thread that sends coalesced label jobs to the devices. Offer and Forget
 * change the Coalescer under m_mutex. Run sleeps until the coalescer's next due time, takes every
 * due job and submits each to the DevicePort as a TSL change. Finish logs each result and reports
 * to the coalescer whether it was accepted. m_in_flight counts jobs that were submitted but not
 * yet finished.
 */
#include "service/label_sender.h"

#include "service/request_log.h"

namespace kx::service {

// The thread starts running Run as soon as it is constructed.
LabelSender::LabelSender(DevicePort& port) : m_port(port), m_thread([this] { Run(); }) {}

// Stop is set and Run is woken first. Then the wait releases the lock so the outstanding Finish
// calls can run, and only then is the thread joined. Without the wait, a late callback could touch
// a destroyed sender.
LabelSender::~LabelSender() {
    std::unique_lock lock(m_mutex);
    m_stop = true;
    m_wake.notify_all();
    m_wake.wait(lock, [this] { return m_in_flight == 0; });
    lock.unlock();
    m_thread.join();
}

// The wake lets Run recompute its sleep, since the new job may be due earlier than what it was
// waiting for.
void LabelSender::Offer(const LabelSlot& slot, Job job) {
    std::lock_guard lock(m_mutex);
    m_coalescer.Offer(slot, std::move(job));
    m_wake.notify_all();
}

void LabelSender::Forget(const LabelSlot& slot) {
    std::lock_guard lock(m_mutex);
    m_coalescer.Forget(slot);
}

// Wakes that come early or spuriously just loop and recompute, so no job is taken before the
// coalescer says it is due.
void LabelSender::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        const auto next = m_coalescer.NextDue();
        const auto now = Coalescer::Clock::now();
        if (!next || *next > now) {
            if (next)
                m_wake.wait_until(lock, *next);
            else
                m_wake.wait(lock);
            continue;
        }
        const std::vector<LabelSend> due = m_coalescer.TakeDue(now);
        // Counted while still locked, so the destructor cannot see zero between taking the jobs
        // and submitting them.
        m_in_flight += static_cast<int>(due.size());
        // The port may answer at once on this thread, and Finish takes the lock.
        lock.unlock();
        for (const LabelSend& send : due)
            m_port.Submit(send.slot.ip, send.job, ChangeSource::Tsl,
                          [this, send](const JobResult& r) { Finish(send, r); });
        lock.lock();
    }
}

void LabelSender::Finish(const LabelSend& send, const JobResult& result) {
    // Logging happens outside the lock, so a slow log sink does not hold up Offer or Run.
    LogLabelSend(send, result);
    std::lock_guard lock(m_mutex);
    m_coalescer.Finished(send.slot, result.outcome == FleetOutcome::Accepted);
    --m_in_flight;
    m_wake.notify_all();
}

} // namespace kx::service
