// Feeds a fuzz entry point with generated and mutated inputs, so that the entry points run
// under the sanitizers with the ordinary compiler.
// Usage: NAME [--runs N] [--seed S] [--corpus DIR]; DIR holds the seeds, one input per file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>
#include <vector>

// The single entry point the driver calls. The fuzz source it is linked with supplies it, and a
// failure there ends the process.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Input = std::vector<std::uint8_t>;

// Upper bound on input length: insertions stop at it, and every other growth is cut back to it at
// the end of `Mutate`.
constexpr std::size_t kMaxLen = 1400;
// Bytes that matter to the parsers: frame magic, trailer, command codes, separators.
constexpr std::uint8_t kInteresting[] = {0x00, 0x01, 0x02, 0x20, 0x2D, 0x3D, 0x0A, 0x0D,
                                         0x5B, 0x5D, 0x22, 0x5C, 0x7F, 0x80, 0x90, 0xA3,
                                         0xA5, 0x6C, 0xAE, 0xEF, 0xBB, 0xBF, 0xFE, 0xFF};

// Applies one to eight random edits to a copy of `base`: bit flips, interesting bytes, insertions,
// deletions, resizes and splices from another corpus entry. It expects a non-empty corpus, which
// main guarantees.
Input Mutate(const Input& base, const std::vector<Input>& corpus, std::mt19937& rng) {
    Input in = base;
    std::uniform_int_distribution<int> op(0, 6);
    const int steps = 1 + static_cast<int>(rng() % 8);
    for (int s = 0; s < steps; ++s) {
        // With an empty input the position is 0, and the edits that need a byte skip themselves.
        const std::size_t pos = in.empty() ? 0 : rng() % in.size();
        switch (op(rng)) {
        case 0:
            if (!in.empty())
                in[pos] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
            break;
        case 1:
            if (!in.empty())
                in[pos] = kInteresting[rng() % sizeof kInteresting];
            break;
        case 2:
            if (in.size() < kMaxLen)
                in.insert(in.begin() + static_cast<long>(pos), static_cast<std::uint8_t>(rng()));
            break;
        case 3:
            if (!in.empty())
                in.erase(in.begin() + static_cast<long>(pos));
            break;
        case 4:
            // The new length is anything from 0 to one more than the current size, so this can cut
            // heavily or append a zero byte.
            in.resize(rng() % (in.size() + 2));
            break;
        case 5: {
            const Input& other = corpus[rng() % corpus.size()];
            if (!other.empty()) {
                std::size_t from = rng() % other.size();
                // The splice is at most 63 bytes and never runs past the end of the other input.
                std::size_t n = std::min<std::size_t>(rng() % 64, other.size() - from);
                in.insert(in.begin() + static_cast<long>(pos),
                          other.begin() + static_cast<long>(from),
                          other.begin() + static_cast<long>(from + n));
            }
            break;
        }
        default:
            if (!in.empty())
                in[pos] = static_cast<std::uint8_t>(rng());
        }
    }
    // Splices and resizes are not checked against `kMaxLen` as they happen, so the cap is applied
    // once here.
    if (in.size() > kMaxLen)
        in.resize(kMaxLen);
    return in;
}

Input Random(std::mt19937& rng) {
    // Fresh inputs are 0..299 bytes long; about one byte in four is drawn from `kInteresting`.
    Input in(rng() % 300);
    for (auto& b : in)
        b = rng() % 4 == 0 ? kInteresting[rng() % sizeof kInteresting]
                           : static_cast<std::uint8_t>(rng());
    return in;
}

// The seed files in name order, so that a given --seed always replays the same inputs.
bool ReadSeeds(const char* dir, std::vector<Input>& corpus) {
    // The `error_code` form does not throw; a directory that cannot be opened just ends the loop,
    // and the error is reported below.
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", dir, ec.message().c_str());
        return false;
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    long runs = 200000;
    unsigned seed = 1;
    const char* seed_dir = nullptr;
    // Arguments are read in pairs, and an unknown flag skips its value as well. Non-numeric counts
    // read as 0 through `atol`, so "--runs x" runs nothing.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::atol(argv[i + 1]);
        else if (std::strcmp(argv[i], "--seed") == 0)
            seed = static_cast<unsigned>(std::atol(argv[i + 1]));
        else if (std::strcmp(argv[i], "--corpus") == 0)
            seed_dir = argv[i + 1];
    }
    // The corpus starts with one empty input, so it is never empty for `Mutate`, and index 0 is
    // never overwritten at the replacement below.
    std::vector<Input> corpus = {{}};
    if (seed_dir != nullptr && !ReadSeeds(seed_dir, corpus))
        return 2;
    // One generator drives every choice, so the same seed with the same seed files replays the
    // same inputs.
    std::mt19937 rng(seed);
    for (long r = 0; r < runs; ++r) {
        // One run in four uses a fresh random input; the rest mutate a corpus entry.
        Input in =
            rng() % 4 == 0 ? Random(rng) : Mutate(corpus[rng() % corpus.size()], corpus, rng);
        LLVMFuzzerTestOneInput(in.data(), in.size());
        // Keep some mutants as new starting points, bounded so memory stays flat.
        if (rng() % 64 == 0) {
            // Up to 512 entries are kept; beyond that a random entry other than the first is
            // replaced.
            if (corpus.size() < 512)
                corpus.push_back(std::move(in));
            else
                corpus[1 + rng() % (corpus.size() - 1)] = std::move(in);
        }
    }
    // Reaching this line means every run returned, since a failing check ends the process inside
    // the entry point.
    std::printf("%ld inputs, no failure\n", runs);
    return 0;
}
