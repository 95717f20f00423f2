#pragma once
// The readers open files by path: each input goes into one file of this
// process, rewritten for every input.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// The process's folder, removed with the inputs written into it when the
// process ends normally.
class InputFolder
{
public:
    InputFolder() : path(Folder() + "/qmx-fuzz-" + std::to_string(getpid())) { mkdir(path.c_str(), 0700); }
    ~InputFolder()
    {
        for (const std::string& file : files)
            unlink(file.c_str());
        rmdir(path.c_str());
    }
    std::string File(const char* suffix)
    {
        std::string file = path + "/input" + suffix;
        for (const std::string& known : files)
            if (known == file)
                return file;
        files.push_back(file);
        return file;
    }

private:
    std::string path;
    std::vector<std::string> files;
};

// Writes the input to "<folder>/qmx-fuzz-<pid>/input<suffix>" and returns
// that path; empty when it cannot be written.
inline std::string WriteInput(const uint8_t* data, size_t size, const char* suffix)
{
    static InputFolder folder;
    const std::string path = folder.File(suffix);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return std::string();
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    return written ? path : std::string();
}

} // namespace fuzzinput
