#pragma once
// The readers open files by path: each input goes into one file of this
// process, rewritten for every input.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace fuzzinput {

inline std::string Folder()
{
    if (const char* dir = std::getenv("TMPDIR"))
        if (*dir)
            return dir;
    return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
}

// Writes the input to "<folder>/qmx-fuzz-<pid>/input<suffix>" and returns
// that path; empty when it cannot be written.
inline std::string WriteInput(const uint8_t* data, size_t size, const char* suffix)
{
    static const std::string folder = [] {
        std::string f = Folder() + "/qmx-fuzz-" + std::to_string(getpid());
        mkdir(f.c_str(), 0700);
        return f;
    }();
    const std::string path = folder + "/input" + suffix;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return std::string();
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    return written ? path : std::string();
}

} // namespace fuzzinput
