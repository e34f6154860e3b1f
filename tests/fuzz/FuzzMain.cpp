// Stands in for libFuzzer's driver where it is not installed: runs the entry over the seeds, then
// over seeded mutations of them for a given time. Takes the libFuzzer flags the scripts pass:
//   fuzz_translator [-max_total_time=S] [-seed=N] [-artifact_prefix=P] [-max_len=N] FOLDER|FILE...
// An input that crashes the entry is written to P + "crash-<n>" before the process dies.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <fcntl.h>
#include <vector>

// Defined by the target this driver is linked with, such as fuzz_translator.cpp.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

// Set once in main before the handlers are installed, and only read afterwards.
std::string g_crashPath;
// Points at the input being run and is null between runs, so a crash outside an input writes no
// artifact.
const std::string *g_current = nullptr;

// Runs as a signal handler and uses only open, write and close. It then restores the default
// action and raises the signal again, so the process still dies with the original signal.
void onCrash(int signal)
{
    if (g_current && !g_crashPath.empty()) {
        // O_TRUNC makes a later crash with the same seed replace the earlier artifact.
        const int fd = ::open(g_crashPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(fd, g_current->data(), g_current->size());
            ::close(fd);
        }
        // sizeof minus one leaves the array's terminating zero out of what is written to stderr.
        static const char message[] = "fuzz_translator: crash, input written to the artifact\n";
        [[maybe_unused]] const ssize_t shown = ::write(2, message, sizeof message - 1);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Words and marks of the dialect that mutations splice in.
const char *const kTokens[] = {" select ",
                               " from ",
                               " where ",
                               " join ",
                               " left ",
                               " right ",
                               " full ",
                               " outer ",
                               " inner ",
                               " cross ",
                               " natural ",
                               " on ",
                               " using ",
                               " with ",
                               " as ",
                               " union ",
                               " all ",
                               " minus ",
                               " intersect ",
                               " over ",
                               " partition by ",
                               " order by ",
                               " group by ",
                               " having ",
                               " rows ",
                               " between ",
                               " and ",
                               " or ",
                               " case ",
                               " when ",
                               " then ",
                               " else ",
                               " end ",
                               " rownum ",
                               "(+)",
                               "(",
                               ")",
                               ",",
                               ".",
                               "'",
                               "''",
                               "||",
                               ":P",
                               "?",
                               " dual ",
                               " sysdate ",
                               " nvl(",
                               " decode(",
                               " row_number() ",
                               " SQ_X.NextVal ",
                               " exists ",
                               " in ",
                               " not ",
                               " null ",
                               " distinct ",
                               "*",
                               "=",
                               "<=",
                               " 1 ",
                               " a.x ",
                               " t ",
                               " limit ",
                               " trim(",
                               " escape ",
                               " like ",
                               ";",
                               "--",
                               "/*",
                               "*/"};

// Takes its own copy of the seed, applies one to four random edits, then cuts the result to
// maxLength. The cap is applied only at the end, so the string may be longer in between.
std::string mutate(std::string s, const std::vector<std::string> &seeds, std::mt19937_64 &random,
                   size_t maxLength)
{
    // Gives 0..n-1, or 0 for n == 0, so the callers need no division by zero check on empty
    // strings.
    const auto below = [&](size_t n) { return n == 0 ? size_t(0) : size_t(random() % n); };
    const int steps = 1 + int(random() % 4);
    for (int k = 0; k < steps; ++k) {
        // Six outcomes with cases 2 and 3 sharing one edit, so a token is inserted in about one
        // step in three.
        switch (random() % 6) {
        case 0: // a byte changed
            if (!s.empty())
                s[below(s.size())] = char(random());
            break;
        case 1: // a range removed
            if (!s.empty()) {
                const size_t at = below(s.size());
                // Removes 1 to min(16, rest) characters. With size 10 and at 5, the rest is 5,
                // below gives 0..4, and 1..5 characters go, never past the end.
                s.erase(at, 1 + below(std::min<size_t>(16, s.size() - at)));
            }
            break;
        case 2: // a token put in
        case 3:
            s.insert(below(s.size() + 1), kTokens[below(std::size(kTokens))]);
            break;
        case 4: { // a range repeated
            if (s.empty())
                break;
            const size_t at = below(s.size());
            // substr stops at the end of s, so the repeated part can be shorter than 1 +
            // below(32).
            const std::string part = s.substr(at, 1 + below(32));
            s.insert(below(s.size() + 1), part);
            break;
        }
        default: { // part of another seed spliced in
            const std::string &other = seeds[below(seeds.size())];
            if (other.empty())
                break;
            const size_t at = below(other.size());
            // The spliced length is 1 to other.size() - at, so it always stays inside the other
            // seed.
            s.insert(below(s.size() + 1), other.substr(at, 1 + below(other.size() - at)));
            break;
        }
        }
    }
    if (s.size() > maxLength)
        s.resize(maxLength);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    double seconds = 30;
    uint64_t seed = 1;
    size_t maxLength = 4096;
    std::string prefix;
    std::vector<std::string> seeds;
    // Flags are matched by prefix, and the text after '=' is the value.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](const char *flag) -> const char * {
            const size_t n = std::strlen(flag);
            return arg.compare(0, n, flag) == 0 ? arg.c_str() + n : nullptr;
        };
        // atof and strtoull give 0 on bad text. For example -max_total_time=x leaves zero seconds,
        // so only the seeds run.
        if (const char *v = value("-max_total_time="))
            seconds = std::atof(v);
        else if (const char *v = value("-seed="))
            seed = std::strtoull(v, nullptr, 10);
        else if (const char *v = value("-artifact_prefix="))
            prefix = v;
        else if (const char *v = value("-max_len="))
            maxLength = std::strtoull(v, nullptr, 10);
        else if (arg.rfind('-', 0) == 0)
            continue; // a libFuzzer flag this driver does without
        else {
            const std::filesystem::path path(arg);
            std::vector<std::filesystem::path> files;
            // Directory entries are sorted so the seed order, and with it the mutation sequence
            // for a given -seed, repeats between runs.
            if (std::filesystem::is_directory(path)) {
                for (const auto &entry : std::filesystem::directory_iterator(path))
                    if (entry.is_regular_file())
                        files.push_back(entry.path());
                std::sort(files.begin(), files.end());
            } else {
                files.push_back(path);
            }
            for (const auto &file : files) {
                std::ifstream in(file, std::ios::binary);
                seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        }
    }
    // The fallback seed keeps seeds non-empty, which the modulo at the mutation loop needs.
    if (seeds.empty())
        seeds.emplace_back("select 1 from dual");
    // With no prefix and the default seed, the artifact is "crash-1" in the working directory.
    g_crashPath = prefix + "crash-" + std::to_string(seed);
    for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, onCrash);

    // Seeded from -seed, so the same seeds and seed give the same sequence of inputs. Only the
    // number of batches depends on the time.
    std::mt19937_64 random(seed);
    const auto start = std::chrono::steady_clock::now();
    uint64_t runs = 0;
    // g_current points at the input only for the length of the call, which is the window in which
    // onCrash writes it out.
    const auto run = [&](const std::string &input) {
        g_current = &input;
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.data()), input.size());
        g_current = nullptr;
        ++runs;
    };
    // Every seed runs once unchanged before any mutation.
    for (const std::string &s : seeds)
        run(s);
    double elapsed = 0;
    // The clock is read once per 256 runs, so a run can overshoot the time by one batch.
    while (elapsed < seconds) {
        for (int k = 0; k < 256; ++k)
            run(mutate(seeds[size_t(random() % seeds.size())], seeds, random, maxLength));
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The rate is truncated to a whole number: 1000 runs in 3 seconds prints 333.
    std::printf("Done %llu runs in %.0f second(s)\nstat::number_of_executed_units: %llu\n"
                "stat::average_exec_per_sec:     %llu\n",
                (unsigned long long)runs, elapsed, (unsigned long long)runs,
                (unsigned long long)(elapsed > 0 ? double(runs) / elapsed : 0));
    return 0;
}
