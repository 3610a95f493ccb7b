// Runs a fuzz target over saved inputs without libFuzzer, so that an input
// that once found a fault is tried again by any build:
//
//   appmsg_replay fuzz/corpus/appmsg [more files or folders]
//
// Each argument is a file or a folder of files (read in name order, not
// recursively); each file's bytes go to LLVMFuzzerTestOneInput once. A
// failed check aborts as under libFuzzer; the file being run is named on
// standard error first. Exit 0 once every file ran; 2 when an argument
// cannot be read or holds no file (an empty corpus would pass unseen).
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Present in a sanitizer build: called before a report ends the process.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

namespace fs = std::filesystem;

// The file being run, for the last words of a crash: set before each input.
char current[4096] = "";

void NameCurrent() {
    const char head[] = "replay: the failing input is ";
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, head, sizeof head - 1);
    n = ::write(STDERR_FILENO, current, std::strlen(current));
    n = ::write(STDERR_FILENO, "\n", 1);
}

void OnSignal(int signal) {
    NameCurrent();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const fs::path path = argv[i];
        std::error_code ec;
        const size_t before = files.size();
        if (fs::is_directory(path, ec)) {
            for (const auto& entry : fs::directory_iterator(path, ec)) {
                if (entry.is_regular_file()) files.push_back(entry.path());
            }
            std::sort(files.begin() + static_cast<std::ptrdiff_t>(before), files.end());
        } else if (fs::is_regular_file(path, ec)) {
            files.push_back(path);
        }
        if (ec || files.size() == before) {
            std::fprintf(stderr, "replay: %s holds no input\n", argv[i]);
            return 2;
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
        return 2;
    }
    for (int s : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(s, OnSignal);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(NameCurrent);
    for (const auto& file : files) {
        std::snprintf(current, sizeof current, "%s", file.c_str());
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "replay: cannot read %s\n", file.c_str());
            return 2;
        }
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("replay: %zu inputs ran\n", files.size());
    return 0;
}
