// stompwick-levelgen OUTPUT_DIR: writes the first city's data directory
// (DATA/, TEXTURES/ and stompwick.sho) below OUTPUT_DIR. The output depends
// on nothing but this program, so running it again gives the same bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "city_files.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    using namespace stompwick::levelgen;

    const GeneratedCity city = generateCity();
    for (const std::string& problem : city.problems) {
        std::fprintf(stderr, "levelgen: %s\n", problem.c_str());
    }
    if (!city.problems.empty()) {
        return 1;
    }

    const fs::path root(argv[1]);
    for (const GeneratedFile& file : city.files) {
        const fs::path path = root / file.path;
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "levelgen: could not write %s\n", path.string().c_str());
            return 1;
        }
    }
    std::printf("levelgen: %d objects in the tree list (hill pieces counted), %d road pieces, %d units\n",
                city.treeListSize, city.roadPieces, city.garrison);
    return 0;
}
