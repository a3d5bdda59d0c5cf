/*
 * Runs a program as a child process whose standard input is a pipe, and whose standard output is
 * either a second pipe or, like its standard error, a log file. Start forks and execs the program;
 * WriteLine and ReadLine then exchange newline-ended lines over the pipes. Stop closes both pipes,
 * asks the child to end, waits up to kGraceToStop and then kills it. The destructor calls Stop.
 */
#include "bench/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace kx::bench {
namespace {

constexpr auto kGraceToStop = std::chrono::seconds(5);

[[noreturn]] void Exec(const std::vector<std::string>& argv, int input, int output, int log) {
    dup2(input, STDIN_FILENO);
    // output is -1 when no output pipe was made, so standard output then goes to the log.
    dup2(output >= 0 ? output : log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execv does not search PATH, so argv[0] must be the program's path.
    execv(args[0], args.data());
    // Exit code 127 when exec fails; _exit skips the parent's atexit handlers.
    _exit(127);
}

bool Exited(pid_t pid) {
    return waitpid(pid, nullptr, WNOHANG) == pid;
}

} // namespace

ChildProcess::~ChildProcess() {
    Stop();
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::string& log_path,
                         bool read_output) {
    int in[2], out[2] = {-1, -1};
    // O_CLOEXEC keeps these descriptors out of the exec'd program; dup2's copies onto 0, 1 and 2
    // do not carry the flag.
    const int log = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log < 0 || pipe2(in, O_CLOEXEC) != 0 || (read_output && pipe2(out, O_CLOEXEC) != 0))
        return false;
    m_pid = fork();
    if (m_pid == 0)
        Exec(argv, in[0], out[1], log);
    close(in[0]);
    close(log);
    // The parent drops its copy of the write end, so read returns 0 once the child closes its
    // standard output.
    if (read_output)
        close(out[1]);
    m_input = in[1];
    m_output = out[0];
    return m_pid > 0;
}

bool ChildProcess::WriteLine(const std::string& line) {
    const std::string bytes = line + '\n';
    return write(m_input, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

std::optional<std::string> ChildProcess::ReadLine(int timeout_ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (true) {
        // Bytes after the newline stay in m_buffered for the next call.
        if (const auto nl = m_buffered.find('\n'); nl != std::string::npos) {
            std::string line = m_buffered.substr(0, nl);
            m_buffered.erase(0, nl + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        pollfd p{m_output, POLLIN, 0};
        char buf[4096];
        ssize_t n = 0;
        // A read of 0 means end of file, which is reported like a timeout.
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0 ||
            (n = read(m_output, buf, sizeof buf)) <= 0)
            return std::nullopt;
        m_buffered.append(buf, static_cast<std::size_t>(n));
    }
}

bool ChildProcess::Running() {
    if (m_pid > 0 && Exited(m_pid))
        m_pid = -1;
    return m_pid > 0;
}

void ChildProcess::Stop() {
    if (m_input >= 0)
        close(m_input);
    if (m_output >= 0)
        close(m_output);
    m_input = m_output = -1;
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + kGraceToStop;
    // Polls every 20 ms; Exited also reaps the child.
    while (!Exited(m_pid)) {
        if (std::chrono::steady_clock::now() > end) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_pid = -1;
}

} // namespace kx::bench
