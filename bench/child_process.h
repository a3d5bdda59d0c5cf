#pragma once
// One of our programs started as a child of a benchmark (Linux): its standard input is a pipe
// the benchmark writes command lines to; its standard output is either a pipe the benchmark
// reads answers from, or, with its standard error, a log file.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace kx::bench {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess(); // stops it
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // argv[0] is the program's path. False when it could not be started.
    bool Start(const std::vector<std::string>& argv, const std::string& log_path, bool read_output);
    bool WriteLine(const std::string& line);
    // The next line of its standard output (without the newline); none within timeout_ms.
    std::optional<std::string> ReadLine(int timeout_ms);
    pid_t Pid() const { return m_pid; }
    // False once it has ended (it is then reaped).
    bool Running();
    // A termination request, then after 5 s a kill; waits for it to end.
    void Stop();

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    std::string m_buffered;
};

} // namespace kx::bench
