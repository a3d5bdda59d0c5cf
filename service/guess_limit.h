#pragma once
// How often one address may give a wrong token when signing in. A token someone chose by hand
// could be found by trying words; a few wrong tries a minute leave a person who mistyped free
// to try again and make such a search hopeless. Counting per address, rather than delaying the
// answer, keeps a guesser from holding the handler threads and from locking others out.
// Thread-safe.
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace kx::service {

class GuessLimit {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kTries = 5;
    static constexpr Clock::duration kWindow = std::chrono::minutes(1);
    // Addresses remembered at once; at the limit those whose window has ended are forgotten.
    static constexpr std::size_t kAddresses = 1024;

    explicit GuessLimit(int tries = kTries, Clock::duration window = kWindow,
                        std::function<Clock::time_point()> now = Clock::now);

    // How long `address` must wait before it may try again; zero when it may now.
    Clock::duration WaitFor(const std::string& address);
    void Failed(const std::string& address);

private:
    struct Count {
        int wrong = 0;
        Clock::time_point since;
    };
    void Forget(Clock::time_point now);

    int m_tries;
    Clock::duration m_window;
    std::function<Clock::time_point()> m_now;
    std::mutex m_mutex;
    std::map<std::string, Count> m_counts;
};

} // namespace kx::service
