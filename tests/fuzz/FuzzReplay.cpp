// Runs the fuzz target once on every file of the folders or files given, as
// libFuzzer would replay them: built with any compiler, so every test run puts
// the corpus through the target's checks. A finding aborts; a target that cannot
// run here (its oracle missing) is skipped, with exit status 77.
#include "FuzzChecks.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (fs::is_directory(argv[i])) {
            for (const auto& entry : fs::directory_iterator(argv[i]))
                inputs.push_back(entry.path());
        } else {
            inputs.emplace_back(argv[i]);
        }
    }
    if (inputs.empty()) {
        std::cerr << "Usage: esiti_fuzz_replay FOLDER|FILE...\n";
        return 2;
    }
    if (const std::string missing = esiti::fuzz::targetMissing(); !missing.empty()) {
        std::cout << "skipped: " << missing << '\n';
        return 77;
    }
    for (const fs::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        std::cout << "replayed " << input.filename().string() << '\n';
    }
    return 0;
}
