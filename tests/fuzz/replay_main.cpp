// Runs fuzz inputs through the fuzz target without libFuzzer, so that the
// corpus is replayed as regression cases by any compiler's sanitizer build.
//
//   kiravel_fuzz_replay <file or directory>...
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

// Appends to bytes, so the caller passes an empty vector. fgetc returns EOF at the end and on an
// error alike; ferror tells them apart and must be asked before fclose.
bool read_file(const std::string &path, std::vector<uint8_t> &bytes)
{
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    // An int, so that byte 0xFF stays distinct from EOF.
    int c;
    while ((c = std::fgetc(file)) != EOF) {
        bytes.push_back(static_cast<uint8_t>(c));
    }
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// A path that cannot be examined or opened as a directory is listed as a file, so main fails on
// reading it instead of skipping it. Directories are not searched recursively.
void collect(const std::string &path, std::vector<std::string> &files)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        files.push_back(path);
        return;
    }
    DIR *dir = opendir(path.c_str());
    if (!dir) {
        files.push_back(path);
        return;
    }
    std::vector<std::string> names;
    while (const dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name.size() > 4 && name.compare(name.size() - 4, 4, ".bin") == 0) {
            names.push_back(path + "/" + name);
        }
    }
    closedir(dir);
    // readdir promises no order; sorting makes each replay run a directory's inputs in the same
    // sequence.
    std::sort(names.begin(), names.end());
    files.insert(files.end(), names.begin(), names.end());
}

}  // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++) {
        collect(argv[i], files);
    }
    // A directory without .bin files also ends here, so an empty corpus cannot pass as a
    // successful replay.
    if (files.empty()) {
        std::fprintf(stderr, "kiravel_fuzz_replay: no inputs\n");
        return 2;
    }
    for (const std::string &file : files) {
        std::vector<uint8_t> bytes;
        if (!read_file(file, bytes)) {
            std::fprintf(stderr, "kiravel_fuzz_replay: cannot read %s\n", file.c_str());
            return 2;
        }
        std::printf("%s: %zu bytes\n", file.c_str(), bytes.size());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    return 0;
}
