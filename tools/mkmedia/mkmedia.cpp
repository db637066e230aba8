#include <cstdio>
#include <filesystem>
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::filesystem::path root = argv[1];
    std::filesystem::create_directories(root / "cdimg");
    FILE* f = std::fopen((root / "cdimg" / "system.kar").c_str(), "wb");
    if (!f) return 1;
    std::fputs("KAR", f);
    std::fclose(f);
    return 0;
}
