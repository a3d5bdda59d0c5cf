/*
 * Keeps, for each label slot, what the device shows, what has been sent and the newest wanted job,
 * and releases at most one send per kInterval per slot. Offer records wishes, TakeDue hands out
 * the due ones, and NextDue says when to call it again. Finished and Forget report outcomes and
 * outside changes.
 */
#include "service/coalescer.h"

namespace kx::service {

std::optional<Job> Coalescer::Expected(const State& s) {
    // The job in flight is what the device will show once it lands, unless Forget came after it
    // was sent.
    if (!s.in_flight)
        return s.shown;
    return s.overtaken ? std::nullopt : s.in_flight;
}

void Coalescer::Offer(const LabelSlot& slot, Job job) {
    State& s = m_slots[slot];
    if (Expected(s) == job)
        s.pending.reset();
    else
        s.pending = std::move(job);
}

Coalescer::Clock::time_point Coalescer::DueAt(const State& s) {
    // A slot never sent to is due at once.
    return s.last_start ? *s.last_start + kInterval : Clock::time_point::min();
}

std::vector<LabelSend> Coalescer::TakeDue(Clock::time_point now) {
    std::vector<LabelSend> due;
    for (auto& [slot, s] : m_slots) {
        if (!Waiting(s) || DueAt(s) > now)
            continue;
        s.in_flight = std::move(s.pending);
        s.pending.reset();
        s.last_start = now;
        due.push_back({slot, *s.in_flight});
    }
    return due;
}

std::optional<Coalescer::Clock::time_point> Coalescer::NextDue() const {
    std::optional<Clock::time_point> next;
    for (const auto& [slot, s] : m_slots)
        if (Waiting(s) && (!next || DueAt(s) < *next))
            next = DueAt(s);
    return next;
}

void Coalescer::Finished(const LabelSlot& slot, bool accepted) {
    State& s = m_slots[slot];
    // An unaccepted send leaves the shown value unknown.
    s.shown = accepted ? Expected(s) : std::nullopt;
    s.in_flight.reset();
    s.overtaken = false;
    if (s.pending == s.shown)
        s.pending.reset();
}

void Coalescer::Forget(const LabelSlot& slot) {
    if (const auto it = m_slots.find(slot); it != m_slots.end()) {
        it->second.shown.reset();
        it->second.overtaken = it->second.in_flight.has_value();
    }
}

} // namespace kx::service
