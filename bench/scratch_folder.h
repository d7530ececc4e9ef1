#pragma once
// A fresh folder under the system's temporary one, the current directory from its making to its end,
// when it is removed and the previous directory is current again: a generated game folder for a
// benchmark that reads what it finds there.
#include <cstdlib>
#include <filesystem>
#include <string>

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        root = pattern;
        previous = std::filesystem::current_path();
        std::filesystem::current_path(root);
    }
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::current_path(previous, error);
        std::filesystem::remove_all(root, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

private:
    std::filesystem::path root;
    std::filesystem::path previous;
};
