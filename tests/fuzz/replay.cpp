// A fuzz target's checks over every input in the folders named, without
// libFuzzer: the ordinary test command runs the corpus through them, so
// the fuzzers' plain model and the program cannot part unseen. A target
// aborts on a disagreement; the input it was on is said first.

#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::string current;

extern "C" void sayInput(int) {
    static const char what[] = "the fuzz target's check fails on ";
    (void)!write(2, what, sizeof what - 1);
    (void)!write(2, current.data(), current.size());
    (void)!write(2, "\n", 1);
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER...\n", argv[0]);
        return 2;
    }
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i], error))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
        if (error) {
            std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[i], error.message().c_str());
            return 1;
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "%s: no inputs in the folders named\n", argv[0]);
        return 1;
    }
    std::signal(SIGABRT, sayInput);
    for (const auto& path : inputs) {
        current = path.string();
        std::ifstream file(path, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs agree\n", inputs.size());
    return 0;
}
